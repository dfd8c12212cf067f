
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/tests/sound/audio_queue_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/audio_queue_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/audio_queue_test.cpp.o.d"
  "/work/wt/perf/tests/sound/config_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/config_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/config_test.cpp.o.d"
  "/work/wt/perf/tests/sound/kit_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/kit_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/kit_test.cpp.o.d"
  "/work/wt/perf/tests/sound/mix_ahead_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/mix_ahead_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/mix_ahead_test.cpp.o.d"
  "/work/wt/perf/tests/sound/output_volume_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/output_volume_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/output_volume_test.cpp.o.d"
  "/work/wt/perf/tests/sound/setup_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/setup_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/setup_test.cpp.o.d"
  "/work/wt/perf/tests/sound/tick_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/tick_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/tick_test.cpp.o.d"
  "/work/wt/perf/tests/sound/volume_bar_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/volume_bar_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/volume_bar_test.cpp.o.d"
  "/work/wt/perf/tests/sound/wav_writer_test.cpp" "CMakeFiles/test_sound.dir/tests/sound/wav_writer_test.cpp.o" "gcc" "CMakeFiles/test_sound.dir/tests/sound/wav_writer_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_sound.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/forge_lib.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_render3d.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
