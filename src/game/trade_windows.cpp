/*
 * Paints the ship buying and selling dialogs and turns their arrow keys and button clicks into
 * trades on model::GameState. Key and click handlers lead to the same four actions, so both inputs
 * obey the same checks. An action that cannot apply tells the player why and returns before any
 * redraw; one that succeeds changes the state first and then repaints the figures from it. The
 * full painters lay out boxes, labels and buttons, while the redraw functions touch only the
 * figures that a trade changes, plus the money and fleet fields of the status panel. Coordinates
 * are offsets from the window's corner, so the layout follows the window when it moves.
 */
#include "game/trade_windows.h"

#include <string>

#include "game/control_window.h"
#include "game/paint.h"
#include "game/status_panel.h"
#include "model/game_state.h"
#include "model/number_format.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "winmgr/input_decode.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace game {
namespace {

// Corners as offsets from the window's top-left corner, used both for outlined boxes and for the
// clearing bars inside them.
struct Cell {
  int dx1, dy1, dx2, dy2;
};

void Box(int16_t w, const Cell& c) {
  const int x = winmgr::Win.X1[w];
  const int y = winmgr::Win.Y1[w];
  DrawBox(x + c.dx1, y + c.dy1, x + c.dx2, y + c.dy2);
}

// Clears the bar one pixel inside a value box and writes the value over it.
void Refill(int16_t w, const Cell& bar, int dx, int dy, const std::string& value) {
  const int x = winmgr::Win.X1[w];
  const int y = winmgr::Win.Y1[w];
  graph::Bar(x + bar.dx1, y + bar.dy1, x + bar.dx2, y + bar.dy2);
  WindowText(w, dx, dy, value);
}

// Derived from the count on each call, so a take-back lowers it without separate bookkeeping: 3
// ships at a price of 100 give 300, and 200 after one is returned.
double Spent() {
  return model::GameState.ShipsBought * model::GameState.ShipPrice;
}
// Uses the same half price that UnsellShip takes back per ship: 3 sold at a price of 100 give 150.
double Received() {
  return model::GameState.ShipsSold * model::GameState.ShipPrice * 0.5;
}

// The up and down buttons: box, glyph tip. Window 6's lie 20 pixels lower than window 5's.
void DrawTradeButtons(int16_t w, int dy) {
  const int x = winmgr::Win.X1[w];
  const int y = winmgr::Win.Y1[w];
  graph::SetColor(15);
  SetSolidFill(0);
  // The click handlers repeat these corners as literals: dy 0 gives rows 110 to 130, dy 20 gives
  // 130 to 150. Moving a button means changing both places.
  Box(w, {82, 110 + dy, 118, 130 + dy});
  DrawArrowGlyph(x + 100, y + 112 + dy, ArrowDirection::Up);
  Box(w, {182, 110 + dy, 218, 130 + dy});
  DrawArrowGlyph(x + 200, y + 128 + dy, ArrowDirection::Down);
}

// The outlines take the drawing colour the caller has set, so colour 15 must be chosen before this
// call.
void DrawValueBoxes(int16_t w, const Cell* boxes, int count) {
  SetSolidFill(0);
  for (int k = 0; k < count; ++k) Box(w, boxes[k]);
}

// Both status fields are redrawn while the cursor is still hidden for the dialog's figures.
void RedrawStatusFields() {
  RedrawMoneyField();
  RedrawFleetField();
}

// Each bar is the matching box of DrawBuyWindow shrunk by one pixel per side, 146, 44, 210, 57
// becoming 147, 45, 209, 56, so the outline survives. Fill and text colour must be set before the
// first Refill, which uses whatever is current. The price row is left as it was painted.
void RedrawBuyFigures() {
  const auto& g = model::GameState;
  winmgr::HideMouse();
  SetSolidFill(0);
  graph::SetColor(2);
  Refill(kBuyWindow, {147, 45, 209, 56}, 154, 47, model::FormatReal(g.Money, 7));
  Refill(kBuyWindow, {179, 65, 209, 76}, 186, 67, model::FormatInt(g.ShipsBought, 3));
  Refill(kBuyWindow, {147, 85, 209, 96}, 154, 87, model::FormatReal(Spent(), 7));
  RedrawStatusFields();
  winmgr::ShowMouse();
}

void RedrawSellFigures() {
  const auto& g = model::GameState;
  winmgr::HideMouse();
  SetSolidFill(0);
  graph::SetColor(2);
  // The port count is repainted too, because a sale takes its ship from the port.
  Refill(kSellWindow, {179, 45, 209, 56}, 186, 47, model::FormatInt(model::PortShips(), 3));
  Refill(kSellWindow, {147, 65, 209, 76}, 154, 67, model::FormatReal(g.Money, 7));
  Refill(kSellWindow, {179, 85, 209, 96}, 186, 87, model::FormatInt(g.ShipsSold, 3));
  Refill(kSellWindow, {147, 105, 209, 116}, 154, 107, model::FormatReal(Received(), 7));
  RedrawStatusFields();
  winmgr::ShowMouse();
}

// Both ends are excluded, so a click on a button's outline does nothing: for 82 to 118 only 83 to
// 117 count.
bool Inside(int d, int low, int high) {
  return d > low && d < high;
}

}  // namespace

