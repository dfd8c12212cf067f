// Object file loading: scaling, the face-record count, buffer refills, short
// files and the files that are refused.
#include "render3d/o3d.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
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
        BuildRotTables();
    }
    void TearDown() override { FreeO3dObject(object_); }
    // Writes little-endian words to a file and points the object at it.
    std::string Write(const std::vector<int>& words, const std::string& name = "test.o3d") {
        std::string path = (dir_ / name).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        for (int w : words) {
            std::fputc(w & 0xFF, f);
            std::fputc((w >> 8) & 0xFF, f);
        }
        std::fclose(f);
        return path;
    }
    void Load(const std::vector<int>& words, int16_t scale = 256) {
        object_.FileName = Write(words);
        object_.Scale = scale;
        LoadO3dObject(object_);
    }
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
        Load({0, 0, c.raw, c.raw, c.raw}, c.scale);
        EXPECT_EQ(object_.Vertices[0].x, c.loaded) << c.raw << " at scale " << c.scale;
        EXPECT_EQ(object_.Vertices[0].z, c.loaded) << c.raw << " at scale " << c.scale;
        FreeO3dObject(object_);
    }
}

TEST_F(O3dFile, ReadsFaceCountMinusOneRecords) {
    // Three vertices, then more face words than any header asks for.
    const std::vector<int> body = {0, 0, 0, 10, 0, 0, 0, 10, 0, 2, 1, 0, 1, 2, 0, 2, 0, 1};
    for (int faceCount : {0, 1, 2, 3}) {
        std::vector<int> words = {2, faceCount};
        words.insert(words.end(), body.begin(), body.end());
        Load(words);
        const int expected = faceCount > 1 ? faceCount - 1 : 0;
        const Vec3w records[2] = {{2, 1, 0}, {1, 2, 0}};
        for (int f = 0; f < 2; ++f) {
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
    EXPECT_EQ(object_.Rotated[0].x, 98);
    EXPECT_EQ(object_.Rotated[1].y, 98);
    EXPECT_EQ(object_.Rotated[2].x, -100);
    EXPECT_EQ(object_.Rotated[2].y, -100);
    // (A-B) x (A-C) = (98,-98,0) x (198,100,0) points along +z: 32 * 1.8 = 57.6.
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(object_.Normals[v].x, 0);
        EXPECT_EQ(object_.Normals[v].y, 0);
        EXPECT_EQ(object_.Normals[v].z, 58);
    }
}

TEST_F(O3dFile, NormalsComeFromTheVerticesAsRotatedAtLoad) {
    // The corners (3,0,0), (0,3,0), (0,0,3) lie at 1 once rotated at angle 0,
    // where the face's unit normal is (16,16,16); taken from the stored
    // vertices it would be (18,18,18), and from unfilled positions (0,0,0).
    Load({2, 2, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 1, 2});
    EXPECT_EQ(object_.Rotated[1].y, 1);
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(object_.Normals[v].x, 29) << "vertex " << v;  // 16 * 1.8 = 28.8
        EXPECT_EQ(object_.Normals[v].y, 29) << "vertex " << v;
        EXPECT_EQ(object_.Normals[v].z, 29) << "vertex " << v;
    }
}

TEST_F(O3dFile, SingleVertexObject) {
    Load({0, 0, 5, 6, 7});
    EXPECT_EQ(object_.LastVertex, 0);
    EXPECT_EQ(object_.Vertices[0].y, 6);
    EXPECT_EQ(object_.Normals[0].x, 0);
    EXPECT_EQ(object_.Normals[0].z, 0);
}

TEST_F(O3dFile, WordsAcrossBufferRefillsAndAfterAByteTransfer) {
    // 200 vertices are 600 words: the word buffer is refilled after 512.
    // (At scale 256 only coordinates below 128 survive the 16-bit product.)
    auto x = [](int v) { return v % 127; };
    auto y = [](int v) { return -(v % 113); };
    auto z = [](int v) { return (v * 7) % 101; };
    std::vector<int> words = {199, 0};
    for (int v = 0; v < 200; ++v) words.insert(words.end(), {x(v), y(v), z(v)});
    for (uint16_t leftOver : {uint16_t(3), uint16_t(1024)}) {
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
    // The header promises three vertices and one face; the file stops after x of vertex 1.
    Load({2, 2, 7, 8, 9, 11});
    EXPECT_EQ(object_.Vertices[0].z, 9);
    EXPECT_EQ(object_.Vertices[1].x, 11);
    EXPECT_EQ(object_.Vertices[1].y, 0);
    EXPECT_EQ(object_.Vertices[2].z, 0);
    EXPECT_EQ(object_.Faces[0].x, 0);
    EXPECT_EQ(object_.Faces[0].z, 0);
}

TEST_F(O3dFile, TwoObjectsLoadIndependently) {
    O3dObject other;
    other.FileName = Write({0, 0, 40, 50, 60}, "other.o3d");
    other.Scale = 128;
    Load({1, 0, 1, 2, 3, 4, 5, 6});
    LoadO3dObject(other);
    EXPECT_EQ(object_.Vertices[1].z, 6);
    EXPECT_EQ(other.LastVertex, 0);
    EXPECT_EQ(other.Vertices[0].x, 20);
    EXPECT_EQ(other.Vertices[0].z, 30);
    FreeO3dObject(other);
}

TEST_F(O3dFile, AVertexMayLieOn255Faces) {
    std::vector<int> words = {2, 256, 0, 0, 0, 10, 0, 0, 0, 10, 0};
    for (int f = 0; f < 255; ++f) words.insert(words.end(), {0, 1, 2});
    Load(words);
    EXPECT_EQ(object_.Normals[0].z, 58);
}

using O3dFileDeathTest = O3dFile;

TEST_F(O3dFileDeathTest, RefusedFilesExitWithTheirDosCode) {
    struct Case {
        const char* what;
        std::vector<int> words;
        int code;
    } cases[] = {
        {"last vertex above 5461", {5462, 0}, 100},
        {"negative last vertex", {0xFFFF, 0}, 100},
        {"face count above 10920", {0, 10921}, 100},
        {"face index beyond the last vertex", {1, 2, 0, 0, 0, 1, 1, 1, 0, 1, 2}, 100},
        {"face index that is negative as a signed word", {1, 2, 0, 0, 0, 1, 1, 1, 0xFFFF, 0, 1}, 100},
    };
    for (const Case& c : cases) {
        object_.FileName = Write(c.words);
        EXPECT_EXIT(LoadO3dObject(object_), ::testing::ExitedWithCode(c.code), "test.o3d") << c.what;
    }
    std::vector<int> crowded = {2, 257, 0, 0, 0, 10, 0, 0, 0, 10, 0};
    for (int f = 0; f < 256; ++f) crowded.insert(crowded.end(), {0, 1, 2});
    object_.FileName = Write(crowded);
    EXPECT_EXIT(LoadO3dObject(object_), ::testing::ExitedWithCode(100), "more than 255 faces");

    object_.FileName = (dir_ / "missing.o3d").string();
    EXPECT_EXIT(LoadO3dObject(object_), ::testing::ExitedWithCode(103), "missing.o3d");
}

}  // namespace
