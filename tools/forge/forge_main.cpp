// forge_main.cpp -- command line of the data generator.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forge/forge.h"

// Turns the command line into calls on the generator. Words are read from left to right: help,
// version, preview, icons and rendering act and return as soon as they are met, so later words go
// unread. The other options only set the folder and two switches, and the data files are made
// after the loop, once every word has been accepted.
constexpr int kExitUsage = 64;

static void Usage(std::FILE* to) {
    std::fputs(
        "usage: t_nebula-forge --out DIR [--art-only | --music-only]\n"
        "       t_nebula-forge --preview DIR\n"
        "       t_nebula-forge --render-music FILE.wav\n"
        "       t_nebula-forge --icons DIR\n"
        "       t_nebula-forge --version | -h | --help\n"
        "Makes the demo's data files (t_nebula.dat, wire.fnt, object1..3.o3d,\n"
        "t_nebula.s3m) in DIR (--out . for the current folder); --icons writes the\n"
        "program's icon as DIR/NxN/apps/t_nebula.png (16 to 256) and\n"
        "DIR/scalable/apps/t_nebula.svg.\n"
        "Exit codes: 0 done, 64 bad command line, 1 a file could not be written.\n",
        to);
}

int main(int argc, char** argv) {
    // Without a word it does nothing: six files dropped into whatever
    // folder one happens to stand in are more likely a mistake than a wish.
    if (argc < 2) {
        Usage(stderr);
        return kExitUsage;
    }
    std::string out = ".";
    bool art = true, music = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference, so taking the value also moves the loop past it: with "--out
        // data", i goes from 1 to 2 and the next option is read at 3. A missing value ends the
        // process here with 64.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "t_nebula-forge: %s needs a value (try --help)\n", what);
                std::exit(kExitUsage);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("t_nebula-forge %s\n", NEBULA_VERSION);
            return 0;
        } else if (a == "--out") {
            out = value("--out");
        } else if (a == "--art-only") {
            // Each "only" option clears the other half's switch, as both start on.
            music = false;
        } else if (a == "--music-only") {
            art = false;
        } else if (a == "--preview") {
            return forge::PreviewArt(value("--preview"));
        } else if (a == "--icons") {
            return forge::ForgeIcons(value("--icons"));
        } else if (a == "--render-music") {
            return forge::RenderMusic(value("--render-music"));
        } else {
            std::fprintf(stderr, "t_nebula-forge: unknown option %s (try --help)\n", a.c_str());
            return kExitUsage;
        }
    }
    if (art) {
        // A nonzero code becomes the exit code, and the music is then not attempted.
        if (int rc = forge::ForgeArt(out)) return rc;
    }
    if (music) {
        if (int rc = forge::ForgeMusic(out)) return rc;
    }
    return 0;
}
