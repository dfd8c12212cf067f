file(REMOVE_RECURSE
  "CMakeFiles/test_platform.dir/tests/platform/frame_pacing_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/frame_pacing_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/headless_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/headless_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/icon_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/icon_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/keyboard_lights_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/keyboard_lights_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/options_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/options_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/picture_scaler_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/picture_scaler_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/record_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/record_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/screen_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/screen_test.cpp.o.d"
  "CMakeFiles/test_platform.dir/tests/platform/window_clock_test.cpp.o"
  "CMakeFiles/test_platform.dir/tests/platform/window_clock_test.cpp.o.d"
  "test_platform"
  "test_platform.pdb"
  "test_platform[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_platform.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
