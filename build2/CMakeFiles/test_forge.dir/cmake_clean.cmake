file(REMOVE_RECURSE
  "CMakeFiles/test_forge.dir/tests/forge/art_archive_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/art_archive_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/art_font_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/art_font_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/art_objects_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/art_objects_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/art_pcx_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/art_pcx_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/command_line_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/command_line_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/data_digest_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/data_digest_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/music_bars_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/music_bars_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/music_module_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/music_module_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/music_sound_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/music_sound_test.cpp.o.d"
  "CMakeFiles/test_forge.dir/tests/forge/s3m_writer_test.cpp.o"
  "CMakeFiles/test_forge.dir/tests/forge/s3m_writer_test.cpp.o.d"
  "test_forge"
  "test_forge.pdb"
  "test_forge[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_forge.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
