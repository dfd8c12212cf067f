
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/src/effects/plasma.cpp" "CMakeFiles/nebula_effects.dir/src/effects/plasma.cpp.o" "gcc" "CMakeFiles/nebula_effects.dir/src/effects/plasma.cpp.o.d"
  "/work/wt/perf/src/effects/voxel.cpp" "CMakeFiles/nebula_effects.dir/src/effects/voxel.cpp.o" "gcc" "CMakeFiles/nebula_effects.dir/src/effects/voxel.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
