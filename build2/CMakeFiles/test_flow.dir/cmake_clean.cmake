file(REMOVE_RECURSE
  "CMakeFiles/test_flow.dir/tests/flow/scenes_frames_test.cpp.o"
  "CMakeFiles/test_flow.dir/tests/flow/scenes_frames_test.cpp.o.d"
  "CMakeFiles/test_flow.dir/tests/flow/scenes_steps_test.cpp.o"
  "CMakeFiles/test_flow.dir/tests/flow/scenes_steps_test.cpp.o.d"
  "test_flow"
  "test_flow.pdb"
  "test_flow[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_flow.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
