// Fatal errors and the memory guard, beneath the window manager and the shell that use them.
#pragma once
#include <cstdint>
#include <string_view>

namespace services {

// True when the free heap is strictly greater than a saved image of the rectangle plus reserve.
bool EnoughMemoryFor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t reserve);
// Leaves graphics mode, prints message (cp866) and line `code` of the message file, ends with 1.
[[noreturn]] void FatalError(uint8_t code, std::string_view message);

}  // namespace services
