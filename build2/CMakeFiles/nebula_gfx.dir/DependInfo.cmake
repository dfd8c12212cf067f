
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/src/gfx/blend.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/blend.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/blend.cpp.o.d"
  "/work/wt/perf/src/gfx/cpu.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/cpu.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/cpu.cpp.o.d"
  "/work/wt/perf/src/gfx/fileio.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/fileio.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/fileio.cpp.o.d"
  "/work/wt/perf/src/gfx/filters.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/filters.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/filters.cpp.o.d"
  "/work/wt/perf/src/gfx/filters_simd.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/filters_simd.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/filters_simd.cpp.o.d"
  "/work/wt/perf/src/gfx/page.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/page.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/page.cpp.o.d"
  "/work/wt/perf/src/gfx/palette.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/palette.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/palette.cpp.o.d"
  "/work/wt/perf/src/gfx/pcx.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/pcx.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/pcx.cpp.o.d"
  "/work/wt/perf/src/gfx/romfont.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/romfont.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/romfont.cpp.o.d"
  "/work/wt/perf/src/gfx/wirefont.cpp" "CMakeFiles/nebula_gfx.dir/src/gfx/wirefont.cpp.o" "gcc" "CMakeFiles/nebula_gfx.dir/src/gfx/wirefont.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
