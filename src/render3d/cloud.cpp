// cloud.cpp -- the morphing point cloud.
//
// A cloud of 51 points flows from one stored shape into the next while it
// spins in the screen plane. Each frame blends two shapes of the bank into
// slot 0, rotates the points with 32-bit tables of amplitude 64, projects
// them in perspective, sorts them far to near and draws each as a square
// sprite sampled from the middle of a sprite page, larger the nearer it is.
#include "render3d/cloud.h"

#include <cmath>

#include "gfx/arith.h"
#include "gfx/random.h"

namespace nebula {

Vec3w CloudBank[9][51];
const uint8_t ShapeSequence[10] = {1, 5, 6, 7, 5, 6, 1, 6, 5, 7};
Vec3w CloudPoints[51];
int16_t CloudAngles[3] = {0, 0, 0};
int32_t CloudSin[kTrigEntries];
int32_t CloudCos[kTrigEntries];
int16_t MorphClock = 0;
uint16_t MorphHold = 0;

namespace {

inline int16_t RoundTo16(long double x) {
    return static_cast<int16_t>(static_cast<int32_t>(std::nearbyint(x)));
}

// The extended values nearest 2 pi and 6 pi.
constexpr long double kTwoPi = 6.283185307179586476925286766559005768394L;
constexpr long double kSixPi = 18.849555921538759430775860299677017305182L;

}  // namespace

void BuildCloudTables() { BuildTrigTables(CloudSin, CloudCos, 64); }

void BuildCloudShapes() {
    for (int i = 0; i < 51; ++i) {
        Vec3w& p = CloudBank[1][i];
        p.x = static_cast<int16_t>(Random(250) - 120);
        p.y = static_cast<int16_t>(Random(250) - 120);
        p.z = static_cast<int16_t>(Random(250) - 120);
    }
    for (int i = 0; i < 51; ++i) {
        const long double circle = i * kTwoPi / 50.0f;
        CloudBank[5][i] = {RoundTo16(std::cos(circle) * 150.0f), RoundTo16(std::sin(circle) * 150.0f), 0};
        const long double spiral = i * kSixPi / 50.0f;
        CloudBank[6][i] = {RoundTo16((3 * i) * std::cos(spiral)), RoundTo16((3 * i) * std::sin(spiral)), 0};
        CloudBank[7][i] = {RoundTo16((2 * i) * std::cos(spiral)), RoundTo16((2 * i) * std::sin(spiral)),
                           static_cast<int16_t>(5 * i - 125)};
    }
}

void MorphShapes(uint8_t a, uint8_t b, uint8_t phase) {
    const int16_t w = static_cast<int16_t>(128 - phase);
    for (int i = 0; i < 51; ++i) {
        for (int k = 0; k < 3; ++k) {
            // 16-bit products and sum, division truncating towards zero.
            const int16_t sum =
                W16(w * Component(CloudBank[b][i], k) + phase * Component(CloudBank[a][i], k));
            Component(CloudBank[0][i], k) = static_cast<int16_t>(sum / 128);
        }
    }
}

void RotatePoint(const Vec3w& source, const int16_t angles[3], Vec3w& destination) {
    const int32_t sA = CloudSin[angles[0]], cA = CloudCos[angles[0]];
    const int32_t sB = CloudSin[angles[1]], cB = CloudCos[angles[1]];
    const int32_t sG = CloudSin[angles[2]], cG = CloudCos[angles[2]];
    const int32_t x = source.x, y = source.y, z = source.z;
    const int32_t t1 = (sB * sG) / 64;
    const int32_t t2 = cA * cG;
    const int32_t qx = (x * (t1 * sA + t2) + y * (cB * sG) + z * (t1 * cA - cG * sA)) / 4096;
    const int32_t qy =
        (x * ((cG * sA * sB) / 64 - cA * sG) + y * (cB * cG) + z * ((t2 * sB) / 64 + sA * sG)) / 4096;
    const int32_t qz = (x * (cB * sA)) / 4096 + (y * -sB) / 64 + (z * (cA * cB)) / 4096;
    destination = {W16(qx), W16(qy), W16(qz)};
}

void SwapPoints(Vec3w& p, Vec3w& q) {
    const Vec3w t = p;
    p = q;
    q = t;
}

void DrawCloudPoint(const Vec3w& point, Page sprites, Page target) {
    int d = point.z + 100;
    if (d > 200) d = 200;
    const int c = static_cast<int>(std::lrint(static_cast<long double>(d) / 250.0f * 20.0f));
    const int s = 21 - c;  // sampling step, at least 5 since d is at most 200
    const int r = 100 / s - 1;
    if (r < 0) return;

    // Per sprite column: the target column (or -1 when clipped) and the
    // texel column of the sprite page, worked out once for the whole sprite.
    int column[39], texelColumn[39];
    const int size = 2 * r + 1;
    for (int k = -r; k <= r; ++k) {
        const int x = point.x + k + r + 1;
        column[k + r] = (x >= 2 && x <= 319) ? x : -1;
        texelColumn[k + r] = 160 + k * s;
    }
    for (int j = -r; j <= r; ++j) {
        const int y = point.y + j;
        if (y <= 0 || y >= 200) continue;
        uint8_t* row = target + y * 320;
        const uint8_t* texels = sprites + (100 + j * s) * 320;
        for (int k = 0; k < size; ++k) {
            const uint8_t texel = texels[texelColumn[k]];
            if (texel != 0 && column[k] >= 0) row[column[k]] = texel;
        }
    }
}

void CloudStep(int32_t tick) {
    MorphClock = W16(tick >> 1);
    // The sequence position is read from the clock as an unsigned 16-bit
    // value, which for the scene's clocks (below 32768) is the signed one and
    // keeps the index inside the sequence if the clock ever wraps.
    if (static_cast<uint16_t>(MorphClock) % 128 == 0 && MorphHold < 100) {
        MorphHold = static_cast<uint16_t>(MorphHold + 1);
    } else {
        MorphHold = 0;
        MorphClock = W16(MorphClock + 4);
    }
    const uint16_t clock = static_cast<uint16_t>(MorphClock);
    const int k = clock / 128;
    MorphShapes(ShapeSequence[(k + 1) % 10], ShapeSequence[k % 10], static_cast<uint8_t>(clock % 128));

    CloudAngles[2] = static_cast<int16_t>(CloudAngles[2] + 6);
    for (int16_t& angle : CloudAngles) {
        angle = static_cast<int16_t>(angle % 628);
        if (angle < 0) angle = static_cast<int16_t>(angle + 628);
    }

    for (int i = 0; i < 51; ++i) RotatePoint(CloudBank[0][i], CloudAngles, CloudPoints[i]);

    for (Vec3w& p : CloudPoints) {
        // A point at depth 200 (the eye) would divide by zero; it is left
        // where the rotation put it. The shapes keep z within -125..129, so
        // the demo never meets one.
        const int16_t depth = W16(200 - p.z);
        if (depth != 0) {
            p.x = static_cast<int16_t>(W16(p.x * 89) / depth);
            p.y = static_cast<int16_t>(W16(p.y * 89) / depth);
        }
        p.x = W16(p.x + 160);
        p.y = W16(p.y + 100);
    }

    for (int i = 0; i <= 49; ++i)
        for (int j = i; j <= 50; ++j)
            if (CloudPoints[j].z < CloudPoints[i].z) SwapPoints(CloudPoints[i], CloudPoints[j]);
}

void DrawCloud(const Vec3w (&points)[51], Page sprites, Page target) {
    for (const Vec3w& p : points) DrawCloudPoint(p, sprites, target);
}

void CloudFrame(int32_t tick, Page sprites, Page target) {
    CloudStep(tick);
    DrawCloud(CloudPoints, sprites, target);
}

}  // namespace nebula
