/*
 * Formats five figures of model::GameState and paints each at a fixed place on the screen. Nothing
 * is cached: the text is built anew on every draw, so a caller changes the model first and redraws
 * afterwards. The Redraw functions hide the mouse, set fill and colour, wipe the old value, write
 * the new one and show the mouse again.
 */
#include "game/status_panel.h"

#include <string>

#include "model/game_state.h"
#include "model/number_format.h"
#include "platform/graph.h"
#include "winmgr/mouse.h"

namespace game {
namespace {

// (x, y) serves twice, as the bar's first corner and as the start of the text; bar_x2 and bar_y2
// are the opposite corner in screen coordinates, not a width and height.
struct PanelField {
  int x = 0;
  int y = 0;
  int bar_x2 = 0;
  int bar_y2 = 0;
};

constexpr PanelField kMoneyField{77, 323, 148, 332};
constexpr PanelField kFleetField{100, 299, 148, 308};
constexpr PanelField kYearField{93, 269, 111, 277};
constexpr PanelField kOtherAField{486, 323, 495, 331};
constexpr PanelField kOtherBField{583, 323, 592, 331};

std::string MoneyText() {
  return model::FormatReal(model::GameState.Money, 9);
}
std::string FleetText() {
  return model::FormatInt(model::GameState.Ships, 6);
}
std::string YearText() {
  return model::FormatInt(model::GameState.Year, 2);
}
std::string OtherAText() {
  return model::FormatInt(model::GameState.OtherShipsA, 1);
}
std::string OtherBText() {
  return model::FormatInt(model::GameState.OtherShipsB, 1);
}

// The bar must come first: drawn after the text it would wipe the new value, and without it the
// old digits would show through.
void ClearAndWrite(const PanelField& field, const std::string& text) {
  graph::Bar(field.x, field.y, field.bar_x2, field.bar_y2);
  graph::OutTextXY(field.x, field.y, text);
}

// OtherShipsB leaves the switch and takes the final return, so the function has a result on every
// path. TextOf has the same shape, which keeps place and text paired.
const PanelField& FieldOf(StatusField field) {
  switch (field) {
    case StatusField::Money:
      return kMoneyField;
    case StatusField::Fleet:
      return kFleetField;
    case StatusField::Year:
      return kYearField;
    case StatusField::OtherShipsA:
      return kOtherAField;
    case StatusField::OtherShipsB:
      break;
  }
  return kOtherBField;
}

std::string TextOf(StatusField field) {
  switch (field) {
    case StatusField::Money:
      return MoneyText();
    case StatusField::Fleet:
      return FleetText();
    case StatusField::Year:
      return YearText();
    case StatusField::OtherShipsA:
      return OtherAText();
    case StatusField::OtherShipsB:
      break;
  }
  return OtherBText();
}

// Leaves the mouse hidden, so whoever calls this must end with ShowMouse.
void BeginFieldDrawing() {
  winmgr::HideMouse();
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::SetColor(2);
}

}  // namespace

void ClearAndWriteField(StatusField field) {
  ClearAndWrite(FieldOf(field), TextOf(field));
}

void DrawStatusPanel() {
  winmgr::HideMouse();
  graph::SetColor(2);
  graph::OutTextXY(kMoneyField.x, kMoneyField.y, MoneyText());
  graph::OutTextXY(kFleetField.x, kFleetField.y, FleetText());
  graph::OutTextXY(kYearField.x, kYearField.y, YearText());
  graph::OutTextXY(kOtherAField.x, kOtherAField.y, OtherAText());
  graph::OutTextXY(kOtherBField.x, kOtherBField.y, OtherBText());
  winmgr::ShowMouse();
}

void RedrawMoneyField() {
  BeginFieldDrawing();
  ClearAndWrite(kMoneyField, MoneyText());
  winmgr::ShowMouse();
}

void RedrawFleetField() {
  BeginFieldDrawing();
  ClearAndWrite(kFleetField, FleetText());
  winmgr::ShowMouse();
}

void RedrawYearField() {
  BeginFieldDrawing();
  ClearAndWrite(kYearField, YearText());
  winmgr::ShowMouse();
}

void RedrawOtherShipsFields() {
  BeginFieldDrawing();
  ClearAndWrite(kOtherAField, OtherAText());
  ClearAndWrite(kOtherBField, OtherBText());
  winmgr::ShowMouse();
}

}  // namespace game
