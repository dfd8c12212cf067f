// data_files.h -- the data files the demo reads from its current folder.
//
// The forge writes exactly these. CMakeLists.txt takes the quoted names of
// this list for the files the build makes and installs; the tests and the
// benchmarks copy them into their scratch folders. Each name is the one its
// loader opens, which the checks below hold to.
#pragma once

#include <string_view>

#include "flow/startup.h"
#include "gfx/pcx.h"
#include "gfx/wirefont.h"
#include "render3d/o3d.h"

namespace nebula {

inline constexpr std::string_view kDataFiles[] = {
    "t_nebula.dat", "wire.fnt", "object1.o3d", "object2.o3d", "object3.o3d", "t_nebula.s3m",
};

static_assert(kDataFiles[0] == kDataArchive);
static_assert(kDataFiles[1] == kWireFontFile);
static_assert(kDataFiles[2] == kObjectFiles[0].name && kDataFiles[3] == kObjectFiles[1].name &&
              kDataFiles[4] == kObjectFiles[2].name);
static_assert(kDataFiles[5] == kSongFile);

}  // namespace nebula
