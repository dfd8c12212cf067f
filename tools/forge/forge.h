// forge.h -- the data generator: every data file the demo reads.
//
// t_nebula-forge makes the pictures archive, the title font, the three 3D
// objects and the music from code, the same bytes on every run.
#pragma once

#include <string>

namespace forge {

// Each returns 0 on success, else prints a message and returns an exit code.
int ForgeArt(const std::string& outDir);                   // t_nebula.dat, wire.fnt, object*.o3d
int ForgeMusic(const std::string& outDir);                 // t_nebula.s3m
int PreviewArt(const std::string& previewDir);             // PNGs of pictures, font and objects
int RenderMusic(const std::string& wavPath);               // renders the module through libxmp
int ForgeIcons(const std::string& iconDir);                // DIR/NxN/apps/t_nebula.png and scalable/apps/t_nebula.svg

}  // namespace forge
