#include "ui/side_picture.h"

#include "resources/resource_ids.h"

namespace setup {

namespace {

constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kSilver = 0xC0C0C0;
constexpr std::uint32_t kLime = 0x00FF00, kRed = 0xFF0000;

// The background at design row v: blue (0, 0, 255) at the top, navy
// (0, 0, 128) at row 95, black at the bottom row 199.
std::uint32_t gradient(float v) {
    if (v < 0) v = 0;
    if (v > 199) v = 199;
    float blue = v < 95 ? 255 - 127 * v / 95 : 128 * (199 - v) / 104;
    return std::uint32_t(blue + 0.5f);
}

bool inside(float u, float v, float x, float y, float w, float h) {
    return u >= x && u < x + w && v >= y && v < y + h;
}

// The 24 × 30 "Z" with its top-left corner at the origin.
bool z_glyph(float u, float v) {
    if (!inside(u, v, 0, 0, 24, 30)) return false;
    if (v < 4 || v >= 26) return true;
    float centre = 23 - (v - 4) * 23 / 21;
    float d = u - centre;
    return d <= 3 && d >= -3;
}

// The design's colour at a point of its 40 × 200 plane.
std::uint32_t design_at(float u, float v, std::uint32_t mark) {
    if (inside(u, v, kSideMarkX, kSideMarkY, kSideMarkW, kSideMarkH)) return mark;
    if (inside(u, v, kSideMarkX - 1, kSideMarkY - 1, kSideMarkW + 2, kSideMarkH + 2)) return kWhite;
    for (int line = 0; line < 3; ++line) {
        static constexpr float lengths[] = {24, 18, 21};
        if (inside(u, v, 8, 56 + 6 * line, lengths[line], 2)) return kSilver;
    }
    if (z_glyph(u - 8, v - 14)) return kWhite;
    if (z_glyph(u - 10, v - 16)) return kBlack;
    return gradient(v);
}

}  // namespace

void draw_side_picture(std::span<std::uint32_t> pixels, int width, int height, SideFamily family) {
    if (width <= 0 || height <= 0 || pixels.size() / std::size_t(width) < std::size_t(height))
        return;
    float sx = float(width) / kSideWidth, sy = float(height) / kSideHeight;
    float scale = sx < sy ? sx : sy;
    // A frame a little larger than the design (100 %, a wider dialog font)
    // gets the design at its own size: scaled by 1.1 its edges would blend.
    bool own_size = scale >= 1 && scale < 1.5f;
    if (own_size) scale = 1;
    // Whole-pixel offsets, so that at whole scales every edge of the design
    // falls on a pixel border.
    float left = float(int((width - kSideWidth * scale) / 2));
    float top = float(int((height - kSideHeight * scale) / 2));
    std::uint32_t mark = family == SideFamily::setup ? kLime : kRed;
    // Each pixel is the mean of 2 × 2 samples: the glyph's slanted edges stay
    // smooth, and the edges that fall on pixel borders (all of them at whole
    // scales) stay sharp. At its own size the design is its pixels, as the
    // bitmap of the template has them, with no blend at all.
    const int samples = own_size ? 1 : 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t sum[3] = {};
            for (int sample = 0; sample < samples; ++sample) {
                // At its own size each pixel is the design's at its corner,
                // as the bitmap's rows are.
                float du = samples == 1 ? 0 : 0.25f + 0.5f * float(sample & 1);
                float dv = samples == 1 ? 0 : 0.25f + 0.5f * float(sample >> 1);
                float u = (float(x) + du - left) / scale;
                float v = (float(y) + dv - top) / scale;
                std::uint32_t c = design_at(u, v, mark);
                for (int k = 0; k < 3; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
            }
            std::uint32_t c = 0;
            for (int k = 0; k < 3; ++k)
                c |= ((sum[k] + std::uint32_t(samples) / 2) / std::uint32_t(samples)) << (8 * k);
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = c;
        }
    }
}

}  // namespace setup
