// art_objects_test.cpp -- the three forged objects, loaded by the demo's
// loader and turned through every pose the object scene gives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "forge/art.h"
#include "render3d/o3d.h"
#include "render3d/transform.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Per object: the screen columns its origin sweeps, and its angles at tick T
// as multiples of T (the scene's formulas; all periodic in T mod 628).
struct Motion {
    int minX, maxX;
    int ax, ay, az;
};
const Motion kMotion[forge::kObjectCount] = {{70, 250, 1, 2, 3}, {125, 195, 1, 2, 1}, {65, 255, 4, 3, 1}};

struct Loaded {
    forge::Mesh mesh;
    std::vector<uint8_t> file;
    nebula::O3dObject object;
};

class ObjectTest : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { nebula::BuildRotTables(); }

    void SetUp() override {
        const int k = GetParam();
        loaded.mesh = forge::BuildObject(k);
        loaded.file = forge::EncodeO3d(loaded.mesh);
        path = scratch.path / nebula::kObjectFiles[k].name;
        ASSERT_TRUE(forge::WriteFileBytes(path.string(), loaded.file));
        loaded.object.FileName = path.string();
        loaded.object.Scale = nebula::kObjectFiles[k].scale;
        nebula::LoadO3dObject(loaded.object);
    }
    void TearDown() override {
        nebula::FreeO3dObject(loaded.object);
    }
    int Drawn() const { return loaded.object.FaceCount / 3; }
    bool Degenerate(const nebula::Vec3w& f) const { return f.x == f.y || f.y == f.z || f.x == f.z; }

    Loaded loaded;
    test_support::ScratchDir scratch{"objects"};
    fs::path path;
};

TEST_P(ObjectTest, FileLayoutKeepsThePaddingOutOfSight) {
    const nebula::O3dObject& o = loaded.object;
    const forge::Mesh& m = loaded.mesh;
    EXPECT_EQ(o.LastVertex + 1, static_cast<int>(m.vertices.size()));
    EXPECT_EQ(o.FaceCount % 3, 0);
    EXPECT_EQ(Drawn(), static_cast<int>(m.faces.size()));
    EXPECT_EQ(loaded.file.size(), 4u + 6u * (o.LastVertex + 1) + 6u * (o.FaceCount - 1));
    // Raw coordinates times the scale stay in the signed 16-bit range.
    for (const forge::Vertex& v : m.vertices)
        for (int c : {v.x, v.y, v.z}) ASSERT_LT(std::abs(c * o.Scale), 32768);
    // Spare vertices: at the origin, never on a drawn face; every record
    // after the drawn ones names spares only.
    for (int s = 0; s < m.spares; ++s) EXPECT_TRUE(m.vertices[s].x == 0 && m.vertices[s].y == 0 && m.vertices[s].z == 0);
    std::vector<int> onVertex(o.LastVertex + 1, 0);
    for (int f = 0; f < o.FaceCount - 1; ++f) {
        const nebula::Vec3w& r = o.Faces[f];
        std::set<int> idx = {r.x, r.y, r.z};
        for (int i : idx) {
            ASSERT_GE(i, 0);
            ASSERT_LE(i, o.LastVertex);
            ++onVertex[i];
        }
        if (f >= Drawn()) {
            for (int i : idx) ASSERT_LT(i, m.spares) << "record " << f;
        } else if (!Degenerate(r)) {
            for (int i : idx) ASSERT_GE(i, m.spares) << "face " << f;
        }
    }
    for (int v = 0; v <= o.LastVertex; ++v) EXPECT_LE(onVertex[v], 255) << "vertex " << v;
    // Loaded (scaled) vertices lie within 128 units of the origin.
    for (int v = 0; v <= o.LastVertex; ++v) {
        const nebula::Vec3w& p = o.Vertices[v];
        EXPECT_LT(std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z), 127.5) << v;
    }
}

