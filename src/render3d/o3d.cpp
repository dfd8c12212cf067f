// o3d.cpp -- the .o3d object file, its buffered word reader and the loader.
//
// An object file is a headerless run of little-endian 16-bit words: the last
// vertex index, the face word, the vertices (x, y, z) and the face records
// (three vertex indices). The loader scales the vertices by the object's
// Scale in 16-bit arithmetic, then rotates them at angle 0 and computes the
// vertex normals, so that a loaded object is ready to be drawn.
//
// A file is checked before it is used: one shorter than its header or
// than the vertices and faces its header promises, one without
// faces, one whose header words lie outside the ranges the arrays can hold,
// whose faces name a vertex that is not in the file, or whose vertices are
// shared by more faces than the 8-bit counter of the normals can count is
// refused with a message naming it (exit code 100, the DOS read error).
// The word reader itself gives 0 for words past the end of a file.
#include "render3d/o3d.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/platform.h"
#include "render3d/transform.h"

namespace nebula {

O3dObject Object1, Object2, Object3;

uint8_t WordBuf[1024];

uint16_t ReadWord(DataFile& file) {
    // 512 words read means the buffer is used up; any larger value (left by
    // a byte transfer that did not reset the position) is treated the same,
    // so that the buffer is never read past its end.
    if (FileBufPos >= 512) {
        if (!file.handle) PlatformFailIo(103, file.name, "file not open" + file.notOpen);
        size_t got = std::fread(WordBuf, 1, sizeof WordBuf, file.handle);
        if (std::ferror(file.handle)) PlatformFailIo(100, file.name, "read error");
        // A short block is accepted; what lies past the end of the file reads as 0.
        std::memset(WordBuf + got, 0, sizeof WordBuf - got);
        FileBufPos = 0;
    }
    uint16_t word = static_cast<uint16_t>(WordBuf[2 * FileBufPos] | (WordBuf[2 * FileBufPos + 1] << 8));
    FileBufPos += 1;
    return word;
}

// Largest header values whose arrays fit one 65535-byte block and whose
// vertex byte offsets (index * 6) stay within the signed 16-bit range.
constexpr int kMaxLastVertex = 5461;
constexpr int kMaxFaceCount = 10920;

static Vec3w* AllocRecords(size_t bytes, const std::string& what) {
    Vec3w* block = static_cast<Vec3w*>(std::calloc(bytes, 1));
    if (!block) PlatformFailMemory(what);
    return block;
}

[[noreturn]] static void RefuseFile(DataFile& file, const std::string& why) {
    RefuseDataFile(file, why, "not a usable object file");
}

// Every face must name vertices of the file, and no vertex may lie on more
// than 255 faces (the normal computation counts them in 8 bits).
static void CheckFaces(DataFile& file, const O3dObject& object) {
    const int faceRecords = object.FaceCount - 1;
    std::vector<int> facesAtVertex(object.LastVertex + 1, 0);
    for (int f = 0; f < faceRecords; ++f) {
        const uint16_t index[3] = {static_cast<uint16_t>(object.Faces[f].x),
                                   static_cast<uint16_t>(object.Faces[f].y),
                                   static_cast<uint16_t>(object.Faces[f].z)};
        for (int c = 0; c < 3; ++c) {
            if (index[c] > object.LastVertex)
                RefuseFile(file, "face " + std::to_string(f) + " uses vertex " + std::to_string(index[c]) +
                                     ", beyond the last vertex " + std::to_string(object.LastVertex));
        }
        for (int c = 0; c < 3; ++c) {
            bool repeated = false;
            for (int e = 0; e < c; ++e) repeated |= index[e] == index[c];
            if (!repeated && ++facesAtVertex[index[c]] > 255)
                RefuseFile(file, "vertex " + std::to_string(index[c]) + " lies on more than 255 faces");
        }
    }
}

void ReadO3dFile(O3dObject& object) {
    FileBufPos = 512;
    DataFile file;
    // The open is not checked here: the first word read finds the file not
    // open and ends the program with 103, as the demo did; the report says why.
    file.name = PlatformDataPath(object.FileName);
    std::string notRegular;
    const int fd = PlatformOpenInput(file.name, &notRegular);
    file.handle = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file.handle) {
        file.notOpen = !notRegular.empty() ? ": it is " + notRegular + ", not a file"
                       : errno == ENOENT   ? ": it is missing"
                                           : std::string(": it cannot be opened (") + std::strerror(errno) + ")";
        if (fd >= 0) ::close(fd);
    }

