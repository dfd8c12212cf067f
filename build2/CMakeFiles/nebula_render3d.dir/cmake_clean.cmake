file(REMOVE_RECURSE
  "CMakeFiles/nebula_render3d.dir/src/render3d/cloud.cpp.o"
  "CMakeFiles/nebula_render3d.dir/src/render3d/cloud.cpp.o.d"
  "CMakeFiles/nebula_render3d.dir/src/render3d/o3d.cpp.o"
  "CMakeFiles/nebula_render3d.dir/src/render3d/o3d.cpp.o.d"
  "CMakeFiles/nebula_render3d.dir/src/render3d/raster.cpp.o"
  "CMakeFiles/nebula_render3d.dir/src/render3d/raster.cpp.o.d"
  "CMakeFiles/nebula_render3d.dir/src/render3d/raster_simd.cpp.o"
  "CMakeFiles/nebula_render3d.dir/src/render3d/raster_simd.cpp.o.d"
  "CMakeFiles/nebula_render3d.dir/src/render3d/renderer.cpp.o"
  "CMakeFiles/nebula_render3d.dir/src/render3d/renderer.cpp.o.d"
  "CMakeFiles/nebula_render3d.dir/src/render3d/transform.cpp.o"
  "CMakeFiles/nebula_render3d.dir/src/render3d/transform.cpp.o.d"
  "libnebula_render3d.a"
  "libnebula_render3d.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nebula_render3d.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
