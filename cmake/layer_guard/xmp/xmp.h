// Stands in front of the system's <xmp.h> for every target that may not use
// it (cmake/nebula.cmake, nebula_guard): only src/sound may.
#error "<xmp.h> may be included only in src/sound"