    object.LastVertex = static_cast<int16_t>(ReadWord(file));
    object.FaceCount = static_cast<int16_t>(ReadWord(file));
    // Open by now: the first word read ends the program on a file that did not open.
    const int64_t size = DataFileSize(file);
    if (size < 4) RefuseFile(file, "truncated: " + std::to_string(size) + " bytes, shorter than the 4-byte header");
    if (object.LastVertex < 0 || object.LastVertex > kMaxLastVertex)
        RefuseFile(file, "last vertex " + std::to_string(static_cast<uint16_t>(object.LastVertex)) +
                             " is outside 0.." + std::to_string(kMaxLastVertex));
    if (object.FaceCount < 0 || object.FaceCount > kMaxFaceCount)
        RefuseFile(file, "face count " + std::to_string(static_cast<uint16_t>(object.FaceCount)) +
                             " is outside 0.." + std::to_string(kMaxFaceCount));
    if (object.FaceCount <= 1)
        RefuseFile(file, "it has no faces (face count " + std::to_string(object.FaceCount) + ")");
    const int64_t needed = 4 + 6 * (object.LastVertex + 1) + 6 * (object.FaceCount - 1);
    if (size < needed)
        RefuseFile(file, "truncated: " + std::to_string(size) + " bytes, but its header promises " +
                             std::to_string(object.LastVertex + 1) + " vertices and " +
                             std::to_string(object.FaceCount - 1) + " faces, " + std::to_string(needed) + " bytes");

    object.Vertices = AllocRecords(object.LastVertex * 6 + 12, "the vertices of " + object.FileName);
    object.Faces = AllocRecords(object.FaceCount * 6 + 12, "the faces of " + object.FileName);

    // Each coordinate times the scale keeps its low 16 bits, read as signed,
    // then an arithmetic shift by 8 divides by 256 rounding down.
    const uint16_t scale = static_cast<uint16_t>(object.Scale);
    for (int v = 0; v <= object.LastVertex; ++v) {
        for (int k = 0; k < 3; ++k) {
            const uint16_t raw = ReadWord(file);
            Component(object.Vertices[v], k) = static_cast<int16_t>(
                static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(raw) * scale)) >> 8);
        }
    }
    for (int f = 0; f <= object.FaceCount - 2; ++f) {
        object.Faces[f].x = static_cast<int16_t>(ReadWord(file));
        object.Faces[f].y = static_cast<int16_t>(ReadWord(file));
        object.Faces[f].z = static_cast<int16_t>(ReadWord(file));
    }
    CheckFaces(file, object);
    if (file.handle) std::fclose(file.handle);
}

void LoadO3dObject(O3dObject& object) {
    ReadO3dFile(object);
    object.AngleX = object.AngleY = object.AngleZ = 0;
    const size_t bytes = object.LastVertex * 6 + 6;
    object.Rotated = AllocRecords(bytes, "the rotated vertices of " + object.FileName);
    object.Normals = AllocRecords(bytes, "the normals of " + object.FileName);
    object.EnvCoords = AllocRecords(bytes, "the texture coordinates of " + object.FileName);
    RotateVertices(object);
    ComputeVertexNormals(object);
}

void FreeO3dObject(O3dObject& object) {
    std::free(object.Vertices);
    std::free(object.Faces);
    std::free(object.Normals);
    std::free(object.EnvCoords);
    std::free(object.Rotated);
    object.Vertices = object.Faces = object.Normals = object.EnvCoords = object.Rotated = nullptr;
}

}  // namespace nebula
