
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/src/platform/contact_sheet.cpp" "CMakeFiles/nebula_platform.dir/src/platform/contact_sheet.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/contact_sheet.cpp.o.d"
  "/work/wt/perf/src/platform/font8x8.cpp" "CMakeFiles/nebula_platform.dir/src/platform/font8x8.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/font8x8.cpp.o.d"
  "/work/wt/perf/src/platform/frame_pacing.cpp" "CMakeFiles/nebula_platform.dir/src/platform/frame_pacing.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/frame_pacing.cpp.o.d"
  "/work/wt/perf/src/platform/icon.cpp" "CMakeFiles/nebula_platform.dir/src/platform/icon.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/icon.cpp.o.d"
  "/work/wt/perf/src/platform/keyboard_lights.cpp" "CMakeFiles/nebula_platform.dir/src/platform/keyboard_lights.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/keyboard_lights.cpp.o.d"
  "/work/wt/perf/src/platform/lights_console.cpp" "CMakeFiles/nebula_platform.dir/src/platform/lights_console.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/lights_console.cpp.o.d"
  "/work/wt/perf/src/platform/lights_evdev.cpp" "CMakeFiles/nebula_platform.dir/src/platform/lights_evdev.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/lights_evdev.cpp.o.d"
  "/work/wt/perf/src/platform/options.cpp" "CMakeFiles/nebula_platform.dir/src/platform/options.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/options.cpp.o.d"
  "/work/wt/perf/src/platform/paths.cpp" "CMakeFiles/nebula_platform.dir/src/platform/paths.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/paths.cpp.o.d"
  "/work/wt/perf/src/platform/picture_scaler.cpp" "CMakeFiles/nebula_platform.dir/src/platform/picture_scaler.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/picture_scaler.cpp.o.d"
  "/work/wt/perf/src/platform/platform_common.cpp" "CMakeFiles/nebula_platform.dir/src/platform/platform_common.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/platform_common.cpp.o.d"
  "/work/wt/perf/src/platform/platform_headless.cpp" "CMakeFiles/nebula_platform.dir/src/platform/platform_headless.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/platform_headless.cpp.o.d"
  "/work/wt/perf/src/platform/platform_window.cpp" "CMakeFiles/nebula_platform.dir/src/platform/platform_window.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/platform_window.cpp.o.d"
  "/work/wt/perf/src/platform/png_write.cpp" "CMakeFiles/nebula_platform.dir/src/platform/png_write.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/png_write.cpp.o.d"
  "/work/wt/perf/src/platform/record.cpp" "CMakeFiles/nebula_platform.dir/src/platform/record.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/record.cpp.o.d"
  "/work/wt/perf/src/platform/textscreen.cpp" "CMakeFiles/nebula_platform.dir/src/platform/textscreen.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/textscreen.cpp.o.d"
  "/work/wt/perf/src/platform/vga_palette.cpp" "CMakeFiles/nebula_platform.dir/src/platform/vga_palette.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/vga_palette.cpp.o.d"
  "/work/wt/perf/src/platform/window_clock.cpp" "CMakeFiles/nebula_platform.dir/src/platform/window_clock.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/window_clock.cpp.o.d"
  "/work/wt/perf/src/platform/x11_probe.cpp" "CMakeFiles/nebula_platform.dir/src/platform/x11_probe.cpp.o" "gcc" "CMakeFiles/nebula_platform.dir/src/platform/x11_probe.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
