#include "content/scrolling.h"

#include <string>

#include "content/scroll_bars.h"
#include "content/text_storage.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "resources/font.h"
#include "resources/picture.h"
#include "winmgr/frames.h"
#include "winmgr/mouse.h"
#include "winmgr/window_table.h"

namespace content {

namespace {

using winmgr::Win;

bool ValidWindow(int16_t w) {
  return w >= 1 && w < winmgr::kWindowSlots;
}

int16_t LineHeight() {
  return resources::LineHeight;
}

void UpdateVThumbIfShown(int16_t w) {
  if (Win.HasVScroll[w] && Win.ShowVThumb[w]) UpdateVThumb(w);
}
void UpdateHThumbIfShown(int16_t w) {
  if (Win.HasHScroll[w] && Win.ShowHThumb[w]) UpdateHThumb(w);
}

void FillBlack(int x1, int y1, int x2, int y2) {
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(x1, y1, x2, y2);
}

// The band of row r across the text area, in colour 0.
void ClearRow(int16_t w, int16_t r) {
  const int top = RowTop(w, r);
  FillBlack(Win.X1[w] + 2, top, Win.X2[w] - VBarWidth(w), top + LineHeight() - 1);
}

// The last pixel row of the visible rows. The cell column cleared before a
// column step reaches down to it, so that no pixel row of the cell that moved
// out stays behind in the bottom row.
int TextRowsBottom(int16_t w, int16_t rows) {
  return RowTop(w, 1) + rows * LineHeight() - 1;
}

// Byte offset in a display page of 0-based byte column c of pixel row y.
int32_t ByteAt(int y, int c) {
  return static_cast<int32_t>(y) * platform::kBytesPerRow + c;
}

// Bytes of one pixel row of the text area that the row shifts move, and where
// they start.
int ShiftedBytes(int16_t w) {
  return (Win.X2[w] - 8 - Win.X1[w] - VBarWidth(w)) / 8 + 1;
}
int ShiftedFirstByte(int16_t w) {
  return (Win.X1[w] + 8) / 8;
}

void CopyRow(int16_t w, int source_y, int destination_y) {
  const int first = ShiftedFirstByte(w);
  const int count = ShiftedBytes(w);
  for (int i = 0; i < count; ++i) {
    platform::CopyByte(0, ByteAt(source_y, first + i), 0, ByteAt(destination_y, first + i));
  }
}

// Calls visit(row, line) for each row of the window that shows a line, top row
// first, fetching the lines with the window's own line state from the selected
// line's position.
template <typename Visit>
void ForEachShownLine(int16_t w, Visit visit) {
  int32_t pos = Win.SelPos[w];
  for (int16_t r = Win.SelLine[w]; r > 1; --r) {
    PrevLine(w, pos);
    if (!Text.LineFound[w]) break;
  }
  Text.SkipCurrent[w] = false;
  const int16_t rows = VisibleRows(w);
  for (int16_t r = 1; r <= rows; ++r) {
    NextLine(w, pos);
    Text.SkipCurrent[w] = true;
    if (!Text.LineFound[w]) break;
    visit(r, Text.LineBuf[w]);
  }
  Text.SkipCurrent[w] = true;
}

// Character number n (from 1) of line, or 0 when the line has none there or it
// is a line end.
char ShownCharacter(const std::string& line, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > line.size()) return 0;
  const char c = line[static_cast<std::size_t>(n) - 1];
  return (c == static_cast<char>(kCR) || c == static_cast<char>(kLF)) ? 0 : c;
}

void DrawCharacter(int16_t column, int16_t y, char c) {
  graph::SetColor(15);
  resources::DrawFontText(column, y, std::string(1, c));
}

}  // namespace

void ShiftRowsDown(int16_t w, int16_t last_source, int16_t first_source, int16_t last_destination) {
  if (!ValidWindow(w)) return;
  const int distance = last_destination - last_source;
  for (int y = last_source; y >= first_source; --y) CopyRow(w, y, y + distance);
}

void ShiftRowsUp(int16_t w, int16_t first_source, int16_t last_source, int16_t first_destination) {
  if (!ValidWindow(w)) return;
  const int distance = first_destination - first_source;
  for (int y = first_source; y <= last_source; ++y) CopyRow(w, y, y + distance);
}

