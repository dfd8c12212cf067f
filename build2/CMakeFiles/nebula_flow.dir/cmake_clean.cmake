file(REMOVE_RECURSE
  "CMakeFiles/nebula_flow.dir/src/flow/credits.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/credits.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/hidden_picture.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/hidden_picture.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_cloud.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_cloud.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_finale.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_finale.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_landscape.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_landscape.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_objects.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_objects.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_tile.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_tile.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_title.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_title.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_tunnel.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/scene_tunnel.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/startup.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/startup.cpp.o.d"
  "CMakeFiles/nebula_flow.dir/src/flow/timeline.cpp.o"
  "CMakeFiles/nebula_flow.dir/src/flow/timeline.cpp.o.d"
  "libnebula_flow.a"
  "libnebula_flow.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/nebula_flow.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
