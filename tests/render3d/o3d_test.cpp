// Object file loading: scaling, the face-record count, buffer refills, short
// files and the files that are refused.
#include "render3d/o3d.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/fileio.h"
#include "render3d/transform.h"
#include "support/scratch.h"

using namespace nebula;
namespace fs = std::filesystem;

namespace {

// A scratch folder for object files, removed at the end of each test.
class O3dFile : public ::testing::Test {
   protected:
    void SetUp() override {
        // Loading also rotates the object, so the rotation tables have to exist before any test
        // calls the loader.
        BuildRotTables();
    }
    // Several tests free object_ themselves and some never load it, so FreeO3dObject has to accept
    // an object that is already freed or was never filled.
    void TearDown() override { FreeO3dObject(object_); }
    // Writes little-endian words to a file and points the object at it.
    std::string Write(const std::vector<int>& words, const std::string& name = "test.o3d") {
        std::string path = (dir_ / name).string();
        // Opening with "wb" empties an existing file, so a loop can reuse the default name without
        // leaving words of a longer earlier case behind.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // Masking makes negative numbers two's complement words: -1 is written as FF FF, the same
        // bytes as 0xFFFF.
        for (int w : words) {
            std::fputc(w & 0xFF, f);
            std::fputc((w >> 8) & 0xFF, f);
        }
        std::fclose(f);
        return path;
    }
    // The words are the last vertex index, the face count, x, y and z for each vertex, then three
    // vertex indices for each face. The default scale of 256 keeps small coordinates as they are:
    // 100 * 256 / 256 = 100.
    void Load(const std::vector<int>& words, int16_t scale = 256) {
        object_.FileName = Write(words);
        object_.Scale = scale;
        LoadO3dObject(object_);
    }
    // scratch_ must stay declared before dir_, because members are initialised in declaration
    // order and dir_ copies its path.
    test_support::ScratchDir scratch_{"o3d"};
    fs::path dir_ = scratch_.path;
    O3dObject object_;
};

TEST_F(O3dFile, ScalingKeepsTheLow16BitsAndRoundsDown) {
    struct Case {
        int raw;
        int16_t scale;
        int16_t loaded;
    } cases[] = {
        {1, 130, 0},      {-1, 130, -1},  // 130 / 256 rounds down; -130 / 256 too
        {300, 330, -126},                 // 99000 wraps to -32072 before the shift
        {255, 130, -127},                 // 33150 wraps as well
        {200, 130, 101},  {100, 256, 100}, {-100, 59, -24},
    };
    for (const Case& c : cases) {
        // Last vertex 0 and face count 2 make the smallest file that loads: one vertex and one
        // face record, whose three corners all use that vertex.
        Load({0, 2, c.raw, c.raw, c.raw, 0, 0, 0}, c.scale);
        // For 300 at scale 330, the wrapped -32072 / 256 is -125.3 and rounds down to -126. For
        // -100 at 59, -5900 / 256 is -23.05 and becomes -24, where truncation would give -23.
        EXPECT_EQ(object_.Vertices[0].x, c.loaded) << c.raw << " at scale " << c.scale;
        EXPECT_EQ(object_.Vertices[0].z, c.loaded) << c.raw << " at scale " << c.scale;
        FreeO3dObject(object_);
    }
}

TEST_F(O3dFile, ReadsFaceCountMinusOneRecords) {
    // Three vertices, then more face words than any header asks for.
    const std::vector<int> body = {0, 0, 0, 10, 0, 0, 0, 10, 0, 2, 1, 0, 1, 2, 0, 2, 0, 1};
    // The body holds three face records, so words are left over in both cases; the loader must
    // stop by the header's count and not at the end of the file.
    for (int faceCount : {2, 3}) {
        std::vector<int> words = {2, faceCount};
        words.insert(words.end(), body.begin(), body.end());
        Load(words);
        const int expected = faceCount - 1;
        const Vec3w records[2] = {{2, 1, 0}, {1, 2, 0}};
        for (int f = 0; f < 2; ++f) {
            // With face count 2 only one record is read, and the second must be zero instead of
            // picking up the unused words that follow.
            const Vec3w want = f < expected ? records[f] : Vec3w{0, 0, 0};
            EXPECT_EQ(object_.Faces[f].x, want.x) << "face count " << faceCount << ", record " << f;
            EXPECT_EQ(object_.Faces[f].y, want.y) << "face count " << faceCount << ", record " << f;
        }
        FreeO3dObject(object_);
    }
}

TEST_F(O3dFile, LoadRotatesAtAngleZeroAndComputesNormals) {
    // One face; the loader leaves the vertices shrunk twice by 255/256.
    Load({2, 2, 100, 0, 0, 0, 100, 0, -100, -100, 0, 0, 1, 2});
    EXPECT_EQ(object_.AngleX, 0);
    // Each shrink rounds down: 100 * 255 / 256 gives 99, then 99 gives 98. The negative -100
    // becomes -99.6 and rounds down to -100 again, so it does not shrink.
    EXPECT_EQ(object_.Rotated[0].x, 98);
    EXPECT_EQ(object_.Rotated[1].y, 98);
    EXPECT_EQ(object_.Rotated[2].x, -100);
    EXPECT_EQ(object_.Rotated[2].y, -100);
    // (A-B) x (A-C) = (98,-98,0) x (198,100,0) points along +z: 32 * 1.8 = 57.6.
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(object_.Normals[v].x, 0);
        EXPECT_EQ(object_.Normals[v].y, 0);
        // The 57.6 worked out above is rounded to the nearest whole number; truncation would leave
        // 57.
        EXPECT_EQ(object_.Normals[v].z, 58);
    }
}