void RedrawContent(int16_t w) {
  if (!ValidWindow(w)) return;
  Text.LineBuf[w].clear();
  if (Win.ContentEnabled[w] == 0) return;

  // Walk to line TopLine - 1, the line before the first visible one.
  int32_t pos = 0;
  Text.SkipCurrent[w] = false;
  for (int16_t i = 1; i < Win.TopLine[w]; ++i) {
    NextLine(w, pos);
    Text.SkipCurrent[w] = true;
  }
  const int32_t before_top = pos;

  const int16_t rows = VisibleRows(w);
  const int32_t remaining = static_cast<int32_t>(Win.LineCount[w]) - Win.TopLine[w] + 1;
  const int32_t shown = remaining < rows ? remaining : rows;
  for (int16_t r = 1; r <= shown; ++r) {
    NextLine(w, pos);
    Text.SkipCurrent[w] = true;
    DrawTextLine(w, r, Text.LineBuf[w]);
  }

  // Keep the selection on a visible row and its line in LineBuf.
  if (Win.SelLine[w] > rows && rows >= 1) {
    while (Win.SelLine[w] > rows) {
      --Win.SelLine[w];
      PrevLine(w, Win.SelPos[w]);
    }
  } else if (Win.SelLine[w] <= 0) {
    Win.SelLine[w] = 1;
    Text.SkipCurrent[w] = false;
    NextLine(w, Win.SelPos[w]);
  } else {
    int32_t probe = before_top;
    const int16_t fetches = Win.TopLine[w] != 1 ? Win.SelLine[w] + 1 : Win.SelLine[w];
    Text.SkipCurrent[w] = false;
    for (int16_t i = 0; i < fetches; ++i) {
      NextLine(w, probe);
      Text.SkipCurrent[w] = true;
    }
  }
  Text.SkipCurrent[w] = true;

  if (Win.HasHScroll[w]) PaintHTrack(w);
  if (Win.HasVScroll[w]) PaintVTrack(w);
  UpdateVThumbIfShown(w);
  UpdateHThumbIfShown(w);
}

// The view moves whenever it can and the selected line keeps its row, so that every step the
// player asks for shows: the selection itself is never drawn, and a step that only moved it would
// leave the text as it was.
void LineUp(int16_t w) {
  if (!ValidWindow(w) || !Win.HasVScroll[w]) return;
  const int16_t rows = VisibleRows(w);
  if (rows < 1 || Win.TopLine[w] <= 1) return;  // the first line is in view
  PrevLine(w, Win.SelPos[w]);
  if (!Text.LineFound[w]) return;
  const std::string selected = Text.LineBuf[w];
  Win.PrevVPos[w] = static_cast<int16_t>(Win.TopLine[w] + Win.SelLine[w] - 2);
  --Win.TopLine[w];
  // The line that comes into the top row.
  int32_t pos = Win.SelPos[w];
  for (int16_t r = Win.SelLine[w]; r > 1; --r) PrevLine(w, pos);
  const std::string incoming = Text.LineBuf[w];

  const int16_t height = LineHeight();
  const int16_t top = RowTop(w, 1);
  ShiftRowsDown(w, static_cast<int16_t>(top + (rows - 1) * height - 1), top,
                static_cast<int16_t>(top + rows * height - 1));
  ClearRow(w, 1);
  DrawTextLine(w, 1, incoming);
  Text.LineBuf[w] = selected;
  Text.LineFound[w] = true;
  if (Win.TopLine[w] == 1 && Win.LineCount[w] <= rows) PaintVTrack(w);
  UpdateVThumbIfShown(w);
}

void LineDown(int16_t w) {
  if (!ValidWindow(w) || !Win.HasVScroll[w]) return;
  const int16_t rows = VisibleRows(w);
  if (rows < 1 || Win.TopLine[w] + rows - 1 >= Win.LineCount[w])
    return;  // the last line is in view
  const std::string kept = Text.LineBuf[w];
  Text.SkipCurrent[w] = true;
  NextLine(w, Win.SelPos[w]);
  if (!Text.LineFound[w]) {
    Text.LineBuf[w] = kept;
    return;
  }
  const std::string selected = Text.LineBuf[w];
  Win.PrevVPos[w] = static_cast<int16_t>(Win.TopLine[w] + Win.SelLine[w] - 2);
  ++Win.TopLine[w];
  // The line that comes into the bottom row.
  int32_t pos = Win.SelPos[w];
  for (int16_t r = Win.SelLine[w]; r < rows; ++r) NextLine(w, pos);
  const std::string incoming = Text.LineBuf[w];

  const int16_t height = LineHeight();
  const int16_t top = RowTop(w, 1);
  ShiftRowsUp(w, static_cast<int16_t>(top + height), static_cast<int16_t>(top + rows * height - 1),
              top);
  ClearRow(w, rows);
  DrawTextLine(w, rows, incoming);
  Text.LineBuf[w] = selected;
  Text.LineFound[w] = true;
  UpdateVThumbIfShown(w);
}

