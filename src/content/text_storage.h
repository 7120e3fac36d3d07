// Text held by a window: a block of code page 866 lines ending in CR LF, addressed by the offset
// of a line's first byte into the block at winmgr::Win.TextStart[w] (Win.TextLength[w] bytes).
// Line stepping, line counting, the text geometry of a window and the drawing of one line.
#pragma once
#include <cstdint>
#include <string>

#include "winmgr/window_table.h"

namespace content {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
// A fetched line keeps at most this many characters; reading goes on to the line's end.
constexpr std::size_t kMaxLineChars = 255;

// Per-window state of the line-stepping operations.
struct TextLineRecord {
  std::string LineBuf[winmgr::kWindowSlots];    // the line last fetched, with its CR LF
  bool LineFound[winmgr::kWindowSlots] = {};    // whether the last fetch found a line
  bool SkipCurrent[winmgr::kWindowSlots] = {};  // NextLine first steps over the line at pos
};
extern TextLineRecord Text;

// Program-start state of Text (empty lines, all flags false). For tests.
void ResetTextLines();

// Counts the complete lines (CR LF pairs) of window w's block into Win.LineCount[w] and raises
// Win.MaxLineLength[w] to the longest of them (CR LF not counted). Never lowers it.
void CountLines(int16_t w);

// Fetches into Text.LineBuf[w] the line at pos (or, with SkipCurrent[w], the line after it) and
// moves pos there. At the end of the text: LineFound[w] false, LineBuf[w] CR LF, pos unchanged.
void NextLine(int16_t w, int32_t& pos);
// Fetches the line before pos and moves pos to its start. At the start of the text: LineFound[w]
// false and nothing else changes. Ignores SkipCurrent.
void PrevLine(int16_t w, int32_t& pos);

// Draws line (as NextLine delivers it, CR LF last) into row r (from 1) of window w, from its
// FirstColumn on, cut to the visible columns. A row whose top lies below the text area is skipped.
void DrawTextLine(int16_t w, int16_t r, const std::string& line);

// ---- text geometry of a window, from its frame and scroll-bar flags ----
int16_t VBarWidth(int16_t w);   // 22 with a vertical bar, else 2
int16_t HBarHeight(int16_t w);  // 16 with a horizontal bar, else 2
int16_t VisibleRows(int16_t w);
int16_t VisibleColumns(int16_t w);
int16_t RowTop(int16_t w, int16_t r);  // top pixel row of row r (from 1)
int16_t FirstCellColumn(int16_t w);    // 1-based byte column of the first character cell

}  // namespace content
