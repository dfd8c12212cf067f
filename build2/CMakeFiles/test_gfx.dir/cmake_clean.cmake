file(REMOVE_RECURSE
  "CMakeFiles/test_gfx.dir/tests/gfx/blend_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/blend_test.cpp.o.d"
  "CMakeFiles/test_gfx.dir/tests/gfx/fileio_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/fileio_test.cpp.o.d"
  "CMakeFiles/test_gfx.dir/tests/gfx/filters_levels_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/filters_levels_test.cpp.o.d"
  "CMakeFiles/test_gfx.dir/tests/gfx/filters_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/filters_test.cpp.o.d"
  "CMakeFiles/test_gfx.dir/tests/gfx/fonts_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/fonts_test.cpp.o.d"
  "CMakeFiles/test_gfx.dir/tests/gfx/page_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/page_test.cpp.o.d"
  "CMakeFiles/test_gfx.dir/tests/gfx/palette_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/palette_test.cpp.o.d"
  "CMakeFiles/test_gfx.dir/tests/gfx/pcx_test.cpp.o"
  "CMakeFiles/test_gfx.dir/tests/gfx/pcx_test.cpp.o.d"
  "test_gfx"
  "test_gfx.pdb"
  "test_gfx[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_gfx.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
