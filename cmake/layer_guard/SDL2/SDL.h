// Stands in front of the system's <SDL2/SDL.h> for every library but src/platform
// and src/sound: only those two may use SDL, libpng and libxmp.
#error "<SDL2/SDL.h> may be included only in src/platform and src/sound"
