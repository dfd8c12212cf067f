file(REMOVE_RECURSE
  "CMakeFiles/test_window.dir/tests/window/window_smoke_test.cpp.o"
  "CMakeFiles/test_window.dir/tests/window/window_smoke_test.cpp.o.d"
  "test_window"
  "test_window.pdb"
  "test_window[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_window.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
