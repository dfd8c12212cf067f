file(REMOVE_RECURSE
  "CMakeFiles/t_nebula.dir/src/main.cpp.o"
  "CMakeFiles/t_nebula.dir/src/main.cpp.o.d"
  "t_nebula"
  "t_nebula.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/t_nebula.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
