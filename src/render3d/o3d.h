// o3d.h -- the .o3d object file, the object record and its loader.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/fileio.h"

namespace nebula {

// One record of any of the five arrays: three signed 16-bit words.
struct Vec3w {
    int16_t x, y, z;
};

// Component k (0 x, 1 y, 2 z) of a record.
inline int16_t& Component(Vec3w& v, int k) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); }

struct O3dObject {
    int16_t LastVertex = 0;
    int16_t FaceCount = 0;
    std::string FileName;
    int16_t AngleX = 0, AngleY = 0, AngleZ = 0;
    int16_t ScreenX = 0, ScreenY = 0;
    int16_t Scale = 256;
    Vec3w* EnvCoords = nullptr;  // LastVertex + 1 records (u, v, z)
    Vec3w* Normals = nullptr;    // LastVertex + 1 records
    Vec3w* Faces = nullptr;      // room for FaceCount + 2 records (i0, i1, i2 as words)
    Vec3w* Rotated = nullptr;    // LastVertex + 1 records
    Vec3w* Vertices = nullptr;   // room for LastVertex + 2 records
};

extern O3dObject Object1, Object2, Object3;

// The files of the three objects and the scale each is loaded with.
struct ObjectFile {
    const char* name;
    int16_t scale;
};
constexpr ObjectFile kObjectFiles[3] = {{"object1.o3d", 130}, {"object2.o3d", 59}, {"object3.o3d", 330}};

// The word reader: refills WordBuf when FileBufPos (counting words) reaches
// 512; words past the end of the file read as 0. A file that did not open
// ends the program with 103, a read error with 100.
extern uint8_t WordBuf[1024];
uint16_t ReadWord(DataFile& file);
// Reads and scales the vertices and reads the FaceCount - 1 face records.
// A file is refused (exit 100, with a message naming it) when it is
// shorter than its 4-byte header or than what the header promises, when it
// has no face record (FaceCount 0 or 1), when LastVertex
// lies outside 0..5461 or FaceCount outside 0..10920, when a face names a
// vertex beyond LastVertex, or when a vertex lies on more than 255 faces,
// the most the 8-bit count of the vertex normals can hold.
void ReadO3dFile(O3dObject& object);
// ReadO3dFile, then the angles set to 0 and the rotated vertices, normals
// and texture coordinates allocated (LastVertex + 1 records each; out of
// memory exits 203).
void LoadO3dObject(O3dObject& object);
// Frees every array of the object and sets it to null; harmless twice.
void FreeO3dObject(O3dObject& object);

}  // namespace nebula
