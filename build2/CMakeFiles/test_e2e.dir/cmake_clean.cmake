file(REMOVE_RECURSE
  "CMakeFiles/test_e2e.dir/tests/e2e/bad_data_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/bad_data_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/game_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/game_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/installed_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/installed_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/lights_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/lights_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/outputs_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/outputs_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/pause_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/pause_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/record_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/record_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/scenes_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/scenes_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/seek_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/seek_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/showzeb_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/showzeb_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/simd_levels_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/simd_levels_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/startup_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/startup_test.cpp.o.d"
  "CMakeFiles/test_e2e.dir/tests/e2e/stop_signal_test.cpp.o"
  "CMakeFiles/test_e2e.dir/tests/e2e/stop_signal_test.cpp.o.d"
  "test_e2e"
  "test_e2e.pdb"
  "test_e2e[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_e2e.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
