// Stands in front of the system's <libavutil/avutil.h> for every target that may not use
// it (cmake/nebula.cmake, nebula_guard): only the recorder plugin (src/capture/plugin) may.
#error "<libavutil/avutil.h> may be included only in the recorder plugin (src/capture/plugin)"
