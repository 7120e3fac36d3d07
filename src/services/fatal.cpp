/*
 * Tests free heap against a rectangle's storage, and ends the program on a fatal error.
 */
#include "services/fatal.h"

#include "platform/graph.h"
#include "platform/machine.h"
#include "resources/messages.h"

namespace services {

bool EnoughMemoryFor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t reserve) {
  const uint32_t w = (static_cast<uint16_t>(x2 - x1) >> 3) + 1u;
  const uint32_t h = static_cast<uint16_t>(y2 - y1 + 1);
  // For x 0..639 and y 0..349, w is 79 + 1 = 80 and h is 350, giving 112006 bytes plus reserve.
  const uint32_t needed = w * 4u * h + 6u + reserve;
  return platform::HeapFree() > needed;
}

void FatalError(uint8_t code, std::string_view message) {
  graph::RestoreCrtMode();
  const resources::MessageTable& m = resources::MessageFile;
  // Without a loaded table, not even the caller's message is printed.
  if (m.MessagesLoaded) {
    platform::WriteLine(message);
    platform::WriteLine(code >= 1 && code <= 10 ? m.Messages[code] : std::string());
    platform::WriteLine("");
  }
  platform::EndProgram(1);  // a broken invariant is a failure, not a normal end
}

}  // namespace services
