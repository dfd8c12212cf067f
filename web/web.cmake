# web.cmake -- the browser build (Emscripten): the demo as t_nebula.js and
# t_nebula.wasm beside the page (index.html, page.js), and its bench as
# t_nebula-bench.js and .wasm, in NEBULA_WEB_SITE.
# CMakeLists.txt includes this instead of the native build when the compiler
# is Emscripten; scripts/build-web.sh runs it with SDL2 and libxmp for
# WebAssembly in NEBULA_WEB_PREFIX. The data files are fetched by the page
# from data/ (the native build's forge makes them).

set(NEBULA_WEB_PREFIX "" CACHE PATH "where SDL2 and libxmp for WebAssembly are installed")
set(NEBULA_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "where the page and the program go")
if(NOT EXISTS "${NEBULA_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${NEBULA_WEB_PREFIX}/lib/libxmp.a")
  message(FATAL_ERROR "NEBULA_WEB_PREFIX (${NEBULA_WEB_PREFIX}) has no SDL2 and libxmp for WebAssembly: use `make web`")
endif()

# The platform layer without the parts that stand for the Linux machine
# (the SDL window and its threads, the X server probe, the keyboard's own
# lights through the console and evdev, libpng, the libav recorder);
# src/platform/web takes their place.
file(GLOB web_platform_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
list(FILTER web_platform_srcs EXCLUDE REGEX
  "/(platform_window|window_clock|x11_probe|keyboard_lights|lights_console|lights_evdev|png_write|record|record_frames)\\.cpp$")
file(GLOB web_backend_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)

set(web_core_srcs)
foreach(dir gfx sound render3d effects game flow)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  list(APPEND web_core_srcs ${srcs})
endforeach()
# The sound kit's handlers for ALSA's and JACK's messages (dlopen) have no
# libraries to talk to in a browser, and its mixing ahead has no threads to
# run on: src/sound/web takes its place.
list(FILTER web_core_srcs EXCLUDE REGEX "/sound/(library_noise|mix_ahead)\\.cpp$")
file(GLOB web_sound_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/sound/web/*.cpp)
list(APPEND web_core_srcs ${web_sound_srcs})

add_library(nebula_web_core STATIC ${web_platform_srcs} ${web_backend_srcs} ${web_core_srcs})
target_include_directories(nebula_web_core PUBLIC ${CMAKE_SOURCE_DIR}/src
  ${NEBULA_WEB_PREFIX}/include/SDL2 ${NEBULA_WEB_PREFIX}/include)
target_compile_definitions(nebula_web_core PRIVATE NEBULA_VERSION="${PROJECT_VERSION}")
# libxmp's xmp.h includes emscripten.h inside its extern "C" block, where
# the C++ parts of that header cannot stand: have it included first.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/sound/sound.cpp PROPERTIES COMPILE_OPTIONS "-include;emscripten.h")
target_link_libraries(nebula_web_core PUBLIC ${NEBULA_WEB_PREFIX}/lib/libxmp.a ${NEBULA_WEB_PREFIX}/lib/libSDL2.a)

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

add_executable(t_nebula ${CMAKE_SOURCE_DIR}/src/app/main.cpp ${CMAKE_SOURCE_DIR}/src/app/command_line.cpp)
target_link_libraries(t_nebula PRIVATE nebula_web_core)
target_link_options(t_nebula PRIVATE ${NEBULA_WEB_LINK_OPTIONS})
target_compile_definitions(t_nebula PRIVATE NEBULA_VERSION="${PROJECT_VERSION}")
set_target_properties(t_nebula PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NEBULA_WEB_SITE})

# The bench for the page's ?bench (web/bench_web.cpp).
add_executable(t_nebula-bench ${CMAKE_SOURCE_DIR}/web/bench_web.cpp)
target_link_libraries(t_nebula-bench PRIVATE nebula_web_core)
target_link_options(t_nebula-bench PRIVATE ${NEBULA_WEB_LINK_OPTIONS})
set_target_properties(t_nebula-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NEBULA_WEB_SITE})

# The page's own files, copied whenever they change.
set(web_page_files index.html page.js)
set(web_page_outputs)
foreach(f ${web_page_files})
  add_custom_command(OUTPUT ${NEBULA_WEB_SITE}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${NEBULA_WEB_SITE}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f} VERBATIM)
  list(APPEND web_page_outputs ${NEBULA_WEB_SITE}/${f})
endforeach()
add_custom_target(nebula_web_page ALL DEPENDS ${web_page_outputs})
