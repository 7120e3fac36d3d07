#include "game/control_window.h"

#include "game/paint.h"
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

int16_t X0() {
  return winmgr::Win.X1[kControlWindow];
}
int16_t Y0() {
  return winmgr::Win.Y1[kControlWindow];
}

void Box(int dx1, int dy1, int dx2, int dy2) {
  DrawBox(X0() + dx1, Y0() + dy1, X0() + dx2, Y0() + dy2);
}

void Text(int dx, int dy, std::string_view text) {
  WindowText(kControlWindow, dx, dy, text);
}

// The year index is trusted elsewhere; a value outside the arrays would corrupt memory here.
bool YearInRange() {
  return model::GameState.Year >= 1 && model::GameState.Year <= 16;
}

// All numbers are offsets from the window's corner: the box first, then the point of the arrow
// drawn in it.
struct ArrowButton {
  int dx1, dy1, dx2, dy2;
  ArrowDirection direction;
  int tip_dx, tip_dy;
};

// ControlWindowClick picks the buttons by index, so this order is tied to the actions there.
constexpr ArrowButton kButtons[4] = {
    {94, 35, 130, 55, ArrowDirection::Left, 100, 45},    // choose zone A
    {150, 35, 186, 55, ArrowDirection::Right, 180, 45},  // choose zone B
    {94, 80, 130, 100, ArrowDirection::Up, 112, 82},     // one ship more
    {150, 80, 186, 100, ArrowDirection::Down, 168, 98},  // one ship less
};

// The outline itself does not count: the first button answers for dx 95..129 and dy 36..54.
bool StrictlyInside(int dx, int dy, const ArrowButton& b) {
  return dx > b.dx1 && dx < b.dx2 && dy > b.dy1 && dy < b.dy2;
}

// The chosen zone's count field: zone A's at dx 34, zone B's at dx 230; nullptr for no zone.
int32_t* ChosenZoneCount(int& fx) {
  // The result points into GameState, so callers change the count through it. Year is used as an
  // index unchecked: call YearInRange first. fx is set only when the result is not null.
  auto& g = model::GameState;
  if (g.SelectedZone == 1) {
    fx = 34;
    return &g.ShipsInZoneA[g.Year];
  }
  if (g.SelectedZone == 2) {
    fx = 230;
    return &g.ShipsInZoneB[g.Year];
  }
  return nullptr;
}

// Both counts in place after one ship moved. A count of three digits is cleared only over
// its first 19 pixels, as the fields are two characters wide; such fleets are out of reach.
void RedrawCounts(int fx, int32_t zone_count) {
  SetSolidFill(0);
  // Bar draws no outline, and its 19 columns lie inside the count's box, so the box's border
  // survives the clearing.
  graph::Bar(X0() + fx, Y0() + 50, X0() + fx + 18, Y0() + 58);
  graph::SetColor(2);
  Text(fx, 51, model::FormatInt(zone_count, 2));
  graph::Bar(X0() + 131, Y0() + 135, X0() + 149, Y0() + 143);
  Text(131, 136, model::FormatInt(model::PortShips(), 2));
}

}  // namespace

void DrawArrowGlyph(int16_t tipX, int16_t tipY, ArrowDirection direction) {
  // Points 2..7 as offsets from the tip, by direction (Up, Down, Left, Right).
  constexpr int kPoints[4][6][2] = {
      {{8, 8}, {3, 8}, {3, 16}, {-3, 16}, {-3, 8}, {-8, 8}},
      {{8, -8}, {3, -8}, {3, -16}, {-3, -16}, {-3, -8}, {-8, -8}},
      {{8, -8}, {8, -3}, {23, -3}, {23, 3}, {8, 3}, {8, 8}},
      {{-8, -8}, {-8, -3}, {-23, -3}, {-23, 3}, {-8, 3}, {-8, 8}},
  };
  // The enum's value is the row number in kPoints, so the order of ArrowDirection and of the table
  // must agree.
  const auto& points = kPoints[static_cast<int>(direction)];
  int x = tipX;
  int y = tipY;
  for (const auto& p : points) {
    // A Left arrow with its tip at (100, 45) goes to (108, 37), (108, 42), (123, 42), (123, 48),
    // (108, 48) and (108, 53).
    graph::Line(x, y, tipX + p[0], tipY + p[1]);
    x = tipX + p[0];
    y = tipY + p[1];
  }
  graph::Line(x, y, tipX, tipY);
}

void DrawSelectionFrame(int16_t zone, int color) {
  graph::SetColor(color);
  const int left = zone == 1 ? 9 : 205;
  for (int d = 0; d < 3; ++d) {
    // The first rectangle runs one pixel outside the sea's box: for zone A that is 9..75 by 24..66
    // around 10..74 by 25..65. The next two grow by a pixel on each side.
    graph::Rectangle(X0() + left - d, Y0() + 24 - d, X0() + left + 66 + d, Y0() + 66 + d);
  }
}

