file(REMOVE_RECURSE
  "CMakeFiles/nebula_gfx.dir/src/gfx/blend.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/blend.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/cpu.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/cpu.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/fileio.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/fileio.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/filters.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/filters.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/filters_simd.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/filters_simd.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/page.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/page.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/palette.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/palette.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/pcx.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/pcx.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/romfont.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/romfont.cpp.o.d"
  "CMakeFiles/nebula_gfx.dir/src/gfx/wirefont.cpp.o"
  "CMakeFiles/nebula_gfx.dir/src/gfx/wirefont.cpp.o.d"
  "libnebula_gfx.a"
  "libnebula_gfx.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nebula_gfx.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
