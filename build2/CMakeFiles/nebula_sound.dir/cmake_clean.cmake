file(REMOVE_RECURSE
  "CMakeFiles/nebula_sound.dir/src/sound/audio_queue.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/audio_queue.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/config.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/config.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/library_noise.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/library_noise.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/mix_ahead.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/mix_ahead.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/output_volume.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/output_volume.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/score.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/score.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/sound.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/sound.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/test_tone.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/test_tone.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/tick.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/tick.cpp.o.d"
  "CMakeFiles/nebula_sound.dir/src/sound/wav_writer.cpp.o"
  "CMakeFiles/nebula_sound.dir/src/sound/wav_writer.cpp.o.d"
  "libnebula_sound.a"
  "libnebula_sound.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nebula_sound.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
