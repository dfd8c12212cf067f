// Stands in front of the system's <X11/Xlib.h> for every library but src/platform
// and src/sound: only those two may use the system's libraries.
#error "<X11/Xlib.h> may be included only in src/platform and src/sound"
