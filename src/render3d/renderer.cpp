// renderer.cpp -- draws one environment-mapped object into a page.
//
// Each frame the object is rotated (vertices and normals, all before any
// face is drawn), projected in parallel to its screen position, and its
// faces are filled in record order; the facing test alone removes hidden
// faces, so there is no depth sort and no depth buffer. `Reveal` limits the
// faces drawn to a leading share of the records, which lets an object build
// up face by face.
#include "render3d/renderer.h"

#include <cmath>
#include <vector>

#include "render3d/raster.h"
#include "render3d/transform.h"

namespace nebula {

uint8_t RenderMode = 2;
long double Reveal = 1.0L;
Page EnvTextureA = nullptr;
Page EnvTextureB = nullptr;

long double ToReal48(long double x) {
    if (x == 0.0L || !std::isfinite(x)) return x;
    int exponent = 0;
    const long double fraction = std::frexp(x, &exponent);  // 0.5 <= |fraction| < 1
    // The 6-byte real's smallest magnitude is 2^-128 (biased exponent 1).
    if (exponent < -127) return 0.0L;
    // 40 significant bits, the hidden bit included; halves go to even.
    return std::ldexp(std::nearbyint(std::ldexp(fraction, 40)), exponent - 40);
}

int RevealedFaces(int16_t faceCount, long double reveal) {
    long double share = static_cast<long double>(faceCount / 3) * reveal;
    // A Reveal outside 0..1 must not count records that were never loaded.
    const int loaded = faceCount > 1 ? faceCount - 1 : 0;
    if (!(share > 0.0L)) return 0;
    if (share > loaded) share = loaded;
    return static_cast<int>(std::nearbyint(share));
}

void DrawO3dObject(O3dObject& object, Page target, Page texture) {
    RotateVertices(object);
    RotateNormals(object);

    // The faces that face the viewer, in record order, are listed and then
    // filled together.
    static std::vector<EnvFace> faces;
    faces.clear();
    const int count = RevealedFaces(object.FaceCount, Reveal);
    for (int i = 1; i <= count; ++i) {
        const Vec3w& face = object.Faces[i - 1];
        const Vec3w& a = object.Rotated[static_cast<uint16_t>(face.x)];
        const Vec3w& b = object.Rotated[static_cast<uint16_t>(face.y)];
        const Vec3w& c = object.Rotated[static_cast<uint16_t>(face.z)];
        const int16_t xa = static_cast<int16_t>(object.ScreenX + a.x),
                      ya = static_cast<int16_t>(object.ScreenY + a.y);
        const int16_t xb = static_cast<int16_t>(object.ScreenX + b.x),
                      yb = static_cast<int16_t>(object.ScreenY + b.y);
        const int16_t xc = static_cast<int16_t>(object.ScreenX + c.x),
                      yc = static_cast<int16_t>(object.ScreenY + c.y);
        if (ScreenWinding(xa, ya, xb, yb, xc, yc) <= 0) continue;

        Page faceTexture;
        if (RenderMode == 8)
            // Pairs of faces alternate between the two textures by record
            // number, back faces included.
            faceTexture = (i / 2) % 2 == 0 ? EnvTextureA : EnvTextureB;
        else if (RenderMode == 2)
            faceTexture = texture;
        else
            continue;
        const Vec3w& ta = object.EnvCoords[static_cast<uint16_t>(face.x)];
        const Vec3w& tb = object.EnvCoords[static_cast<uint16_t>(face.y)];
        const Vec3w& tc = object.EnvCoords[static_cast<uint16_t>(face.z)];
        faces.push_back({xa, ya, xb, yb, xc, yc, ta.x, ta.y, tb.x, tb.y, tc.x, tc.y, faceTexture});
    }
    EnvTriangles(faces.data(), static_cast<int>(faces.size()), target);
}

}  // namespace nebula
