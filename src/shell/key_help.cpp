/*
 * Shows a modal help box whose text depends on the active window, and waits for a key or the left
 * button. PageFor picks both the lines and the top edge of the box, while the left, right and
 * bottom edges are fixed. ShowKeyHelp saves the area under the box, draws frame and text, waits,
 * and restores the area from the same top edge. The pointer is hidden during drawing and restoring
 * but visible during the wait, and pending keys are discarded at the end.
 */
#include "shell/key_help.h"

#include <string>
#include <vector>

#include "game/window_numbers.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/keyboard.h"
#include "resources/font.h"
#include "services/screen_save.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace shell {

namespace {

// Each line carries its own screen row because the spacing differs between pages: mostly 15
// pixels, but 14 for the body of the page for window 4, which has one line more than the other
// window pages.
struct HelpLine {
  int16_t row;
  const char* text;  // UTF-8, 52 characters
};

constexpr const char* kTitle = "                      Помощь                        ";
constexpr const char* kClose = "    Нажмите любую клавишу или левую кнопку мыши.    ";
constexpr const char* kBlank = "                                                    ";

// Returns the page for a window and stores in top the upper edge its box needs. The pages are
// static, built together on the first call, so the returned reference stays valid after the
// function ends. A new page needs rows that lie between its top and the fixed bottom edge at 260.
const std::vector<HelpLine>& PageFor(int16_t window, int16_t& top) {
  static const std::vector<HelpLine> kWindow1 = {
      {150, kTitle},
      {165, kBlank},
      {180, "   Для просмотра текста используйте клавиши \"вверх\","},
      {195, "\"вниз\", \"влево\", \"вправо\". Для закрытия окна нажмите"},
      {210, "клавишу ESC.                                        "},
      {225, kBlank},
      {240, kClose}};
  static const std::vector<HelpLine> kWindow2 = {
      {150, kTitle},
      {165, kBlank},
      {180, "   В окне изображен график изменения Вашего капитала"},
      {195, "(деньги плюс стоимость кораблей) по годам.  Для зак-"},
      {210, "рытия окна нажмите клавишу ESC.                     "},
      {225, kBlank},
      {240, kClose}};
  static const std::vector<HelpLine> kWindow3 = {
      {150, kTitle},
      {165, kBlank},
      {180, "   В окне изображены  графики  изменения  количества"},
      {195, "кораблей, пойманной рыбы и  прибыли  по  годам.  Для"},
      {210, "закрытия окна нажмите клавишу ESC.                  "},
      {225, kBlank},
      {240, kClose}};
  static const std::vector<HelpLine> kWindow4 = {
      {136, kTitle},
      {154, "    Окно предназначено для распределения кораблей по"},
      {168, "зонам.  Для  увеличения  количества  кораблей в зоне"},
      {182, "нажмите клавишу \"вверх\", для  уменьшения  -  \"вниз\"."},
      {196, "Для выбора зоны используйте клавиши \"влево\",\"вправо\""},
      {210, "Если Вы работаете с мышкой, то подведите курсор мыши"},
      {224, "к изображению стрелки и нажмите левую кнопку мыши.  "},
      {240, kClose}};
  static const std::vector<HelpLine> kWindow5 = {
      {150, kTitle},
      {165, "    В этом окне Вам предлагается купить корабли. Для"},
      {180, "увеличения количества купленных кораблей используйте"},
      {195, "клавишу \"вверх\", для  уменьшения  -  \"вниз\".        "},
      {210, "Если Вы работаете с мышкой, то подведите курсор мыши"},
      {225, "к изображению стрелки и нажмите левую кнопку мыши.  "},
      {240, kClose}};
  static const std::vector<HelpLine> kWindow6 = {
      {150, kTitle},
      {165, "   В этом окне Вам предлагается продать корабли. Для"},
      {180, "увеличения количества проданных кораблей используйте"},
      {195, "клавишу \"вверх\", для  уменьшения  -  \"вниз\".        "},
      {210, "Если Вы работаете с мышкой, то подведите курсор мыши"},
      {225, "к изображению стрелки и нажмите левую кнопку мыши.  "},
      {240, kClose}};
  static const std::vector<HelpLine> kWindow7 = {
      {150, kTitle},
      {165, kBlank},
      {180, "   В этом окне дается информация о  результатах про-"},
      {195, "шедшего года. Для закрытия окна нажмите клавишу Esc."},
      {210, kBlank},
      {225, kBlank},
      {240, kClose}};
  static const std::vector<HelpLine> kWindow8 = {
      {150, kTitle},
      {165, kBlank},
      {180, "   Прошел год.  Посмотрите итог за год и продолжайте"},
      {195, "управлять  компанией.   Для  закрытия  окна  нажмите"},
      {210, "клавишу Esc.                                        "},
      {225, kBlank},
      {240, kClose}};
  static const std::vector<HelpLine> kKeys = {
      {87, kTitle},
      {105, "    F1 - правила работы с программой                "},
      {120, "    F2 - Ваш капитал (корабли + деньги) по годам    "},
      {135, "    F3 - Ваша деятельность по годам                 "},
      {150, "    F4 - распределение кораблей по зонам            "},
      {165, "    F5 - покупка кораблей                           "},
      {180, "    F6 - продажа кораблей                           "},
      {195, "    F7 - итог за год                                "},
      {210, "    F8 - переход к следующему году                  "},
      {225, "    F9 - выход из программы                         "},
      {242, kClose}};
  // The usual top suits pages whose title is at row 150. Pages that begin higher must raise it:
  // the title of window 4 is at 136, so its top is 130, and the key list starts at 87, so its top
  // is 80. Otherwise the title would lie above the box.
  top = 140;
  switch (window) {
    case game::kHelpWindow:
      return kWindow1;
    case game::kCapitalWindow:
      return kWindow2;
    case game::kChartsWindow:
      return kWindow3;
    case game::kControlWindow:
      top = 130;
      return kWindow4;
    case game::kBuyWindow:
      return kWindow5;
    case game::kSellWindow:
      return kWindow6;
    case game::kYearResultWindow:
      return kWindow7;
    case game::kYearPassedWindow:
      return kWindow8;
    // Reached also when no window is active, since ActiveWindow is then 0: the player gets the
    // list of function keys.
    default:
      top = 80;
      return kKeys;
  }
}

}  // namespace

