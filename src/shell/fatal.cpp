#include "shell/fatal.h"

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "resources/messages.h"
#include "winmgr/mouse.h"

namespace shell {

bool EnoughMemoryFor(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t reserve) {
  const uint32_t w = (static_cast<uint16_t>(x2 - x1) >> 3) + 1u;
  const uint32_t h = static_cast<uint16_t>(y2 - y1 + 1);
  const uint32_t needed = w * 4u * h + 6u + reserve;
  return platform::HeapFree() > needed;
}

void ShowNoMemory() {
  static const std::string kText = platform::Cp866("НЕТ МЕСТА В ПАМЯТИ");
  graph::SetFillStyle(graph::SolidFill, 0);
  const uint32_t size = graph::ImageSize(230, 165, 410, 185);
  auto* saved = static_cast<uint8_t*>(platform::HeapTake(size));
  if (saved != nullptr) graph::GetImage(230, 165, 410, 185, saved);
  graph::Bar(230, 165, 410, 185);
  graph::SetColor(15);
  graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
  graph::Rectangle(231, 166, 409, 184);
  graph::OutTextXY(250, 171, kText);
  graph::OutTextXY(251, 171, kText);
  platform::Sound(4000);
  platform::Delay(300);
  platform::NoSound();
  while (!platform::KeyPressed() && !winmgr::ButtonDownReported()) {
  }
  // Without room even for the box's own backup the area cannot be put back; the box then stays
  // until the windows above it are redrawn, which beats stopping the program.
  if (saved != nullptr) {
    graph::PutImage(230, 165, saved);
    platform::HeapGive(saved, size);
  }
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
}

void FatalError(uint8_t code, std::string_view message) {
  graph::RestoreCrtMode();
  const resources::MessageTable& m = resources::MessageFile;
  if (m.MessagesLoaded) {
    platform::WriteLine(message);
    platform::WriteLine(code >= 1 && code <= 10 ? m.Messages[code] : std::string());
    platform::WriteLine("");
  }
  platform::EndProgram(0);
}

}  // namespace shell
