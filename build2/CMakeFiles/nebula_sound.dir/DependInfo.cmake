
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/src/sound/audio_queue.cpp" "CMakeFiles/nebula_sound.dir/src/sound/audio_queue.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/audio_queue.cpp.o.d"
  "/work/wt/perf/src/sound/config.cpp" "CMakeFiles/nebula_sound.dir/src/sound/config.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/config.cpp.o.d"
  "/work/wt/perf/src/sound/library_noise.cpp" "CMakeFiles/nebula_sound.dir/src/sound/library_noise.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/library_noise.cpp.o.d"
  "/work/wt/perf/src/sound/mix_ahead.cpp" "CMakeFiles/nebula_sound.dir/src/sound/mix_ahead.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/mix_ahead.cpp.o.d"
  "/work/wt/perf/src/sound/output_volume.cpp" "CMakeFiles/nebula_sound.dir/src/sound/output_volume.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/output_volume.cpp.o.d"
  "/work/wt/perf/src/sound/score.cpp" "CMakeFiles/nebula_sound.dir/src/sound/score.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/score.cpp.o.d"
  "/work/wt/perf/src/sound/sound.cpp" "CMakeFiles/nebula_sound.dir/src/sound/sound.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/sound.cpp.o.d"
  "/work/wt/perf/src/sound/test_tone.cpp" "CMakeFiles/nebula_sound.dir/src/sound/test_tone.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/test_tone.cpp.o.d"
  "/work/wt/perf/src/sound/tick.cpp" "CMakeFiles/nebula_sound.dir/src/sound/tick.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/tick.cpp.o.d"
  "/work/wt/perf/src/sound/wav_writer.cpp" "CMakeFiles/nebula_sound.dir/src/sound/wav_writer.cpp.o" "gcc" "CMakeFiles/nebula_sound.dir/src/sound/wav_writer.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