TEST_P(ObjectTest, FacesRunClockwiseOutwardsOnAConvexBody) {
    const nebula::O3dObject& o = loaded.object;
    for (int f = 0; f < Drawn(); ++f) {
        const nebula::Vec3w& r = o.Faces[f];
        if (Degenerate(r)) continue;
        const nebula::Vec3w a = o.Rotated[r.x], b = o.Rotated[r.y], c = o.Rotated[r.z];
        // The cross product, exactly, and as the normal code forms it in 16 bits.
        const long ux = a.x - b.x, uy = a.y - b.y, uz = a.z - b.z;
        const long vx = a.x - c.x, vy = a.y - c.y, vz = a.z - c.z;
        const long n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        for (long p : {uy * vz, uz * vy, uz * vx, ux * vz, ux * vy, uy * vx}) ASSERT_LT(std::abs(p), 32768) << f;
        for (long q : n) ASSERT_LT(std::abs(q), 32768) << f;
        const double len = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        ASSERT_GT(len, 0) << f;
        const double cx = (a.x + b.x + c.x) / 3.0, cy = (a.y + b.y + c.y) / 3.0, cz = (a.z + b.z + c.z) / 3.0;
        EXPECT_GT((n[0] * cx + n[1] * cy + n[2] * cz) / len, 0) << "face " << f << " turns inwards";
        // Nearly convex: no vertex lies more than the rounding of the raw
        // coordinates (up to 1.3 units at scale 330) outside the face's plane.
        const double plane = (n[0] * a.x + n[1] * a.y + n[2] * a.z) / len;
        for (int v = loaded.mesh.spares; v <= o.LastVertex; ++v) {
            const nebula::Vec3w& p = o.Rotated[v];
            ASSERT_LT((n[0] * p.x + n[1] * p.y + n[2] * p.z) / len - plane, 2.0) << "face " << f << " vertex " << v;
        }
        // The facing test agrees: seen from +z, an outward face runs clockwise.
        if (n[2] > 0) {
            EXPECT_GT(nebula::ScreenWinding(a.x, a.y, b.x, b.y, c.x, c.y), 0) << f;
        }
    }
}

TEST_P(ObjectTest, EveryPoseOfTheSceneStaysInsideTheLimits) {
    nebula::O3dObject& o = loaded.object;
    const Motion& m = kMotion[GetParam()];
    int worstLeft = 1000, worstRight = -1000, worstEdge = 0, worstTexEdge = 0;
    for (int t = 0; t < 628; ++t) {
        o.AngleX = static_cast<int16_t>(m.ax * t % 628);
        o.AngleY = static_cast<int16_t>(m.ay * t % 628);
        o.AngleZ = static_cast<int16_t>(m.az * t % 628);
        nebula::RotateVertices(o);
        nebula::RotateNormals(o);
        for (int f = 0; f < Drawn(); ++f) {
            const nebula::Vec3w& r = o.Faces[f];
            const int idx[3] = {r.x, r.y, r.z};
            for (int k = 0; k < 3; ++k) {
                const nebula::Vec3w& p = o.Rotated[idx[k]];
                const nebula::Vec3w& q = o.Rotated[idx[(k + 1) % 3]];
                const nebula::Vec3w& tp = o.EnvCoords[idx[k]];
                const nebula::Vec3w& tq = o.EnvCoords[idx[(k + 1) % 3]];
                worstLeft = std::min(worstLeft, m.minX + p.x);
                worstRight = std::max(worstRight, m.maxX + p.x);
                worstEdge = std::max({worstEdge, std::abs(p.x - q.x), std::abs(p.y - q.y)});
                worstTexEdge = std::max({worstTexEdge, std::abs(tp.x - tq.x), std::abs(tp.y - tq.y)});
            }
        }
    }
    EXPECT_GE(worstLeft, 0);
    EXPECT_LE(worstRight, 319);
    EXPECT_LE(worstEdge, 127);
    EXPECT_LE(worstTexEdge, 127);
}

INSTANTIATE_TEST_SUITE_P(Objects, ObjectTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "object" + std::to_string(i.param + 1); });

TEST(CheckerBall, NeighbouringQuadsTakeTheOtherTexture) {
    // The renderer gives record r the first texture when ((r + 1) div 2) is
    // even: record 0 alone, then pairs. Faces that share an edge but not a
    // pair must differ.
    const forge::Mesh m = forge::BuildObject(2);
    ASSERT_TRUE(m.faces[0].a == m.faces[0].b && m.faces[0].b == m.faces[0].c);
    ASSERT_EQ(m.faces.size() % 2, 1u);
    auto texture = [](size_t r) { return ((r + 1) / 2) % 2; };
    auto pair = [](size_t r) { return (r + 1) / 2; };
    std::map<std::pair<int, int>, std::vector<size_t>> edges;
    for (size_t r = 1; r < m.faces.size(); ++r) {
        const int v[3] = {m.faces[r].a, m.faces[r].b, m.faces[r].c};
        for (int k = 0; k < 3; ++k)
            edges[{std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3])}].push_back(r);
    }
    int borders = 0;
    for (const auto& [edge, faces] : edges) {
        ASSERT_EQ(faces.size(), 2u) << "an edge of the closed ball has two faces";
        if (pair(faces[0]) == pair(faces[1])) continue;
        EXPECT_NE(texture(faces[0]), texture(faces[1])) << "records " << faces[0] << " and " << faces[1];
        ++borders;
    }
    EXPECT_GT(borders, 100);
}

}  // namespace
