#include "winmgr/memory_notice.h"

#include <string>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "services/screen_save.h"
#include "winmgr/mouse.h"

namespace winmgr {

void ShowNoMemory() {
  static const std::string kText = platform::Cp866("НЕТ МЕСТА В ПАМЯТИ");
  graph::SetFillStyle(graph::SolidFill, 0);
  // The heap has just been found short: the box's own backup may come from the static reserve.
  services::SavedScreen saved;
  services::SaveScreenArea(230, 165, 410, 185, saved);
  graph::Bar(230, 165, 410, 185);
  graph::SetColor(15);
  graph::SetLineStyle(graph::SolidLn, 0, graph::ThickWidth);
  graph::Rectangle(231, 166, 409, 184);
  graph::OutTextXY(250, 171, kText);
  graph::OutTextXY(251, 171, kText);
  platform::Sound(4000);
  platform::Delay(300);
  platform::NoSound();
  while (!platform::KeyPressed() && !ButtonDownReported()) {
  }
  // A key stays for whatever runs next; the press that ends the box does nothing else, as the
  // exit question's ending press does.
  if (ButtonDownReported()) ForgetEarlierPress();
  services::RestoreScreenArea(230, 165, saved);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
}

}  // namespace winmgr
