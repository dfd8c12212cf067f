// Stands in front of the system's <png.h> for every target that may not use
// it (cmake/nebula.cmake, nebula_guard): only src/image may.
#error "<png.h> may be included only in src/image"
