// Headless pictures: what a reviewer and CI see of the game.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <set>

#include "support/RunGame.h"

namespace gc::test {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::array<int, 3> At(int x, int y) const {  // top-left origin
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

Picture Shoot(const std::vector<std::string>& extra) {
    std::string dir = TempDir("gatecrash-shot");
    std::vector<std::string> args = {"--headless", "--data-dir", dir, "--screenshot", dir + "/shot.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load((dir + "/shot.png").c_str(), &p.w, &p.h, &n, 4);
    if (data) {
        p.rgba.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
        stbi_image_free(data);
    }
    return p;
}

bool Near(std::array<int, 3> c, std::array<int, 3> want, int tolerance = 12) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(c[i] - want[i]) > tolerance) return false;
    return true;
}

TEST(Screenshot, TheShowcaseHasTheWindowSizeAndKnownColoursWhereKnownThingsStand) {
    Picture p = Shoot({"--scene", "2", "--frames", "10", "--width", "540", "--height", "960"});
    ASSERT_EQ(p.w, 540);
    ASSERT_EQ(p.h, 960);
    // The white panel's centre (canvas 0, -330 from the middle): the panel colour #ffffff at 93 %.
    EXPECT_TRUE(Near(p.At(270, 480 + 165), {247, 248, 250}, 16));
    // The orange play button, inside the panel on the right.
    EXPECT_TRUE(Near(p.At(370, 690), {255, 152, 0}, 24));
    // The sky gradient shows in the bottom corner, below the floor.
    std::array<int, 3> corner = p.At(4, 955);
    EXPECT_GT(corner[2], corner[0]);  // blue-ish
    // The panel's title text covers pixels that are not the panel's white.
    int dark = 0;
    for (int x = 100; x < 440; ++x)
        for (int y = 560; y < 595; ++y)
            if (p.At(x, y)[0] < 120) ++dark;
    EXPECT_GT(dark, 200);
}

TEST(Screenshot, TheGameSceneScalesToAnotherWindowSize) {
    Picture p = Shoot({"--scene", "1", "--frames", "20", "--width", "720", "--height", "1280", "--set", "levelCount=int:2"});
    ASSERT_EQ(p.w, 720);
    ASSERT_EQ(p.h, 1280);
    // Not blank: many different colours.
    std::set<std::array<int, 3>> colours;
    for (int y = 0; y < p.h; y += 16)
        for (int x = 0; x < p.w; x += 16) colours.insert(p.At(x, y));
    EXPECT_GT(colours.size(), 50u);
}

// Another shape keeps the portrait picture: plain bars beside or above it, the game between.
TEST(Screenshot, AnyWindowShapeLetterboxesThePortraitPicture) {
    const std::array<int, 3> bar = {11, 16, 32};
    Picture wide = Shoot({"--scene", "1", "--frames", "20", "--width", "960", "--height", "540", "--level", "2"});
    ASSERT_EQ(wide.w, 960);
    ASSERT_EQ(wide.h, 540);
    const int pictureWidth = 304;  // 540 x 9 / 16, even
    const int left = (960 - pictureWidth) / 2;
    for (int y : {5, 270, 535}) {
        EXPECT_EQ(wide.At(left - 2, y), bar) << y;
        EXPECT_EQ(wide.At(960 - left + 1, y), bar) << y;
        EXPECT_NE(wide.At(480, y), bar) << y;
    }
    Picture tall = Shoot({"--scene", "1", "--frames", "20", "--width", "540", "--height", "1200", "--level", "2"});
    ASSERT_EQ(tall.h, 1200);
    EXPECT_EQ(tall.At(270, 5), bar);
    EXPECT_EQ(tall.At(270, 1194), bar);
    EXPECT_NE(tall.At(270, 600), bar);
}

}  // namespace
}  // namespace gc::test