void DrawControlWindow() {
  const auto& g = model::GameState;
  graph::SetColor(15);
  FillClientArea(kControlWindow);

  SetSolidFill(8);
  Box(10, 25, 74, 65);    // sea of zone A
  Box(206, 25, 270, 65);  // sea of zone B
  graph::Line(X0() + 10, Y0() + 72, X0() + 270, Y0() + 72);
  Box(94, 110, 186, 150);  // port

  SetSolidFill(0);
  for (const ArrowButton& b : kButtons) {
    Box(b.dx1, b.dy1, b.dx2, b.dy2);
    // The glyph follows its box, whose fill would otherwise cover it.
    DrawArrowGlyph(X0() + b.tip_dx, Y0() + b.tip_dy, b.direction);
  }
  Box(28, 48, 54, 60);
  Box(224, 48, 250, 60);
  Box(125, 133, 151, 145);

  graph::SetColor(1);
  Text(18, 35, platform::Cp866("Зона А"));
  Text(214, 35, platform::Cp866("Зона Б"));
  Text(115, 120, platform::Cp866(" Порт "));

  DrawSelectionFrame(g.SelectedZone, 2);
  // With a year out of range the picture stays up without counts. Otherwise the counts take colour
  // 2 left by DrawSelectionFrame, the same colour RedrawCounts uses.
  if (!YearInRange()) return;
  Text(34, 51, model::FormatInt(g.ShipsInZoneA[g.Year], 2));
  Text(230, 51, model::FormatInt(g.ShipsInZoneB[g.Year], 2));
  Text(131, 136, model::FormatInt(model::PortShips(), 2));
}

void SelectZoneA() {
  // Acts only when the other zone is chosen, so repeating the key redraws nothing.
  if (model::GameState.SelectedZone != 2) return;
  model::GameState.SelectedZone = 1;
  winmgr::HideMouse();
  // Colour 9 is the client area's fill, so drawing the old frame in it erases the frame.
  DrawSelectionFrame(2, 9);
  DrawSelectionFrame(1, 2);
  winmgr::ShowMouse();
}

void SelectZoneB() {
  if (model::GameState.SelectedZone != 1) return;
  model::GameState.SelectedZone = 2;
  winmgr::HideMouse();
  DrawSelectionFrame(1, 9);
  DrawSelectionFrame(2, 2);
  winmgr::ShowMouse();
}

// The arrows move ships of the zone chosen with the zone's button (or ← and →).
void TellNoZoneChosen() {
  platform::TellPlayer("Сначала выберите зону: А (←) или Б (→)");
}

void AddShipToZone() {
  if (!YearInRange()) return;
  int fx = 0;
  int32_t* zone = ChosenZoneCount(fx);
  if (zone == nullptr) return TellNoZoneChosen();
  if (model::PortShips() <= 0) return platform::TellPlayer("В порту нет свободных судов");
  winmgr::HideMouse();
  *zone += 1;
  RedrawCounts(fx, *zone);
  winmgr::ShowMouse();
}

void RemoveShipFromZone() {
  if (!YearInRange()) return;
  int fx = 0;
  int32_t* zone = ChosenZoneCount(fx);
  if (zone == nullptr) return TellNoZoneChosen();
  if (*zone <= 0) {
    return platform::TellPlayer(model::GameState.SelectedZone == 1 ? "В зоне А нет судов"
                                                                   : "В зоне Б нет судов");
  }
  winmgr::HideMouse();
  *zone -= 1;
  RedrawCounts(fx, *zone);
  winmgr::ShowMouse();
}

void ControlWindowKey(int16_t key) {
  if (key == winmgr::kKeyLeft) {
    SelectZoneA();
  } else if (key == winmgr::kKeyRight) {
    SelectZoneB();
  } else if (key == winmgr::kKeyUp) {
    AddShipToZone();
  } else if (key == winmgr::kKeyDown) {
    RemoveShipFromZone();
  }
}

void ControlWindowClick(int16_t x, int16_t y) {
  const int dx = x - X0();
  const int dy = y - Y0();
  // The boxes do not overlap, so one click triggers at most one action.
  if (StrictlyInside(dx, dy, kButtons[0])) SelectZoneA();
  if (StrictlyInside(dx, dy, kButtons[1])) SelectZoneB();
  if (StrictlyInside(dx, dy, kButtons[2])) AddShipToZone();
  if (StrictlyInside(dx, dy, kButtons[3])) RemoveShipFromZone();
}

}  // namespace game
