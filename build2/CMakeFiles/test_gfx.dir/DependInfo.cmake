
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/tests/gfx/blend_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/blend_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/blend_test.cpp.o.d"
  "/work/wt/perf/tests/gfx/fileio_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/fileio_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/fileio_test.cpp.o.d"
  "/work/wt/perf/tests/gfx/filters_levels_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/filters_levels_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/filters_levels_test.cpp.o.d"
  "/work/wt/perf/tests/gfx/filters_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/filters_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/filters_test.cpp.o.d"
  "/work/wt/perf/tests/gfx/fonts_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/fonts_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/fonts_test.cpp.o.d"
  "/work/wt/perf/tests/gfx/page_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/page_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/page_test.cpp.o.d"
  "/work/wt/perf/tests/gfx/palette_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/palette_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/palette_test.cpp.o.d"
  "/work/wt/perf/tests/gfx/pcx_test.cpp" "CMakeFiles/test_gfx.dir/tests/gfx/pcx_test.cpp.o" "gcc" "CMakeFiles/test_gfx.dir/tests/gfx/pcx_test.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
