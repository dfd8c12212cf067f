file(REMOVE_RECURSE
  "CMakeFiles/t_nebula-forge.dir/tools/forge/forge_main.cpp.o"
  "CMakeFiles/t_nebula-forge.dir/tools/forge/forge_main.cpp.o.d"
  "t_nebula-forge"
  "t_nebula-forge.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/t_nebula-forge.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
