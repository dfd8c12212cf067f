// Stands in front of the system's <png.h> for every library but src/platform
// and src/sound: only those two may use SDL, libpng and libxmp.
#error "<png.h> may be included only in src/platform and src/sound"