void DrawBuyWindow() {
  const auto& g = model::GameState;
  const int16_t w = kBuyWindow;
  graph::SetColor(15);
  FillClientArea(w);
  constexpr Cell kBoxes[4] = {
      {146, 24, 210, 37}, {146, 44, 210, 57}, {178, 64, 210, 77}, {146, 84, 210, 97}};
  DrawValueBoxes(w, kBoxes, 4);

  graph::SetColor(8);
  WindowText(w, 26, 27, platform::Cp866("Цена корабля -          тыс.руб."));
  WindowText(w, 26, 47, platform::Cp866("Ваши деньги  -          тыс.руб."));
  WindowText(w, 26, 67, platform::Cp866("Куплено кораблей -    "));
  WindowText(w, 26, 87, platform::Cp866("   Затрачено -          тыс.руб."));

  graph::SetColor(2);
  WindowText(w, 154, 27, model::FormatReal(g.ShipPrice, 7));
  WindowText(w, 154, 47, model::FormatReal(g.Money, 7));
  WindowText(w, 186, 67, model::FormatInt(g.ShipsBought, 3));
  WindowText(w, 154, 87, model::FormatReal(Spent(), 7));

  DrawTradeButtons(w, 0);
}

void DrawSellWindow() {
  const auto& g = model::GameState;
  const int16_t w = kSellWindow;
  graph::SetColor(15);
  FillClientArea(w);
  constexpr Cell kBoxes[5] = {{146, 24, 210, 37},
                              {178, 44, 210, 57},
                              {146, 64, 210, 77},
                              {178, 84, 210, 97},
                              {146, 104, 210, 117}};
  DrawValueBoxes(w, kBoxes, 5);

  graph::SetColor(8);
  WindowText(w, 26, 27, platform::Cp866("Цена корабля -          тыс.руб."));
  WindowText(w, 26, 47, platform::Cp866("Можно продать    -      корабля."));
  WindowText(w, 26, 67, platform::Cp866("Ваши деньги  -          тыс.руб."));
  WindowText(w, 26, 87, platform::Cp866("Продано кораблей -    "));
  WindowText(w, 26, 107, platform::Cp866("    Получено -          тыс.руб."));

  graph::SetColor(2);
  // Shows what one ship brings in, half of the price that the buy window shows in this row.
  WindowText(w, 154, 27, model::FormatReal(g.ShipPrice * 0.5, 7));
  WindowText(w, 186, 47, model::FormatInt(model::PortShips(), 3));
  WindowText(w, 154, 67, model::FormatReal(g.Money, 7));
  WindowText(w, 186, 87, model::FormatInt(g.ShipsSold, 3));
  WindowText(w, 154, 107, model::FormatReal(Received(), 7));

  DrawTradeButtons(w, 20);
}

void BuyShip() {
  if (!model::BuyOneShip(model::GameState)) {
    // Adding a half before the cast, which drops the fraction, rounds to the nearest whole: 1234.5
    // becomes 1235.
    const auto price = static_cast<long long>(model::GameState.ShipPrice + 0.5);
    return platform::TellPlayer("Не хватает денег: судно стоит " + std::to_string(price) +
                                " тыс. руб.");
  }
  RedrawBuyFigures();
}

// Takes back without looking at the port: while the buy window is open the allocation window
// cannot be, so every ship counted as bought is still in port.
void UnbuyShip() {
  auto& g = model::GameState;
  if (g.ShipsBought <= 0) return platform::TellPlayer("Отменять нечего: в этом году суда не куплены");
  // Fleet, count and money change together. The refund is the full price, exactly the amount by
  // which Spent() falls.
  g.Ships -= 1;
  g.ShipsBought -= 1;
  g.Money += g.ShipPrice;
  RedrawBuyFigures();
}

void SellShip() {
  if (!model::SellOneShip(model::GameState)) {
    return platform::TellPlayer("В порту нет судов: продать можно только судно из порта");
  }
  RedrawSellFigures();
}

void UnsellShip() {
  auto& g = model::GameState;
  if (g.ShipsSold <= 0) return platform::TellPlayer("Отменять нечего: в этом году суда не проданы");
  // Mirrors a sale at half price: with a price of 100 the fleet gains one ship and the money falls
  // by 50. The check above limits this to ships counted as sold.
  g.Ships += 1;
  g.ShipsSold -= 1;
  g.Money -= g.ShipPrice * 0.5;
  RedrawSellFigures();
}

void BuyWindowKey(int16_t key) {
  if (key == winmgr::kKeyUp) {
    BuyShip();
  } else if (key == winmgr::kKeyDown) {
    UnbuyShip();
  }
}

void SellWindowKey(int16_t key) {
  if (key == winmgr::kKeyUp) {
    SellShip();
  } else if (key == winmgr::kKeyDown) {
    UnsellShip();
  }
}

void BuyWindowClick(int16_t x, int16_t y) {
  // Screen coordinates become window offsets, to match the way the buttons are drawn. The two
  // column ranges do not overlap, so one click triggers at most one action.
  const int dx = x - winmgr::Win.X1[kBuyWindow];
  const int dy = y - winmgr::Win.Y1[kBuyWindow];
  if (Inside(dx, 82, 118) && Inside(dy, 110, 130)) BuyShip();
  if (Inside(dx, 182, 218) && Inside(dy, 110, 130)) UnbuyShip();
}

void SellWindowClick(int16_t x, int16_t y) {
  const int dx = x - winmgr::Win.X1[kSellWindow];
  const int dy = y - winmgr::Win.Y1[kSellWindow];
  if (Inside(dx, 82, 118) && Inside(dy, 130, 150)) SellShip();
  if (Inside(dx, 182, 218) && Inside(dy, 130, 150)) UnsellShip();
}

}  // namespace game
