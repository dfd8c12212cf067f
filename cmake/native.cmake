# native.cmake -- the Linux build's set-up: the sanitizer and fuzz switches, code
# alignment, where programs land, and the system libraries it links.

# The asan preset: AddressSanitizer and UndefinedBehaviorSanitizer over all
# the code built here, and (NEBULA_FUZZ, clang) the libFuzzer targets of
# fuzz/ with the code instrumented for them.
option(NEBULA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(NEBULA_FUZZ "Build the libFuzzer targets of fuzz/ (clang only)" OFF)
if(NEBULA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(NEBULA_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "NEBULA_FUZZ needs clang (libFuzzer); use the asan preset")
endif()

# Functions start on 64-byte and loops on 32-byte boundaries, so that a
# change elsewhere in the program does not shift the filters' and the
# triangle filler's inner loops across the processor's fetch blocks: two
# builds of the same filter code differed by up to 15 % in the tile scene.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("-falign-functions=64 -falign-loops=32" NEBULA_ALIGNS_CODE)
if(NEBULA_ALIGNS_CODE)
  add_compile_options(-falign-functions=64 -falign-loops=32)
endif()

include(GNUInstallDirs)
# Every program and the recorder's plugin land in the top of the build
# folder, wherever their CMakeLists.txt is: the tests, the data and the
# plugin's loader look for them there.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
pkg_check_modules(LIBAV REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswresample)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)

# The window asks the X server whether a GPU can be behind it (libx11-dev
# comes with libsdl2-dev).
pkg_check_modules(X11 IMPORTED_TARGET x11)
