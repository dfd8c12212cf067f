# nebula.cmake -- what the folders' CMakeLists.txt share.

# A static library of the demo, from the sources named; its headers are
# included as "folder/name.h" from src.
function(nebula_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

# The system libraries' headers also sit in /usr/include, where anything
# could reach them: a target given here sees cmake/layer_guard first, whose
# <SDL.h>, <png.h>, <xmp.h>, libav's and X11's main headers stop the build
# with a message.
function(nebula_guard name)
  target_include_directories(${name} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/layer_guard)
endfunction()