TEST_F(O3dFile, NormalsComeFromTheVerticesAsRotatedAtLoad) {
    // The corners (3,0,0), (0,3,0), (0,0,3) lie at 1 once rotated at angle 0,
    // where the face's unit normal is (16,16,16); taken from the stored
    // vertices it would be (18,18,18), and from unfilled positions (0,0,0).
    Load({2, 2, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 1, 2});
    // The two shrinks take 3 to 2 and then 2 to 1, so such small corners make it plain which set
    // of positions the normals were computed from.
    EXPECT_EQ(object_.Rotated[1].y, 1);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(object_.Normals[v].x, 29) << "vertex " << v;  // 16 * 1.8 = 28.8
        EXPECT_EQ(object_.Normals[v].y, 29) << "vertex " << v;
        EXPECT_EQ(object_.Normals[v].z, 29) << "vertex " << v;
    }
}

TEST_F(O3dFile, SingleVertexObject) {
    // All three corners are the same vertex, so the face has no area. Its normal must come out as
    // zero, without a division by its zero length.
    Load({0, 2, 5, 6, 7, 0, 0, 0});
    EXPECT_EQ(object_.LastVertex, 0);
    EXPECT_EQ(object_.Vertices[0].y, 6);
    EXPECT_EQ(object_.Normals[0].x, 0);
    EXPECT_EQ(object_.Normals[0].z, 0);
}

TEST_F(O3dFile, WordsAcrossBufferRefillsAndAfterAByteTransfer) {
    // 200 vertices are 600 words: the word buffer is refilled after 512.
    // (At scale 256 only coordinates below 128 survive the 16-bit product.)
    auto x = [](int v) { return v % 127; };
    // Negative values check that the sign survives. The three moduli are different primes, so a
    // word lost or repeated at a refill puts visibly wrong values into the vertices after it.
    auto y = [](int v) { return -(v % 113); };
    auto z = [](int v) { return (v * 7) % 101; };
    std::vector<int> words = {199, 2};
    for (int v = 0; v < 200; ++v) words.insert(words.end(), {x(v), y(v), z(v)});
    words.insert(words.end(), {0, 1, 2});
    for (uint16_t leftOver : {uint16_t(3), uint16_t(1024)}) {
        // The loader must not trust a position left by another file: starting from 3 would skip
        // words, and 1024 lies beyond the 512-word buffer.
        FileBufPos = leftOver;  // as an earlier byte or word transfer may leave it
        Load(words);
        for (int v = 0; v < 200; ++v) {
            ASSERT_EQ(object_.Vertices[v].x, x(v)) << "vertex " << v;
            ASSERT_EQ(object_.Vertices[v].y, y(v)) << "vertex " << v;
            ASSERT_EQ(object_.Vertices[v].z, z(v)) << "vertex " << v;
        }
        FreeO3dObject(object_);
    }
}

TEST_F(O3dFile, WordsPastTheEndReadAsZero) {
    // Two words and an odd byte, read through a buffer that held other words.
    std::memset(WordBuf, 0xAB, sizeof WordBuf);
    const std::string path = Write({7, 8});
    { std::FILE* f = std::fopen(path.c_str(), "ab"); std::fputc(0x55, f); std::fclose(f); }
    DataFile file;
    file.name = path;
    file.handle = std::fopen(path.c_str(), "rb");
    // Position 512 marks the buffer as used up, so the first ReadWord fetches from the file
    // instead of returning the old fill.
    FileBufPos = 512;
    EXPECT_EQ(ReadWord(file), 7);
    EXPECT_EQ(ReadWord(file), 8);
    // The odd last byte becomes the low half of a word whose high half must be cleared; with the
    // old fill it would read 0xAB55.
    EXPECT_EQ(ReadWord(file), 0x55);
    // Counting the three words already read, 600 more go past the 512-word buffer, so a refill
    // that finds nothing left in the file is covered too.
    for (int i = 0; i < 600; ++i) ASSERT_EQ(ReadWord(file), 0) << "word " << 3 + i;
    std::fclose(file.handle);
}

