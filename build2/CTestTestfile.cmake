# CMake generated Testfile for 
# Source directory: /work/wt/perf
# Build directory: /work/wt/perf/build2
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/perf/build2/test_platform[1]_include.cmake")
include("/work/wt/perf/build2/test_gfx[1]_include.cmake")
include("/work/wt/perf/build2/test_sound[1]_include.cmake")
include("/work/wt/perf/build2/test_render3d[1]_include.cmake")
include("/work/wt/perf/build2/test_effects[1]_include.cmake")
include("/work/wt/perf/build2/test_game[1]_include.cmake")
include("/work/wt/perf/build2/test_flow[1]_include.cmake")
include("/work/wt/perf/build2/test_forge[1]_include.cmake")
include("/work/wt/perf/build2/test_e2e[1]_include.cmake")
include("/work/wt/perf/build2/test_window[1]_include.cmake")
