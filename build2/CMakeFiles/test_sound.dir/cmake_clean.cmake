file(REMOVE_RECURSE
  "CMakeFiles/test_sound.dir/tests/sound/audio_queue_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/audio_queue_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/config_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/config_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/kit_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/kit_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/mix_ahead_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/mix_ahead_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/output_volume_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/output_volume_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/setup_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/setup_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/tick_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/tick_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/volume_bar_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/volume_bar_test.cpp.o.d"
  "CMakeFiles/test_sound.dir/tests/sound/wav_writer_test.cpp.o"
  "CMakeFiles/test_sound.dir/tests/sound/wav_writer_test.cpp.o.d"
  "test_sound"
  "test_sound.pdb"
  "test_sound[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_sound.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
