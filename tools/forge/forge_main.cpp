// forge_main.cpp -- command line of the data generator.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forge/forge.h"

static void Usage() {
    std::puts(
        "usage: t_nebula-forge [--out DIR] [--art-only | --music-only]\n"
        "       t_nebula-forge --preview DIR\n"
        "       t_nebula-forge --render-music FILE.wav\n"
        "Makes the demo's data files (t_nebula.dat, wire.fnt, object1..3.o3d,\n"
        "t_nebula.s3m) in DIR (default: the current folder).");
}

int main(int argc, char** argv) {
    std::string out = ".";
    bool art = true, music = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "t_nebula-forge: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--out") {
            out = value("--out");
        } else if (a == "--art-only") {
            music = false;
        } else if (a == "--music-only") {
            art = false;
        } else if (a == "--preview") {
            return forge::PreviewArt(value("--preview"));
        } else if (a == "--render-music") {
            return forge::RenderMusic(value("--render-music"));
        } else {
            std::fprintf(stderr, "t_nebula-forge: unknown option %s (try --help)\n", a.c_str());
            return 2;
        }
    }
    if (art) {
        if (int rc = forge::ForgeArt(out)) return rc;
    }
    if (music) {
        if (int rc = forge::ForgeMusic(out)) return rc;
    }
    return 0;
}
