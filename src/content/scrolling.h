// Drawing the lines of a text window and moving its view: by a line with the selection, by a
// column, and by dragging a scroll-bar thumb. One-line and one-column steps move the pixels already
// on the screen inside display memory and draw only what comes into view.
#pragma once
#include <cstdint>

namespace content {

// Draws the visible lines (the caller has cleared the text area), keeps the selection on a
// visible row, paints the tracks and places the thumbs.
void RedrawContent(int16_t w);
// Move the view one line up (down), the selected line keeping its row; nothing at the start
// (end) of the text.
void LineUp(int16_t w);
void LineDown(int16_t w);
// Move the view by lines (negative: up), as far as the text goes, the selected line keeping its
// row: a window's height for the page keys, three lines a turn of the wheel.
void ScrollLines(int16_t w, int32_t lines);
// The start of the text with its first line selected; the end with its last line selected.
void ShowStart(int16_t w);
void ShowEnd(int16_t w);
// Show one column more on the left (right).
void ColumnLeft(int16_t w);
void ColumnRight(int16_t w);
// Let the player drag a thumb with the mouse, then move the view to match and redraw.
void DragVThumbText(int16_t w);
void DragHThumbText(int16_t w);

// Copy whole pixel rows of the window's text area within display page 0 (all four planes of each
// byte at once), from the bar's left edge back to the text's left edge. ShiftRowsDown copies
// source rows first_source..last_source so that last_source lands on last_destination, bottom row
// first; ShiftRowsUp so that first_source lands on first_destination, top row first.
void ShiftRowsDown(int16_t w, int16_t last_source, int16_t first_source, int16_t last_destination);
void ShiftRowsUp(int16_t w, int16_t first_source, int16_t last_source, int16_t first_destination);

}  // namespace content
