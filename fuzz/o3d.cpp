// Fuzz target: an object file loaded (scaling, normals), then turned and
// drawn in both render modes.
#include "fuzz_support.h"
#include "render3d/o3d.h"
#include "render3d/renderer.h"
#include "render3d/transform.h"

// Loads the input as an object file, at a scale taken from its own bytes, and if the loader
// accepts it, draws it at one fixed pose in render modes 2 and 8.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    const fuzz::InScratch here;
    static const bool tables = [] {
        nebula::BuildRotTables();
        return true;
    }();
    (void)tables;
    fuzz::WriteInput("object.o3d", data, size);
    static uint8_t target[65536], texA[65536], texB[65536];
    nebula::EnvTextureA = texA;
    nebula::EnvTextureB = texB;
    nebula::O3dObject object;
    object.FileName = "object.o3d";
    // Bytes 4 and 5, low byte first, make a signed scale: 0x2C 0x01 gives 300, 0xFF 0xFF gives -1.
    object.Scale = size > 5 ? static_cast<int16_t>(data[4] | (data[5] << 8)) : 130;
    // Stays false when the loader exits, because the thrown exception skips the assignment.
    bool loaded = false;
    fuzz::Guarded([&] {
        nebula::LoadO3dObject(object);
        loaded = true;
    });
    if (!loaded) {
        nebula::FreeO3dObject(object);  // what a refused file had allocated
        return 0;
    }
    for (uint8_t mode : {2, 8}) {
        nebula::RenderMode = mode;
        nebula::Reveal = 1.0;
        object.AngleX = 123, object.AngleY = -77, object.AngleZ = 700;
        object.ScreenX = 160, object.ScreenY = 100;
        nebula::DrawO3dObject(object, target, texA);
    }
    nebula::FreeO3dObject(object);
    return 0;
}
