
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/tests/platform/frame_pacing_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/frame_pacing_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/frame_pacing_test.cpp.o.d"
  "/work/wt/perf/tests/platform/headless_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/headless_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/headless_test.cpp.o.d"
  "/work/wt/perf/tests/platform/icon_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/icon_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/icon_test.cpp.o.d"
  "/work/wt/perf/tests/platform/keyboard_lights_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/keyboard_lights_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/keyboard_lights_test.cpp.o.d"
  "/work/wt/perf/tests/platform/options_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/options_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/options_test.cpp.o.d"
  "/work/wt/perf/tests/platform/picture_scaler_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/picture_scaler_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/picture_scaler_test.cpp.o.d"
  "/work/wt/perf/tests/platform/record_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/record_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/record_test.cpp.o.d"
  "/work/wt/perf/tests/platform/screen_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/screen_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/screen_test.cpp.o.d"
  "/work/wt/perf/tests/platform/window_clock_test.cpp" "CMakeFiles/test_platform.dir/tests/platform/window_clock_test.cpp.o" "gcc" "CMakeFiles/test_platform.dir/tests/platform/window_clock_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
