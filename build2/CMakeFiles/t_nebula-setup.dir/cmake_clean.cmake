file(REMOVE_RECURSE
  "CMakeFiles/t_nebula-setup.dir/tools/setup/setup.cpp.o"
  "CMakeFiles/t_nebula-setup.dir/tools/setup/setup.cpp.o.d"
  "t_nebula-setup"
  "t_nebula-setup.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/t_nebula-setup.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
