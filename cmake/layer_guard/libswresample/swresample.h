// Stands in front of the system's <libswresample/swresample.h> for every library but src/platform
// and src/sound: only those two may use the system's libraries.
#error "<libswresample/swresample.h> may be included only in src/platform and src/sound"
