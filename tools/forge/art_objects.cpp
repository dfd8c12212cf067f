// art_objects.cpp -- the three solid objects of the object scene.
//
// Object 1 is a chrome cube with rounded edges, built up face by face as the
// scene begins (its faces are ordered by a sweep across it). Object 2 is a
// large cut gem whose flat facets each catch one colour of the environment
// map. Object 3 is a ball of latitude and longitude quads that the renderer
// textures alternately from the plain and the gold-tinted texture, in a
// checker pattern.
//
// All three are convex, since the renderer does not sort faces by depth.
// Faces run clockwise on the screen when they face the viewer (+z), i.e.
// (A - B) x (A - C) points outwards. Sizes are set in screen pixels after
// the load-time scale so that every rotation stays inside the columns the
// scene allows; raw coordinates are the pixels times 256 / scale.
//
// File layout: vertices 0 .. spares-1 lie at the origin and no drawn face
// uses them. FaceCount is three times the number of drawn faces; the loader
// reads FaceCount - 1 records, the renderer draws the first FaceCount div 3,
// and the records after the drawn ones name a spare vertex three times, so
// they add nothing to any real vertex's normal. Each spare carries at most
// 255 such records (the normal computation counts faces per vertex in 8 bits).
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "forge/art.h"

namespace forge {

namespace {

struct V3 {
    double x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(V3 a) { return std::sqrt(Dot(a, a)); }
V3 Normalised(V3 a) { return a * (1.0 / Length(a)); }

// A mesh in pixel units, before it is turned into raw file coordinates.
struct Build {
    std::vector<V3> points;
    std::vector<std::tuple<int, int, int>> faces;
    std::map<std::tuple<long, long, long>, int> shared;  // for points that faces share

