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
    {40, 200, 2}, {60, 300, 3}, {80, 400, 4}, {43, 216, 2}, {58, 219, 2}, {87, 329, 0}, {116, 438, 0},
};

// The frame's scale of the design: its own size up to under 1.5 times it.
float design_scale(const Frame& f) {
    float sx = float(f.width) / kSideWidth, sy = float(f.height) / kSideHeight;
    float scale = sx < sy ? sx : sy;
    return scale >= 1 && scale < 1.5f ? 1 : scale;
}

// Where the design's origin falls in the frame, in whole pixels.
int left_of(const Frame& f) { return int((f.width - kSideWidth * design_scale(f)) / 2); }
int top_of(const Frame& f) { return int((f.height - kSideHeight * design_scale(f)) / 2); }

// One of the design's own colours, not a blend of two: the gradient and the
// black shadow have no red or green, the rest are white, silver and the mark.
bool design_colour(std::uint32_t p) {
    std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
    return (r == 0 && g == 0) || p == 0xFFFFFFu || p == 0xC0C0C0u || p == kLime;
}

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
        float scale = design_scale(f);
        int lime = 0;
        for (std::uint32_t p : d.pixels) lime += p == kLime;
        float side = kSideMarkW * scale;
        EXPECT_GE(lime, int((side - 2) * (side - 2)));
        EXPECT_LE(lime, int((side + 1) * (side + 1)));
        if (f.scale_x2 == 2 || f.scale_x2 == 4) {
            int s = f.scale_x2 / 2, x0 = left_of(f), y0 = top_of(f);
            EXPECT_EQ(lime, kSideMarkW * kSideMarkH * s * s) << "whole pixels only";
            EXPECT_EQ(d.at(x0 + kSideMarkX * s, y0 + kSideMarkY * s), kLime);
            EXPECT_EQ(d.at(x0 + kSideMarkX * s - 1, y0 + kSideMarkY * s), 0xFFFFFFu) << "white frame";
            EXPECT_EQ(d.at(x0 + (kSideMarkX + kSideMarkW) * s - 1, y0 + (kSideMarkY + kSideMarkH) * s - 1),
                      kLime);
        }
    }
}

// At 100 % the frame is a little larger than the design: drawn at its own
// size, every pixel is one of its colours, the "Z" included, as sharp as the
// template's bitmap.
TEST(SidePicture, AFrameUnderOneAndAHalfDesignsShowsItsOwnPixels) {
    for (const Frame& f : kFrames) {
        if (design_scale(f) != 1) continue;
        SCOPED_TRACE(std::to_string(f.width) + " x " + std::to_string(f.height));
        Drawn d = draw(f.width, f.height, SideFamily::setup);
        int blended = 0;
        for (std::uint32_t p : d.pixels) blended += !design_colour(p);
        EXPECT_EQ(blended, 0);
        // The "Z"'s top bar: white from design column 8 on, at its own size.
        int x0 = left_of(f), y0 = top_of(f);
        EXPECT_EQ(d.at(x0 + 8, y0 + 14), 0xFFFFFFu);
        EXPECT_NE(d.at(x0 + 7, y0 + 14), 0xFFFFFFu);
    }
}

TEST(SidePicture, FamiliesDifferInTheMarkBlockAlone) {
    for (const Frame& f : kFrames) {
        SCOPED_TRACE(std::to_string(f.width) + " x " + std::to_string(f.height));
        Drawn setup = draw(f.width, f.height, SideFamily::setup);
        Drawn uninstall = draw(f.width, f.height, SideFamily::uninstall);
        float scale = design_scale(f);
        int left = left_of(f), top = top_of(f);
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
