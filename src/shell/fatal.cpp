/*
 * Estimates whether the heap can hold a screen image, shows a box when memory is short, and ends
 * the program with a text-mode message. The box puts back what it covered; the fatal path has no
 * need to, since it leaves graphics mode first and does not return.
 */
#include "shell/fatal.h"

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "resources/messages.h"
#include "shell/screen_save.h"
#include "winmgr/mouse.h"

namespace shell {

bool EnoughMemoryFor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t reserve) {
  const uint32_t w = (static_cast<uint16_t>(x2 - x1) >> 3) + 1u;
  const uint32_t h = static_cast<uint16_t>(y2 - y1 + 1);
  // For (230, 165)-(410, 185) and reserve 5000, w is 180 / 8 + 1 = 23 and h is 21: 23 * 4 * 21 + 6
  // + 5000 = 6938, so 6939 free bytes are enough.
  const uint32_t needed = w * 4u * h + 6u + reserve;
  return platform::HeapFree() > needed;
}

void ShowNoMemory() {
  static const std::string kText = platform::Cp866("НЕТ МЕСТА В ПАМЯТИ");
  graph::SetFillStyle(graph::SolidFill, 0);
  // The heap has just been found short: the box's own backup may come from the static reserve.
  SavedScreen saved;
  SaveScreenArea(230, 165, 410, 185, saved);
  graph::Bar(230, 165, 410, 185);
  graph::SetColor(15);
  graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
  graph::Rectangle(231, 166, 409, 184);
  graph::OutTextXY(250, 171, kText);
  // Drawing the text again one pixel to the right thickens the letters.
  graph::OutTextXY(251, 171, kText);
  platform::Sound(4000);
  platform::Delay(300);
  platform::NoSound();
  while (!platform::KeyPressed() && !winmgr::ButtonDownReported()) {
  }
  RestoreScreenArea(230, 165, saved);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
}

void FatalError(uint8_t code, std::string_view message) {
  graph::RestoreCrtMode();
  const resources::MessageTable& m = resources::MessageFile;
  if (m.MessagesLoaded) {
    platform::WriteLine(message);
    // A code outside 1 to 10 prints an empty line instead of indexing Messages.
    platform::WriteLine(code >= 1 && code <= 10 ? m.Messages[code] : std::string());
    platform::WriteLine("");
  }
  platform::EndProgram(0);
}

}  // namespace shell