namespace {

// The number of the first line shown when the view is at the end of the text.
int32_t LastTopLine(int16_t w, int16_t rows) {
  const int32_t last = static_cast<int32_t>(Win.LineCount[w]) - rows + 1;
  return last > 1 ? last : 1;
}

// Shows the text from line top with the selection on row sel_row, redrawn as after a drag.
void ShowView(int16_t w, int32_t top, int16_t sel_row) {
  const int32_t from = Win.TopLine[w] + Win.SelLine[w] - 1;
  const int32_t to = top + sel_row - 1;
  Text.SkipCurrent[w] = true;
  for (int32_t i = from; i < to; ++i) NextLine(w, Win.SelPos[w]);
  for (int32_t i = from; i > to; --i) PrevLine(w, Win.SelPos[w]);
  Win.TopLine[w] = static_cast<int16_t>(top);
  Win.SelLine[w] = sel_row;
  FillBlack(Win.X1[w] + 2, Win.Y1[w] + 20, Win.X2[w] - VBarWidth(w), Win.Y2[w] - HBarHeight(w));
  RedrawContent(w);
}

bool ViewReady(int16_t w) {
  return ValidWindow(w) && Win.HasVScroll[w] && Win.SelLine[w] >= 1 && VisibleRows(w) >= 1;
}

}  // namespace

void ScrollLines(int16_t w, int32_t lines) {
  if (!ViewReady(w) || lines == 0) return;
  const int32_t top = Win.TopLine[w];
  int32_t target = top + lines;
  if (lines > 0) {
    const int32_t last = LastTopLine(w, VisibleRows(w));
    if (target > last) target = last;
    if (target <= top) return;
  } else if (target < 1) {
    target = 1;
  }
  if (target == top) return;
  // One line moves the pixels already shown; more are drawn afresh.
  if (target == top + 1) {
    LineDown(w);
  } else if (target == top - 1) {
    LineUp(w);
  } else {
    ShowView(w, target, Win.SelLine[w]);
  }
}

void ShowStart(int16_t w) {
  if (!ViewReady(w) || (Win.TopLine[w] == 1 && Win.SelLine[w] == 1)) return;
  ShowView(w, 1, 1);
}

void ShowEnd(int16_t w) {
  if (!ViewReady(w) || Win.LineCount[w] < 1) return;
  const int32_t top = LastTopLine(w, VisibleRows(w));
  const auto row = static_cast<int16_t>(Win.LineCount[w] - top + 1);
  if (Win.TopLine[w] == top && Win.SelLine[w] == row) return;
  ShowView(w, top, row);
}

void ColumnRight(int16_t w) {
  if (!ValidWindow(w) || !Win.HasHScroll[w]) return;
  const int16_t columns = VisibleColumns(w);
  if (Win.MaxLineLength[w] < Win.FirstColumn[w] + columns) return;  // the longest line ends in view
  // A line may be longer than a 16-bit column number reaches; the view stops there.
  if (Win.FirstColumn[w] == INT16_MAX) return;

  // Every pixel row of the text area moves one byte to the left.
  const int first = (Win.X1[w] + 8) / 8;
  const int source = (Win.X1[w] + 17) / 8;
  for (int y = RowTop(w, 1); y <= Win.Y2[w] - HBarHeight(w); ++y) {
    for (int i = 0; i < columns - 1; ++i) {
      platform::CopyByte(0, ByteAt(y, source + i), 0, ByteAt(y, first + i));
    }
  }
  const int16_t rows = VisibleRows(w);
  const int last_cell_x = Win.X1[w] + 8 + (columns - 1) * 8;
  FillBlack(last_cell_x, RowTop(w, 1), last_cell_x + 7, TextRowsBottom(w, rows));

  const int new_column = Win.FirstColumn[w] + columns;
  const int16_t cell = static_cast<int16_t>(FirstCellColumn(w) + columns - 1);
  ForEachShownLine(w, [&](int16_t r, const std::string& line) {
    const char c = ShownCharacter(line, new_column);
    if (c != 0) DrawCharacter(cell, RowTop(w, r), c);
  });
  resources::ResyncGraphState();

  Win.PrevHPos[w] = Win.FirstColumn[w];
  ++Win.FirstColumn[w];
  UpdateHThumbIfShown(w);
}