TEST_F(O3dFile, TwoObjectsLoadIndependently) {
    O3dObject other;
    // The separate file name keeps both objects' files in place, since Write would otherwise
    // replace the first one.
    other.FileName = Write({0, 2, 40, 50, 60, 0, 0, 0}, "other.o3d");
    // Scale 128 halves the coordinates: 40 * 128 / 256 = 20 and 60 becomes 30.
    other.Scale = 128;
    Load({1, 2, 1, 2, 3, 4, 5, 6, 0, 1, 1});
    LoadO3dObject(other);
    // This is read after the second load, to show that loading other left the first object's
    // vertices alone.
    EXPECT_EQ(object_.Vertices[1].z, 6);
    EXPECT_EQ(other.LastVertex, 0);
    EXPECT_EQ(other.Vertices[0].x, 20);
    EXPECT_EQ(other.Vertices[0].z, 30);
    // TearDown frees only object_, so the local object has to be freed here.
    FreeO3dObject(other);
}

TEST_F(O3dFile, AVertexMayLieOn255Faces) {
    // Face count 256 stands for 255 records, the most that may share one vertex.
    std::vector<int> words = {2, 256, 0, 0, 0, 10, 0, 0, 0, 10, 0};
    for (int f = 0; f < 255; ++f) words.insert(words.end(), {0, 1, 2});
    Load(words);
    // The result equals that of a single face, so the normals of the 255 identical faces are
    // averaged and not merely added up.
    EXPECT_EQ(object_.Normals[0].z, 58);
}

using O3dFileDeathTest = O3dFile;

TEST_F(O3dFileDeathTest, RefusedFilesExitWithTheirDosCode) {
    struct Case {
        const char* what;
        std::vector<int> words;
        // The message is matched as a regular expression, hence the escaped parentheses and the
        // ".*" in some entries. Promised sizes come from the header: 3 vertices and 1 face need 4
        // + 18 + 6 = 28 bytes.
        const char* message;
    } cases[] = {
        {"last vertex above 5461", {5462, 2}, "last vertex 5462 is outside 0..5461"},
        {"negative last vertex", {0xFFFF, 2}, "last vertex 65535 is outside 0..5461"},
        {"face count above 10920", {0, 10921}, "face count 10921 is outside 0..10920"},
        {"face index beyond the last vertex", {1, 2, 0, 0, 0, 1, 1, 1, 0, 1, 2}, "face 0 uses vertex 2"},
        {"face index that is negative as a signed word", {1, 2, 0, 0, 0, 1, 1, 1, 0xFFFF, 0, 1}, "uses vertex 65535"},
        {"empty", {}, "truncated: 0 bytes, shorter than the 4-byte header"},
        {"face count 0", {0, 0, 1, 2, 3}, "it has no faces \\(face count 0\\)"},
        {"face count 1", {0, 1, 1, 2, 3}, "it has no faces \\(face count 1\\)"},
        {"cut in the vertices", {2, 2, 7, 8, 9, 11}, "truncated: 12 bytes, but its header promises 3 vertices and 1 faces, 28 bytes"},
        {"cut in the faces", {1, 3, 0, 0, 0, 1, 1, 1, 0, 1, 1}, "truncated: 22 bytes, .* 28 bytes"},
    };
    for (const Case& c : cases) {
        object_.FileName = Write(c.words);
        // EXPECT_EXIT runs the load in a child process, so the exit does not end the test and
        // object_ stays unloaded here for the next case.
        EXPECT_EXIT(LoadO3dObject(object_), ::testing::ExitedWithCode(100), std::string("test.o3d: .*") + c.message)
            << c.what;
    }
    {
        // One byte: not even the header.
        object_.FileName = Write({});
        std::FILE* f = std::fopen(object_.FileName.c_str(), "ab");
        std::fputc(2, f);
        std::fclose(f);
        EXPECT_EXIT(LoadO3dObject(object_), ::testing::ExitedWithCode(100), "test.o3d: .*truncated: 1 bytes");
    }
    // Face count 257 gives 256 records, one more than the accepted limit tested above.
    std::vector<int> crowded = {2, 257, 0, 0, 0, 10, 0, 0, 0, 10, 0};
    for (int f = 0; f < 256; ++f) crowded.insert(crowded.end(), {0, 1, 2});
    object_.FileName = Write(crowded);
    EXPECT_EXIT(LoadO3dObject(object_), ::testing::ExitedWithCode(100), "more than 255 faces");

    object_.FileName = (dir_ / "missing.o3d").string();
    // A file that cannot be found exits with 103, while a file that is found but refused exits
    // with 100.
    EXPECT_EXIT(LoadO3dObject(object_), ::testing::ExitedWithCode(103), "missing.o3d");
}

}  // namespace
