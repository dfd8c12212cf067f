// Stands in front of the system's <libavformat/avformat.h> for every target that may not use
// it (cmake/nebula.cmake, nebula_guard): only the recorder plugin (src/capture/plugin) may.
#error "<libavformat/avformat.h> may be included only in the recorder plugin (src/capture/plugin)"
