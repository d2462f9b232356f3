/*
 * Paints the icon in software, back to front, into an RGBA buffer that starts out fully
 * transparent. A rounded sky gradient goes down first, boxes and discs are stacked over it, and
 * the pixels are then moved out. Each shape is reduced to an inside test that one shared fill
 * routine samples and blends, so the order of the calls decides what covers what.
 */
#include "app/WindowIcon.h"

#include <algorithm>
#include <cmath>

namespace gc {

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// assets/materials.json: VehicleBody, VehicleTrim, Cannon, Wheel; the sky of the first lane.
constexpr Rgb kBody{0xff, 0x70, 0x43}, kTrim{0x37, 0x47, 0x4f}, kCannon{0xff, 0xca, 0x28}, kWheel{0x21, 0x21, 0x21};
constexpr Rgb kSkyTop{0x5a, 0xa9, 0xf0}, kSkyBottom{0xd6, 0xef, 0xff};

class Canvas {
public:
    explicit Canvas(int size) : n_(size), px_(static_cast<size_t>(size) * size * 4, 0) {}
    // Shapes in units of 1/64 of the icon, origin top-left.
    void Box(float x0, float y0, float x1, float y1, Rgb c, float radius = 0) {
        Fill(c, [=](float x, float y) {
            // Distance beyond the rectangle shrunk by radius, zero within it, so the circle test
            // cuts only the corners. For the barrel (29, 8 to 35, 30, radius 2) the point (29.5,
            // 8.5) gives dx = dy = 1.5, and 4.5 > 4 leaves it out.
            float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
            float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= radius * radius;
        });
    }
    void Disc(float cx, float cy, float r, Rgb c) {
        Fill(c, [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
    }
    void Sky(float radius) {
        for (int j = 0; j < n_; ++j) {
            // Runs from 0 on the top row to 1 on the bottom one; the divisor needs at least two
            // rows.
            float t = static_cast<float>(j) / static_cast<float>(n_ - 1);
            Rgb c{Mix(kSkyTop.r, kSkyBottom.r, t), Mix(kSkyTop.g, kSkyBottom.g, t), Mix(kSkyTop.b, kSkyBottom.b, t)};
            // One band per pixel row: only that row's samples can be in it.
            Fill(c, [=](float x, float y) {
                float dx = std::max({radius - x, 0.0f, x - (64 - radius)});
                float dy = std::max({radius - y, 0.0f, y - (64 - radius)});
                return dx * dx + dy * dy <= radius * radius;
            }, j, j + 1);
        }
    }
    std::vector<uint8_t> Take() { return std::move(px_); }

private:
    static uint8_t Mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(a + (b - a) * t); }
    // Pixel rows [rowBegin, rowEnd), all by default.
    template <class Inside>
    void Fill(Rgb c, Inside inside, int rowBegin = 0, int rowEnd = -1) {
        // 4 x 4 samples a pixel: soft edges at every size.
        const float unit = 64.0f / static_cast<float>(n_);
        for (int j = rowBegin; j < (rowEnd < 0 ? n_ : rowEnd); ++j)
            for (int i = 0; i < n_; ++i) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside((static_cast<float>(i) + (sx + 0.5f) / 4) * unit,
                                       (static_cast<float>(j) + (sy + 0.5f) / 4) * unit);
                if (!hits) continue;
                // Coverage: 8 of 16 samples give 0.5, which moves the colour halfway to c and
                // lifts an alpha of 0 to 127.
                float a = hits / 16.0f;
                uint8_t* p = &px_[(static_cast<size_t>(j) * n_ + i) * 4];
                p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
                p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
                p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
                p[3] = static_cast<uint8_t>(std::min(255.0f, p[3] + (255 - p[3]) * a));
            }
    }
    int n_;
    std::vector<uint8_t> px_;
};

}  // namespace

std::vector<uint8_t> DrawWindowIcon(int size) {
    // A size below 8 is raised to 8, and the result then holds 8 x 8 pixels.
    Canvas c(std::max(size, 8));
    c.Sky(12);
    c.Box(29, 8, 35, 30, kTrim, 2);     // barrel
    c.Box(27, 6, 37, 10, kCannon, 2);   // muzzle
    c.Disc(32, 33, 8, kCannon);         // turret
    c.Box(5, 44, 15, 60, kWheel, 3);    // wheels
    c.Box(49, 44, 59, 60, kWheel, 3);
    // Hides the lower part of the turret; the body, drawn next, hides the cabin's foot and the
    // wheels' inner edges.
    c.Box(20, 32, 44, 40, kTrim, 2);    // cabin
    c.Box(11, 38, 53, 56, kBody, 4);    // body
    c.Box(16, 42, 21, 52, kCannon, 1);  // stripes
    c.Box(43, 42, 48, 52, kCannon, 1);
    return c.Take();
}

}  // namespace gc
