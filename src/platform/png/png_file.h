// Writing RGB pictures as PNG files (libpng): the desktop's and the runner's, not the browser's.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// 8-bit RGB rows, top first, width * height * 3 bytes. False when the file cannot be written.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
// The same into an open stream, which stays open; false when a write fails.
bool WriteRgbPng(std::FILE* f, int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace platform
