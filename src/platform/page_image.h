// The visible page as RGB pixels: the runner's shots and the result card's picture.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// The visible page in the palette's colours, 640 x 350 as the adapter holds it, 3 bytes a pixel.
std::vector<uint8_t> VisiblePageRgb();
// The same page as a 4:3 monitor shows it, 640 x 480: each row is the area-weighted mix of the
// adapter rows it covers, so that no row is doubled more than another.
constexpr int kCardWidth = 640;
constexpr int kCardHeight = 480;
std::vector<uint8_t> VisiblePageRgb43();

}  // namespace platform
