# nebula.cmake -- what the folders' CMakeLists.txt share.

# A static library of the demo, from the sources named; its headers are
# included as "folder/name.h" from src.
function(nebula_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

# nebula_guard(target [ALLOW library...]): the system libraries' headers
# also sit in /usr/include, where anything could reach them, so a target
# sees cmake/layer_guard's copies of their main headers first, which stop
# the build with a message. Each library is a folder there (sdl, x11, png,
# xmp, av, pulse); ALLOW leaves out the ones the target may use: SDL (audio),
# libxmp and the PulseAudio client in src/sound, SDL (video) and X11 in src/backends/window, libpng
# in src/image, libav in the recorder's plugin.
function(nebula_guard name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ALLOW")
  foreach(library sdl x11 png xmp av pulse)
    if(NOT library IN_LIST arg_ALLOW)
      target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/layer_guard/${library})
    endif()
  endforeach()
endfunction()
