
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/tests/forge/art_archive_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/art_archive_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/art_archive_test.cpp.o.d"
  "/work/wt/perf/tests/forge/art_font_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/art_font_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/art_font_test.cpp.o.d"
  "/work/wt/perf/tests/forge/art_objects_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/art_objects_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/art_objects_test.cpp.o.d"
  "/work/wt/perf/tests/forge/art_pcx_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/art_pcx_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/art_pcx_test.cpp.o.d"
  "/work/wt/perf/tests/forge/command_line_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/command_line_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/command_line_test.cpp.o.d"
  "/work/wt/perf/tests/forge/data_digest_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/data_digest_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/data_digest_test.cpp.o.d"
  "/work/wt/perf/tests/forge/music_bars_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/music_bars_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/music_bars_test.cpp.o.d"
  "/work/wt/perf/tests/forge/music_module_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/music_module_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/music_module_test.cpp.o.d"
  "/work/wt/perf/tests/forge/music_sound_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/music_sound_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/music_sound_test.cpp.o.d"
  "/work/wt/perf/tests/forge/s3m_writer_test.cpp" "CMakeFiles/test_forge.dir/tests/forge/s3m_writer_test.cpp.o" "gcc" "CMakeFiles/test_forge.dir/tests/forge/s3m_writer_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/forge_lib.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_render3d.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_sound.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