void ColumnLeft(int16_t w) {
  if (!ValidWindow(w) || !Win.HasHScroll[w] || Win.FirstColumn[w] <= 1) return;
  const int16_t columns = VisibleColumns(w);

  // Every pixel row of the text area moves one byte to the right, rightmost
  // byte first.
  const int first = (Win.X1[w] + 8) / 8;
  for (int y = RowTop(w, 1); y <= Win.Y2[w] - HBarHeight(w); ++y) {
    for (int j = columns - 1; j >= 1; --j) {
      platform::CopyByte(0, ByteAt(y, first + j - 1), 0, ByteAt(y, first + j));
    }
  }
  const int16_t rows = VisibleRows(w);
  FillBlack(Win.X1[w] + 8, RowTop(w, 1), Win.X1[w] + 15, TextRowsBottom(w, rows));

  const int new_column = Win.FirstColumn[w] - 1;
  const int16_t cell = FirstCellColumn(w);
  ForEachShownLine(w, [&](int16_t r, const std::string& line) {
    const char c = ShownCharacter(line, new_column);
    if (c != 0) DrawCharacter(cell, RowTop(w, r), c);
  });
  resources::ResyncGraphState();

  Win.PrevHPos[w] = Win.FirstColumn[w];
  --Win.FirstColumn[w];
  if (Win.FirstColumn[w] == 1 && Win.MaxLineLength[w] <= columns) PaintHTrack(w);
  UpdateHThumbIfShown(w);
}

void DragVThumbText(int16_t w) {
  // A window without the bar has no thumb to drag, whatever its hot rectangle says.
  if (!ValidWindow(w) || !Win.HasVScroll[w]) return;
  if (Win.TopLine[w] <= 1 && Win.LineCount[w] <= VisibleRows(w)) return;
  winmgr::HideMouse();
  const winmgr::Rect thumb = Win.VThumb[w];
  winmgr::DragVThumb(w, thumb.x1, thumb.y1, thumb.x2, thumb.y2);
  const int16_t new_top = Win.VThumb[w].y1;
  const int16_t steps = VThumbSteps(w, thumb.y1, new_top);
  if (new_top < thumb.y1) {
    for (int16_t k = 0; k < steps; ++k) {
      PrevLine(w, Win.SelPos[w]);
      if (Win.TopLine[w] == 1) {
        if (Win.SelLine[w] > 1) --Win.SelLine[w];
      } else {
        --Win.TopLine[w];
      }
    }
  } else {
    // The selected line keeps its row while the view moves.
    for (int16_t k = 0; k < steps; ++k) {
      NextLine(w, Win.SelPos[w]);
      if (Win.TopLine[w] + Win.SelLine[w] - 1 < Win.LineCount[w]) ++Win.TopLine[w];
    }
  }
  FillBlack(Win.X1[w] + 2, Win.Y1[w] + 20, Win.X2[w] - VBarWidth(w), Win.Y2[w] - HBarHeight(w));
  RedrawContent(w);
  winmgr::ShowMouse();
}

void DragHThumbText(int16_t w) {
  if (!ValidWindow(w) || !Win.HasHScroll[w]) return;
  // As along the lines: with the whole width in view there is nothing to drag.
  if (Win.FirstColumn[w] <= 1 && Win.MaxLineLength[w] <= VisibleColumns(w)) return;
  winmgr::HideMouse();
  const winmgr::Rect thumb = Win.HThumb[w];
  winmgr::DragHThumb(w, thumb.x1, thumb.y1, thumb.x2, thumb.y2);
  const int16_t new_left = Win.HThumb[w].x1;
  const int16_t steps = HThumbSteps(w, thumb.x1, new_left);
  if (new_left < thumb.x1) {
    for (int16_t k = 0; k < steps; ++k) {
      if (Win.FirstColumn[w] > 1) --Win.FirstColumn[w];
    }
  } else {
    // One step fewer: the steps count up to the first place past the thumb.
    for (int16_t k = 1; k < steps && Win.FirstColumn[w] < INT16_MAX; ++k) ++Win.FirstColumn[w];
  }
  FillBlack(Win.X1[w] + 2, Win.Y1[w] + 20, Win.X2[w] - VBarWidth(w), Win.Y2[w] - HBarHeight(w));
  RedrawContent(w);
  winmgr::ShowMouse();
}

}  // namespace content
