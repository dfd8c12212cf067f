file(REMOVE_RECURSE
  "CMakeFiles/nebula_effects.dir/src/effects/plasma.cpp.o"
  "CMakeFiles/nebula_effects.dir/src/effects/plasma.cpp.o.d"
  "CMakeFiles/nebula_effects.dir/src/effects/voxel.cpp.o"
  "CMakeFiles/nebula_effects.dir/src/effects/voxel.cpp.o.d"
  "libnebula_effects.a"
  "libnebula_effects.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nebula_effects.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
