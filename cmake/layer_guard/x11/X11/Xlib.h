// Stands in front of the system's <X11/Xlib.h> for every target that may not use
// it (cmake/nebula.cmake, nebula_guard): only src/backends/window may.
#error "<X11/Xlib.h> may be included only in src/backends/window"
