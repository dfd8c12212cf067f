# web.cmake -- the browser build's set-up (Emscripten): SDL2 and libxmp for
# WebAssembly, how the programs link, and where the page goes.
# CMakeLists.txt includes this instead of cmake/native.cmake when the
# compiler is Emscripten; scripts/build-web.sh runs it with SDL2 and libxmp
# for WebAssembly in NEBULA_WEB_PREFIX. The demo goes as t_nebula.js and
# t_nebula.wasm beside the page (index.html, page.js), its bench as
# t_nebula-bench.js and .wasm (both with -nosimd in the name in the build
# without SIMD), into NEBULA_WEB_SITE (web/CMakeLists.txt).
# The data files are fetched by the page from data/ (the native build's
# forge makes them).

set(NEBULA_WEB_PREFIX "" CACHE PATH "where SDL2 and libxmp for WebAssembly are installed")
set(NEBULA_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "where the page and the program go")
if(NOT EXISTS "${NEBULA_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${NEBULA_WEB_PREFIX}/lib/libxmp.a")
  message(FATAL_ERROR "NEBULA_WEB_PREFIX (${NEBULA_WEB_PREFIX}) has no SDL2 and libxmp for WebAssembly: use `make web`")
endif()

# The two libraries under the names the native build's pkg-config gives
# them, so that the folders link them alike.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${NEBULA_WEB_PREFIX}/include/SDL2;${NEBULA_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${NEBULA_WEB_PREFIX}/lib/libSDL2.a")
add_library(PkgConfig::XMP INTERFACE IMPORTED)
set_target_properties(PkgConfig::XMP PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${NEBULA_WEB_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "${NEBULA_WEB_PREFIX}/lib/libxmp.a")

# Two builds, each in a build folder of its own (scripts/build-web.sh). With
# NEBULA_WEB_SIMD (the default) everything is compiled with WebAssembly SIMD
# (-msimd128 -msse4.1): the routines' SSE2 and SSE4.1 versions run as
# WebAssembly vector instructions (gfx/filters_simd.h). A module with those
# instructions does not load at all in a browser without them, so that one
# gets the build without, the plain routines, named t_nebula-nosimd.js and
# t_nebula-bench-nosimd.js; page.js asks the browser which it can run.
option(NEBULA_WEB_SIMD "compile the browser build with WebAssembly SIMD" ON)
if(NEBULA_WEB_SIMD)
  add_compile_options(-msimd128 -msse4.1)
  set(NEBULA_WEB_SUFFIX "")
else()
  set(NEBULA_WEB_SUFFIX "-nosimd")
endif()

# Linking: every wait of the demo yields to the browser (Asyncify); the
# page starts main() itself once the data is in and the user has clicked
# (sound needs that click), and hears of the exit.
set(NEBULA_WEB_LINK_OPTIONS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "SHELL:-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
  # What SDL's Web Audio output calls from its JavaScript (named in a file:
  # the names start with a $, which the build tools would take for theirs).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_audio_js.json)
