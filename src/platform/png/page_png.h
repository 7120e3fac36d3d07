// PNG files of the screen: the runner's shots and the result card's picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// 8-bit RGB rows, top first, width * height * 3 bytes. False when the file cannot be written.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

// The visible page in the palette's colours, 640 x 350 as the adapter holds it.
std::vector<uint8_t> VisiblePageRgb();
// The same page as a 4:3 monitor shows it, 640 x 480: each row is the area-weighted mix of the
// adapter rows it covers, so that no row is doubled more than another.
constexpr int kCardWidth = 640;
constexpr int kCardHeight = 480;
std::vector<uint8_t> VisiblePageRgb43();

}  // namespace platform
