
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/src/flow/credits.cpp" "CMakeFiles/nebula_flow.dir/src/flow/credits.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/credits.cpp.o.d"
  "/work/wt/perf/src/flow/hidden_picture.cpp" "CMakeFiles/nebula_flow.dir/src/flow/hidden_picture.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/hidden_picture.cpp.o.d"
  "/work/wt/perf/src/flow/scene_cloud.cpp" "CMakeFiles/nebula_flow.dir/src/flow/scene_cloud.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/scene_cloud.cpp.o.d"
  "/work/wt/perf/src/flow/scene_finale.cpp" "CMakeFiles/nebula_flow.dir/src/flow/scene_finale.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/scene_finale.cpp.o.d"
  "/work/wt/perf/src/flow/scene_landscape.cpp" "CMakeFiles/nebula_flow.dir/src/flow/scene_landscape.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/scene_landscape.cpp.o.d"
  "/work/wt/perf/src/flow/scene_objects.cpp" "CMakeFiles/nebula_flow.dir/src/flow/scene_objects.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/scene_objects.cpp.o.d"
  "/work/wt/perf/src/flow/scene_tile.cpp" "CMakeFiles/nebula_flow.dir/src/flow/scene_tile.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/scene_tile.cpp.o.d"
  "/work/wt/perf/src/flow/scene_title.cpp" "CMakeFiles/nebula_flow.dir/src/flow/scene_title.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/scene_title.cpp.o.d"
  "/work/wt/perf/src/flow/scene_tunnel.cpp" "CMakeFiles/nebula_flow.dir/src/flow/scene_tunnel.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/scene_tunnel.cpp.o.d"
  "/work/wt/perf/src/flow/startup.cpp" "CMakeFiles/nebula_flow.dir/src/flow/startup.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/startup.cpp.o.d"
  "/work/wt/perf/src/flow/timeline.cpp" "CMakeFiles/nebula_flow.dir/src/flow/timeline.cpp.o" "gcc" "CMakeFiles/nebula_flow.dir/src/flow/timeline.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_sound.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_render3d.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_effects.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_game.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
