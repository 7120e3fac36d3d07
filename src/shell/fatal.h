// Fatal errors and the memory guard shared by the window manager and the shell.
#pragma once
#include <cstdint>
#include <string_view>

namespace shell {

// True when the free heap is strictly greater than a saved image of the rectangle plus reserve.
bool EnoughMemoryFor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t reserve);
// The out-of-memory box; returns once a key is pending (left unread) or a button was pressed.
void ShowNoMemory();
// Leaves graphics mode, prints message (cp866) and line `code` of the message file, ends with 0.
[[noreturn]] void FatalError(uint8_t code, std::string_view message);

}  // namespace shell
