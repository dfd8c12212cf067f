
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/src/render3d/cloud.cpp" "CMakeFiles/nebula_render3d.dir/src/render3d/cloud.cpp.o" "gcc" "CMakeFiles/nebula_render3d.dir/src/render3d/cloud.cpp.o.d"
  "/work/wt/perf/src/render3d/o3d.cpp" "CMakeFiles/nebula_render3d.dir/src/render3d/o3d.cpp.o" "gcc" "CMakeFiles/nebula_render3d.dir/src/render3d/o3d.cpp.o.d"
  "/work/wt/perf/src/render3d/raster.cpp" "CMakeFiles/nebula_render3d.dir/src/render3d/raster.cpp.o" "gcc" "CMakeFiles/nebula_render3d.dir/src/render3d/raster.cpp.o.d"
  "/work/wt/perf/src/render3d/raster_simd.cpp" "CMakeFiles/nebula_render3d.dir/src/render3d/raster_simd.cpp.o" "gcc" "CMakeFiles/nebula_render3d.dir/src/render3d/raster_simd.cpp.o.d"
  "/work/wt/perf/src/render3d/renderer.cpp" "CMakeFiles/nebula_render3d.dir/src/render3d/renderer.cpp.o" "gcc" "CMakeFiles/nebula_render3d.dir/src/render3d/renderer.cpp.o.d"
  "/work/wt/perf/src/render3d/transform.cpp" "CMakeFiles/nebula_render3d.dir/src/render3d/transform.cpp.o" "gcc" "CMakeFiles/nebula_render3d.dir/src/render3d/transform.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
