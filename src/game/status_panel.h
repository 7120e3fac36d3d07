// The line of current figures on the main screen: money, fleet, year and the other ships.
#pragma once

namespace game {

// All five fields, without clearing bars: the freshly loaded map has them empty.
void DrawStatusPanel();
// Each one hides the mouse, clears its bar in colour 0 and writes the value in colour 2.
void RedrawMoneyField();
void RedrawFleetField();
void RedrawYearField();
void RedrawOtherShipsFields();

enum class StatusField { Money, Fleet, Year, OtherShipsA, OtherShipsB };
// One field's bar and value with the current fill and colour; the mouse is the caller's.
void ClearAndWriteField(StatusField field);

}  // namespace game
