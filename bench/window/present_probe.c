/* present_probe.c -- notes the time of every present of a window program.
 *
 * Loaded with LD_PRELOAD into t_nebula, it wraps SDL's two ways of putting
 * a picture on the screen (SDL_RenderPresent and SDL_UpdateWindowSurface)
 * and writes, for each call, the CLOCK_MONOTONIC time in nanoseconds at
 * which it returned, one number a line, into the file named by
 * PRESENT_PROBE_FILE. measure.py reads the file for the first-frame time
 * and the present intervals.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static FILE *out;

static void note(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (!out) {
        const char *file = getenv("PRESENT_PROBE_FILE");
        if (!file || !(out = fopen(file, "w"))) return;
        setvbuf(out, NULL, _IOLBF, 0);
    }
    fprintf(out, "%lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
}

void SDL_RenderPresent(void *renderer) {
    static void (*real)(void *);
    if (!real) real = (void (*)(void *))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    note();
}

int SDL_UpdateWindowSurface(void *window) {
    static int (*real)(void *);
    if (!real) real = (int (*)(void *))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    const int result = real(window);
    note();
    return result;
}
