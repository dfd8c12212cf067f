// x11_probe.cpp -- whether a window's X server can have a GPU behind it.
//
// OpenGL on X reaches a GPU through the server's DRI3 or DRI2 extension,
// or NVIDIA's own NV-GLX. A server with none of them (Xvfb, most VNC and
// remote-desktop servers) can only give software rendering, which costs
// far more to start and to run than the window's own scaler; asking the
// server is quick, so the window asks before it makes a GL renderer.
#include <SDL.h>
#include <SDL_syswm.h>

#include "backends/window/private/window_clock.h"
#include "platform/private/platform_internal.h"

namespace nebula::plat {

bool DisplayMayHaveGpu(SDL_Window* window) {
#if defined(NEBULA_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode, event, error;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    }
    return false;
#else
    (void)window;
    return true;
#endif
}

}  // namespace nebula::plat
