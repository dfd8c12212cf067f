file(REMOVE_RECURSE
  "CMakeFiles/nebula_data"
  "data/MIDAS.CFG"
  "data/object1.o3d"
  "data/object2.o3d"
  "data/object3.o3d"
  "data/t_nebula.dat"
  "data/t_nebula.s3m"
  "data/wire.fnt"
)

# Per-language clean rules from dependency scanning.
foreach(lang )
  include(CMakeFiles/nebula_data.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
