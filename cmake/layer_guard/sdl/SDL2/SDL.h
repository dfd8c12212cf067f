// Stands in front of the system's <SDL2/SDL.h> for every target that may not use
// it (cmake/nebula.cmake, nebula_guard): only src/backends/window (video) and src/sound (audio) may.
#error "<SDL2/SDL.h> may be included only in src/backends/window (video) and src/sound (audio)"
