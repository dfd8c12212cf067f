file(REMOVE_RECURSE
  "CMakeFiles/nebula_game.dir/src/game/draw.cpp.o"
  "CMakeFiles/nebula_game.dir/src/game/draw.cpp.o.d"
  "CMakeFiles/nebula_game.dir/src/game/game.cpp.o"
  "CMakeFiles/nebula_game.dir/src/game/game.cpp.o.d"
  "libnebula_game.a"
  "libnebula_game.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nebula_game.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
