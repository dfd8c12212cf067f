file(REMOVE_RECURSE
  "CMakeFiles/test_render3d.dir/tests/render3d/cloud_test.cpp.o"
  "CMakeFiles/test_render3d.dir/tests/render3d/cloud_test.cpp.o.d"
  "CMakeFiles/test_render3d.dir/tests/render3d/o3d_test.cpp.o"
  "CMakeFiles/test_render3d.dir/tests/render3d/o3d_test.cpp.o.d"
  "CMakeFiles/test_render3d.dir/tests/render3d/raster_test.cpp.o"
  "CMakeFiles/test_render3d.dir/tests/render3d/raster_test.cpp.o.d"
  "CMakeFiles/test_render3d.dir/tests/render3d/renderer_test.cpp.o"
  "CMakeFiles/test_render3d.dir/tests/render3d/renderer_test.cpp.o.d"
  "CMakeFiles/test_render3d.dir/tests/render3d/transform_test.cpp.o"
  "CMakeFiles/test_render3d.dir/tests/render3d/transform_test.cpp.o.d"
  "test_render3d"
  "test_render3d.pdb"
  "test_render3d[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_render3d.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