    int Point(V3 p) {
        points.push_back(p);
        return static_cast<int>(points.size()) - 1;
    }
    // The same position always gives the same point.
    int SharedPoint(V3 p) {
        auto key = std::make_tuple(std::lround(p.x * 4096), std::lround(p.y * 4096), std::lround(p.z * 4096));
        auto it = shared.find(key);
        if (it != shared.end()) return it->second;
        int i = Point(p);
        shared[key] = i;
        return i;
    }
    // Adds a triangle, turned so that it faces away from the origin.
    void Triangle(int a, int b, int c) {
        V3 n = Cross(points[a] - points[b], points[a] - points[c]);
        V3 centre = (points[a] + points[b] + points[c]) * (1.0 / 3.0);
        if (Dot(n, centre) < 0) std::swap(b, c);
        faces.emplace_back(a, b, c);
    }
    void Quad(int a, int b, int c, int d) {  // a b c d around the quad
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Turns pixel coordinates into raw ones; `extraSpares` drawn-face slots
// that name vertex 0 already (a degenerate first record).
Mesh Finish(const Build& b, int16_t scale, int degenerateRecords) {
    Mesh m;
    const int drawn = static_cast<int>(b.faces.size()) + degenerateRecords;
    const int padding = 3 * drawn - 1 - drawn;
    const int onSpares = padding + degenerateRecords;
    m.spares = std::max(1, (onSpares + 254) / 255);
    for (int s = 0; s < m.spares; ++s) m.vertices.push_back({0, 0, 0});
    const double toRaw = 256.0 / scale;
    for (const V3& p : b.points) {
        m.vertices.push_back({static_cast<int16_t>(std::lround(p.x * toRaw)),
                              static_cast<int16_t>(std::lround(p.y * toRaw)),
                              static_cast<int16_t>(std::lround(p.z * toRaw))});
    }
    for (int d = 0; d < degenerateRecords; ++d) m.faces.push_back({0, 0, 0});
    const uint16_t base = static_cast<uint16_t>(m.spares);
    for (const auto& [a, c1, c2] : b.faces) {
        m.faces.push_back({static_cast<uint16_t>(a + base), static_cast<uint16_t>(c1 + base),
                           static_cast<uint16_t>(c2 + base)});
    }
    return m;
}

// ---- object 1: a cube with rounded edges ----------------------------------

Mesh RoundedCube() {
    // Inner cube half-size a, bevel radius 1 - a; grid lines per face at the
    // flat part's edges and at 22.5 degrees round each bevel.
    const double a = 0.6, r = 1.0 - a;
    const double g[] = {-1.0, -(a + r * std::tan(M_PI / 8)), -a, a, a + r * std::tan(M_PI / 8), 1.0};
    const int n = 6;
    const double corner = a * std::sqrt(3.0) + r;  // distance of a rounded corner
    const double size = 65.0 / corner;             // pixels per unit
    auto place = [&](V3 p) {
        V3 core = {std::clamp(p.x, -a, a), std::clamp(p.y, -a, a), std::clamp(p.z, -a, a)};
        V3 d = p - core;
        return (core + Normalised(d) * r) * size;
    };
    Build b;
    struct Tri {
        std::tuple<int, int, int> f;
        double key;
    };
    // Each face of the cube: axis k, side s.
    for (int k = 0; k < 3; ++k) {
        for (int s = -1; s <= 1; s += 2) {
            int id[n][n];
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    double c[3];
                    c[k] = s;
                    c[(k + 1) % 3] = g[i];
                    c[(k + 2) % 3] = g[j];
                    id[i][j] = b.SharedPoint(place({c[0], c[1], c[2]}));
                }
            }
            for (int i = 0; i + 1 < n; ++i) {
                for (int j = 0; j + 1 < n; ++j) {
                    // Diagonals run towards the face's centre so that the
                    // rounded corners are symmetric.
                    const bool flip = (i < n / 2 - 1) != (j < n / 2 - 1);
                    if (flip) {
                        b.Triangle(id[i][j], id[i + 1][j], id[i][j + 1]);
                        b.Triangle(id[i + 1][j], id[i + 1][j + 1], id[i][j + 1]);
                    } else {
                        b.Triangle(id[i][j], id[i + 1][j], id[i + 1][j + 1]);
                        b.Triangle(id[i][j], id[i + 1][j + 1], id[i][j + 1]);
                    }
                }
            }
        }
    }
    // Build-up order: a sweep from one corner to the opposite one, so that
    // the cube grows out of a corner as its faces appear.
    const V3 sweep = Normalised({1.0, 1.6, 2.3});
    std::vector<Tri> order;
    for (const auto& f : b.faces) {
        const auto& [i0, i1, i2] = f;
        V3 c = (b.points[i0] + b.points[i1] + b.points[i2]) * (1.0 / 3.0);
        order.push_back({f, Dot(c, sweep)});
    }
    std::stable_sort(order.begin(), order.end(), [](const Tri& p, const Tri& q) { return p.key < q.key; });
    for (size_t i = 0; i < order.size(); ++i) b.faces[i] = order[i].f;
    return Finish(b, nebula::kObjectFiles[0].scale, 0);
}

// ---- object 2: a cut gem -----------------------------------------------------

Mesh Gem() {
    const double radius = 100.0;  // girdle radius in pixels
    auto ring = [&](double r, double h, int count, double phase, int k) {
        double t = 2.0 * M_PI * (k + phase) / count;
        return V3{std::cos(t) * r * radius, h * radius, std::sin(t) * r * radius};
    };
    // Heights: y grows downwards on the screen; the table is at -y.
    const double tableH = -0.36, girdleUp = -0.035, girdleDown = 0.035, lowerH = 0.46, culetH = 0.80;
    const double tableR = 0.56, lowerR = 0.5;
    auto T = [&](int k) { return ring(tableR, tableH, 8, 0.0, ((k % 8) + 8) % 8); };
    auto Gu = [&](int m) { return ring(1.0, girdleUp, 16, 0.0, ((m % 16) + 16) % 16); };
    auto Gd = [&](int m) { return ring(1.0, girdleDown, 16, 0.0, ((m % 16) + 16) % 16); };
    auto L = [&](int k) { return ring(lowerR, lowerH, 8, 0.0, ((k % 8) + 8) % 8); };
    Build b;
    // Each flat facet has its own corners, so that its three corner normals
    // are its own normal and the facet shows one colour of the map.
    // The corners are added last first, one statement each: the order of a
    // call's arguments is unspecified and would make the vertex order, and
    // so the file, depend on the compiler.
    auto facet = [&](V3 p, V3 q, V3 r) {
        const int ir = b.Point(r);
        const int iq = b.Point(q);
        const int ip = b.Point(p);
        b.Triangle(ip, iq, ir);
    };
    // Table: one flat octagon, its triangles sharing their corners.
    {
        int centre = b.Point({0.0, tableH * radius, 0.0});
        int t[8];
        for (int k = 0; k < 8; ++k) t[k] = b.Point(T(k));
        for (int k = 0; k < 8; ++k) b.Triangle(centre, t[k], t[(k + 1) % 8]);
    }
    for (int k = 0; k < 8; ++k) {
        facet(T(k), T(k + 1), Gu(2 * k + 1));      // star facet
        facet(T(k), Gu(2 * k), Gu(2 * k + 1));      // upper girdle facets
        facet(T(k), Gu(2 * k - 1), Gu(2 * k));
    }
    for (int m = 0; m < 16; ++m) {  // the girdle band: sixteen narrow flat quads
        int a = b.Point(Gu(m)), c = b.Point(Gu(m + 1)), d = b.Point(Gd(m + 1)), e = b.Point(Gd(m));
        b.Quad(a, c, d, e);
    }
    for (int k = 0; k < 8; ++k) {
        facet(L(k), L(k + 1), Gd(2 * k + 1));      // pavilion main facets
        facet(L(k), Gd(2 * k), Gd(2 * k + 1));      // lower girdle facets
        facet(L(k), Gd(2 * k - 1), Gd(2 * k));
        facet(L(k), L(k + 1), V3{0.0, culetH * radius, 0.0});  // towards the point
    }
    return Finish(b, nebula::kObjectFiles[1].scale, 0);
}

// ---- object 3: a checkered ball -----------------------------------------------

Mesh CheckerBall() {
    const double radius = 60.0;
    const int lon = 16, lat = 8;  // longitude segments, latitude bands
    Build b;
    auto at = [&](int band, int i) {  // ring `band` 0..lat (0 and lat are the poles)
        double th = M_PI * band / lat, ph = 2.0 * M_PI * i / lon;
        return V3{std::sin(th) * std::cos(ph) * radius, -std::cos(th) * radius, std::sin(th) * std::sin(ph) * radius};
    };
    std::map<std::pair<int, int>, int> ids;
    auto id = [&](int band, int i) {
        if (band == 0) i = 0;
        if (band == lat) i = 0;
        i %= lon;
        auto key = std::make_pair(band, i);
        auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        int p = b.Point(at(band, i));
        ids[key] = p;
        return p;
    };
    // Quads (as two triangles each) of the two colours of the checker.
    std::vector<std::vector<std::tuple<int, int, int>>> quads[2];
    auto addQuad = [&](int colour, std::vector<std::tuple<int, int, int>> tris) {
        quads[colour].push_back(std::move(tris));
    };
    auto outward = [&](int p, int q, int r) {
        V3 n = Cross(b.points[p] - b.points[q], b.points[p] - b.points[r]);
        V3 c = (b.points[p] + b.points[q] + b.points[r]) * (1.0 / 3.0);
        if (Dot(n, c) < 0) std::swap(q, r);
        return std::make_tuple(p, q, r);
    };
    for (int band = 0; band < lat; ++band) {
        if (band == 0 || band == lat - 1) {
            // A polar cap: its triangles alternate in colour round the pole,
            // continuing the checker; two triangles of one colour, two
            // longitudes apart, share a pair of records.
            const int pole = band == 0 ? id(0, 0) : id(lat, 0);
            const int ring = band == 0 ? 1 : lat - 1;
            auto tri = [&](int i) {
                const int next = id(ring, i + 1);  // made first, in its own statement (see facet)
                const int here = id(ring, i);
                return outward(pole, here, next);
            };
            for (int i = 0; i < lon; i += 4) {
                for (int first : {i, i + 1}) addQuad((first + band) % 2, {tri(first), tri(first + 2)});
            }
            continue;
        }
        for (int i = 0; i < lon; ++i) {
            int p = id(band, i), q = id(band, i + 1), r = id(band + 1, i + 1), s = id(band + 1, i);
            addQuad((i + band) % 2, {outward(p, q, r), outward(p, r, s)});
        }
    }
    // Record 0 stays a degenerate face; then quad k fills records 2k+1 and
    // 2k+2, which the renderer textures from the tinted page for even k and
    // from the plain one for odd k. Colour 1 (gold) goes to even k.
    const size_t pairs = std::min(quads[0].size(), quads[1].size());
    for (size_t k = 0; k < pairs; ++k) {
        for (int colour : {1, 0}) {
            for (const auto& t : quads[colour][k]) b.faces.push_back(t);
        }
    }
    return Finish(b, nebula::kObjectFiles[2].scale, 1);
}

void PutWord(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The padding record k (0-based, after the drawn faces).
Face O3dPaddingRecord(const Mesh& mesh, int k) {
    // Spare s carries 255 records in all; vertex 0 already has any
    // degenerate drawn records.
    int already = 0;
    for (const Face& f : mesh.faces) already += (f.a == 0 && f.b == 0 && f.c == 0) ? 1 : 0;
    const int slot = k + already;
    const uint16_t s = static_cast<uint16_t>(std::min(slot / 255, mesh.spares - 1));
    return {s, s, s};
}

}  // namespace

Mesh BuildObject(int which) {
    switch (which) {
        case 0: return RoundedCube();
        case 1: return Gem();
        default: return CheckerBall();
    }
}

int O3dFaceCount(const Mesh& mesh) { return 3 * static_cast<int>(mesh.faces.size()); }

std::vector<uint8_t> EncodeO3d(const Mesh& mesh) {
    std::vector<uint8_t> out;
    const int faceCount = O3dFaceCount(mesh);
    PutWord(out, static_cast<int>(mesh.vertices.size()) - 1);
    PutWord(out, faceCount);
    for (const Vertex& v : mesh.vertices) {
        PutWord(out, v.x);
        PutWord(out, v.y);
        PutWord(out, v.z);
    }
    for (const Face& f : mesh.faces) {
        PutWord(out, f.a);
        PutWord(out, f.b);
        PutWord(out, f.c);
    }
    const int padding = faceCount - 1 - static_cast<int>(mesh.faces.size());
    for (int k = 0; k < padding; ++k) {
        Face f = O3dPaddingRecord(mesh, k);
        PutWord(out, f.a);
        PutWord(out, f.b);
        PutWord(out, f.c);
    }
    return out;
}

}  // namespace forge
