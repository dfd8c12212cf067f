// Stands in front of the system's <pulse/simple.h> for every target that may
// not use it (cmake/nebula.cmake, nebula_guard): only src/sound may.
#error "<pulse/simple.h> may be included only in src/sound"
