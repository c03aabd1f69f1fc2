#include "ui/side_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "resources/resource_ids.h"

namespace setup {
namespace {

constexpr std::uint32_t kLime = 0x00FF00, kRed = 0xFF0000;

struct Drawn {
    int width, height;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
};

Drawn draw(int width, int height, SideFamily family) {
    Drawn d{width, height, std::vector<std::uint32_t>(std::size_t(width * height), 0xDEADBEEF)};
    draw_side_picture(d.pixels, width, height, family);
    return d;
}

// Frames of the message dialogs at 100, 150 and 200 % (the design's own
// size and its whole multiples), and frames wider than the design, as a
// dialog font with wider letters makes them.
struct Frame {
    int width, height;
    int scale_x2;  // the design's scale in halves, where it is a whole or half one
};
constexpr Frame kFrames[] = {
    {40, 200, 2}, {60, 300, 3}, {80, 400, 4}, {58, 219, 0}, {87, 329, 0}, {116, 438, 0},
};

TEST(SidePicture, FillsEveryPixelOfItsFrame) {
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(std::to_string(f.width) + " x " + std::to_string(f.height));
        Drawn d = draw(f.width, f.height, SideFamily::setup);
        for (std::uint32_t p : d.pixels) ASSERT_EQ(p >> 24, 0u) << "every pixel drawn, opaque";
        // The gradient runs from blue at the top to black at the bottom.
        EXPECT_EQ(d.at(0, 0), 0x0000FFu);
        EXPECT_EQ(d.at(f.width - 1, f.height - 1), 0x000000u);
    }
}

TEST(SidePicture, MarkBlockScalesWithTheFrameAndIsSharpAtWholeScales) {
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(std::to_string(f.width) + " x " + std::to_string(f.height));
        Drawn d = draw(f.width, f.height, SideFamily::setup);
        float sx = float(f.width) / kSideWidth, sy = float(f.height) / kSideHeight;
        float scale = sx < sy ? sx : sy;
        int lime = 0;
        for (std::uint32_t p : d.pixels) lime += p == kLime;
        float side = kSideMarkW * scale;
        EXPECT_GE(lime, int((side - 2) * (side - 2)));
        EXPECT_LE(lime, int((side + 1) * (side + 1)));
        if (f.scale_x2 == 2 || f.scale_x2 == 4) {
            int s = f.scale_x2 / 2;
            EXPECT_EQ(lime, kSideMarkW * kSideMarkH * s * s) << "whole pixels only";
            EXPECT_EQ(d.at(kSideMarkX * s, kSideMarkY * s), kLime);
            EXPECT_EQ(d.at(kSideMarkX * s - 1, kSideMarkY * s), 0xFFFFFFu) << "white frame";
            EXPECT_EQ(d.at((kSideMarkX + kSideMarkW) * s - 1, (kSideMarkY + kSideMarkH) * s - 1), kLime);
        }
    }
}

TEST(SidePicture, FamiliesDifferInTheMarkBlockAlone) {
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(std::to_string(f.width) + " x " + std::to_string(f.height));
        Drawn setup = draw(f.width, f.height, SideFamily::setup);
        Drawn uninstall = draw(f.width, f.height, SideFamily::uninstall);
        float sx = float(f.width) / kSideWidth, sy = float(f.height) / kSideHeight;
        float scale = sx < sy ? sx : sy;
        int left = int((f.width - kSideWidth * scale) / 2), top = int((f.height - kSideHeight * scale) / 2);
        // The block's pixels, with those its edge shares with the white frame.
        auto near_block = [&](int x, int y) {
            return x >= left + int(kSideMarkX * scale) - 1 && x <= left + int((kSideMarkX + kSideMarkW) * scale) + 1 &&
                   y >= top + int(kSideMarkY * scale) - 1 && y <= top + int((kSideMarkY + kSideMarkH) * scale) + 1;
        };
        int differ = 0, lime_in_uninstall = 0, red_in_setup = 0;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                std::uint32_t a = setup.at(x, y), b = uninstall.at(x, y);
                lime_in_uninstall += b == kLime;
                red_in_setup += a == kRed;
                if (a == b) continue;
                ++differ;
                EXPECT_TRUE(near_block(x, y)) << x << ", " << y;
                // Lime in the one, red in the other, or a blend with the frame.
                EXPECT_GT((a >> 8) & 0xFF, (a >> 16) & 0xFF) << x << ", " << y;
                EXPECT_GT((b >> 16) & 0xFF, (b >> 8) & 0xFF) << x << ", " << y;
            }
        }
        float side = kSideMarkW * scale;
        EXPECT_GE(differ, int((side - 2) * (side - 2)));
        EXPECT_EQ(lime_in_uninstall, 0);
        EXPECT_EQ(red_in_setup, 0);
    }
}

TEST(SidePicture, LeavesABufferThatIsTooSmallAlone) {
    std::vector<std::uint32_t> pixels(40 * 199, 7);
    draw_side_picture(pixels, 40, 200, SideFamily::setup);
    for (std::uint32_t p : pixels) ASSERT_EQ(p, 7u);
    draw_side_picture(pixels, 0, 200, SideFamily::setup);
    draw_side_picture(pixels, 40, -1, SideFamily::setup);
    for (std::uint32_t p : pixels) ASSERT_EQ(p, 7u);
}

}  // namespace
}  // namespace setup
