// The side picture of the message dialogs, drawn for the size of its frame:
// at every display scale it fills the frame with edges as sharp as the
// display's own pixels. It is the design of bitmaps 102 and 103 (drawn by
// scripts/make_resources.py) at any size: a gradient from blue through navy
// to black, a white "Z" with a shadow, three silver lines and the mark
// block, lime for the setup family and red for the uninstall family.
#pragma once

#include <cstdint>
#include <span>

namespace setup {

enum class SideFamily { setup, uninstall };

// Fills `pixels` (width × height, top row first, 0x00RRGGBB as a 32-bit
// DIB holds them). The 40 × 200 design is scaled by the larger factor that
// fits, or kept at its own size where that factor is from 1 to under 1.5,
// and centred at whole pixels; the gradient fills the rest. Does nothing when the
// buffer is smaller than width × height.
void draw_side_picture(std::span<std::uint32_t> pixels, int width, int height, SideFamily family);

}  // namespace setup
