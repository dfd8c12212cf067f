
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/tests/e2e/bad_data_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/bad_data_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/bad_data_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/game_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/game_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/game_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/installed_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/installed_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/installed_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/lights_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/lights_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/lights_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/outputs_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/outputs_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/outputs_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/pause_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/pause_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/pause_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/record_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/record_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/record_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/scenes_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/scenes_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/scenes_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/seek_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/seek_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/seek_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/showzeb_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/showzeb_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/showzeb_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/simd_levels_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/simd_levels_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/simd_levels_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/startup_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/startup_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/startup_test.cpp.o.d"
  "/work/wt/perf/tests/e2e/stop_signal_test.cpp" "CMakeFiles/test_e2e.dir/tests/e2e/stop_signal_test.cpp.o" "gcc" "CMakeFiles/test_e2e.dir/tests/e2e/stop_signal_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/forge_lib.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_game.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_render3d.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_sound.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
