// The program's icon: transparent corners, an opaque square, the white
// letter in the middle, and the same picture at every size.
#include <gtest/gtest.h>

#include "art/icon.h"

using namespace nebula;

namespace {

struct Pixel {
    int r, g, b, a;
};

Pixel At(const std::vector<uint8_t>& rgba, int size, double u, double v) {
    const int x = static_cast<int>(u * size), y = static_cast<int>(v * size);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(Icon, RoundedSquareWithTheLetterAtEverySize) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> icon = DrawIcon(size);
        ASSERT_EQ(icon.size(), static_cast<size_t>(size) * size * 4);
        EXPECT_EQ(At(icon, size, 0.0, 0.0).a, 0) << "corner";
        EXPECT_EQ(At(icon, size, 0.99, 0.99).a, 0) << "corner";
        // The stem of the T at the middle, white and opaque.
        const Pixel stem = At(icon, size, 0.5, 0.6);
        EXPECT_EQ(stem.a, 255);
        EXPECT_GT(std::min({stem.r, stem.g, stem.b}), 200);
        // The square beside it, opaque.
        EXPECT_EQ(At(icon, size, 0.12, 0.5).a, 255);
    }
    EXPECT_TRUE(DrawIcon(4).empty());
}

}  // namespace
