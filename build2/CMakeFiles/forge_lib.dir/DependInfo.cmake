
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/perf/tools/forge/art_archive.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_archive.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_archive.cpp.o.d"
  "/work/wt/perf/tools/forge/art_envmap.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_envmap.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_envmap.cpp.o.d"
  "/work/wt/perf/tools/forge/art_font.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_font.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_font.cpp.o.d"
  "/work/wt/perf/tools/forge/art_objects.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_objects.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_objects.cpp.o.d"
  "/work/wt/perf/tools/forge/art_palettes.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_palettes.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_palettes.cpp.o.d"
  "/work/wt/perf/tools/forge/art_png.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_png.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_png.cpp.o.d"
  "/work/wt/perf/tools/forge/art_portrait.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_portrait.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_portrait.cpp.o.d"
  "/work/wt/perf/tools/forge/art_preview.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_preview.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_preview.cpp.o.d"
  "/work/wt/perf/tools/forge/art_relief.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_relief.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_relief.cpp.o.d"
  "/work/wt/perf/tools/forge/art_sprite.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_sprite.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_sprite.cpp.o.d"
  "/work/wt/perf/tools/forge/art_tiles.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_tiles.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_tiles.cpp.o.d"
  "/work/wt/perf/tools/forge/art_tunnel.cpp" "CMakeFiles/forge_lib.dir/tools/forge/art_tunnel.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/art_tunnel.cpp.o.d"
  "/work/wt/perf/tools/forge/music_arrangement.cpp" "CMakeFiles/forge_lib.dir/tools/forge/music_arrangement.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/music_arrangement.cpp.o.d"
  "/work/wt/perf/tools/forge/music_render.cpp" "CMakeFiles/forge_lib.dir/tools/forge/music_render.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/music_render.cpp.o.d"
  "/work/wt/perf/tools/forge/music_score.cpp" "CMakeFiles/forge_lib.dir/tools/forge/music_score.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/music_score.cpp.o.d"
  "/work/wt/perf/tools/forge/music_synth.cpp" "CMakeFiles/forge_lib.dir/tools/forge/music_synth.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/music_synth.cpp.o.d"
  "/work/wt/perf/tools/forge/pcx_encode.cpp" "CMakeFiles/forge_lib.dir/tools/forge/pcx_encode.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/pcx_encode.cpp.o.d"
  "/work/wt/perf/tools/forge/s3m_writer.cpp" "CMakeFiles/forge_lib.dir/tools/forge/s3m_writer.cpp.o" "gcc" "CMakeFiles/forge_lib.dir/tools/forge/s3m_writer.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/perf/build2/CMakeFiles/nebula_render3d.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_gfx.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_sound.dir/DependInfo.cmake"
  "/work/wt/perf/build2/CMakeFiles/nebula_platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
