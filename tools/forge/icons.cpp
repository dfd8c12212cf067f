// icons.cpp -- the program's icon as PNG files for the desktop.
//
// The same drawing the window sets as its icon (art/icon.h), written
// in the sizes of the freedesktop icon theme: DIR/NxN/apps/t_nebula.png,
// the layout of share/icons/hicolor, where the install puts them, and as
// DIR/scalable/apps/t_nebula.svg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "forge/art.h"
#include "forge/forge.h"
#include "art/icon.h"

namespace forge {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

int ForgeIcons(const std::string& iconDir) {
    namespace fs = std::filesystem;
    for (int size : kIconSizes) {
        const fs::path dir = fs::path(iconDir) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        const std::string file = (dir / "t_nebula.png").string();
        if (ec || !WriteRgbaPng(file, size, size, nebula::DrawIcon(size))) {
            std::fprintf(stderr, "t_nebula-forge: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    const fs::path scalable = fs::path(iconDir) / "scalable" / "apps";
    std::error_code ec;
    fs::create_directories(scalable, ec);
    const std::string svg = nebula::DrawIconSvg();
    std::ofstream out(scalable / "t_nebula.svg", std::ios::binary);
    out << svg;
    out.close();
    if (ec || !out) {
        std::fprintf(stderr, "t_nebula-forge: cannot write %s\n", (scalable / "t_nebula.svg").c_str());
        return 1;
    }
    return 0;
}

}  // namespace forge