void ShowKeyHelp() {
  winmgr::HideMouse();
  int16_t top = 80;
  const std::vector<HelpLine>& page = PageFor(winmgr::Win.ActiveWindow, top);
  services::SavedScreen saved;
  // This must use the top chosen by PageFor, and the restore below must use it too, or the image
  // would come back at the wrong height. The static reserve in screen_save.cpp is sized for the
  // tallest box, top 80 to 260, which is 181 rows. A page with a smaller top needs a larger
  // kReserveBytes.
  services::SaveScreenArea(100, top, 540, 260, saved);
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(100, top, 540, 260);
  graph::SetColor(15);
  graph::SetLineStyle(graph::SolidLn, 0, graph::NormWidth);
  graph::Rectangle(100, top, 540, 260);
  graph::Rectangle(102, top + 2, 538, 258);
  // The strings stay in UTF-8 in the tables and are converted to cp866 one line at a time as they
  // are drawn.
  for (const HelpLine& line : page)
    resources::DrawFontText(15, line.row, platform::Cp866(line.text));
  winmgr::ShowMouse();
  uint16_t count = 0;
  uint8_t x = 0, y = 0;
  // The wait only looks at the keyboard and does not read it, so a key that ends it is still
  // pending after the loop.
  while (!winmgr::ButtonPressInfo(1, count, x, y) && !platform::KeyPressed()) {
  }
  winmgr::HideMouse();
  services::RestoreScreenArea(100, top, saved);
  winmgr::ShowMouse();
  // The key that closed the box must not act again in the main loop.
  while (platform::KeyPressed()) platform::ReadKey();
}

}  // namespace shell
