// A text window for the content tests: window 1 with its start-up frame and both scroll bars, a
// text in a heap block, and a font whose glyph for code c is 14 rows of the byte c, so that every
// character cell on the screen tells which character was drawn there.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_game.h"
#include "content/text_storage.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "resources/font.h"
#include "support.h"
#include "winmgr/window_lifecycle.h"
#include "winmgr/window_table.h"

namespace textwindow {

using winmgr::Win;

constexpr int16_t kW = 1;

inline void InstallCodeFont() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes.append(14, static_cast<char>(c));
  const std::string path = testsupport::MakeScratchDir("codefont") + "/code.fnt";
  std::ofstream(path, std::ios::binary) << bytes;
  resources::GlyphHeight = 14;
  resources::LineHeight = 14;
  resources::LoadFont(path);
}

// Window 1 as the start-up creates it: both bars and thumbs, (10, 15)-(412, 240) aligned to the
// frame (16, 15)-(418, 240).
inline void SetUpWindow1() {
  Win = winmgr::WindowTableRecord{};
  Win.HasVScroll[kW] = Win.ShowVThumb[kW] = 1;
  Win.HasHScroll[kW] = Win.ShowHThumb[kW] = 1;
  Win.ContentEnabled[kW] = 1;
  Win.ContentKind[kW] = 1;
  winmgr::SetWindowGeometry(kW, 10, 15, 412, 240);
}

// Puts the text into window 1 as a heap block and counts its lines, as the start-up does.
inline void LoadText(const std::string& bytes) {
  auto* block = static_cast<uint8_t*>(platform::HeapTake(static_cast<uint32_t>(bytes.size())));
  for (std::size_t i = 0; i < bytes.size(); ++i) block[i] = static_cast<uint8_t>(bytes[i]);
  Win.TextStart[kW] = block;
  Win.TextLength[kW] = static_cast<uint16_t>(bytes.size());
  Win.SelPos[kW] = 0;
  content::CountLines(kW);
}

// Line i (from 1) of a test text: "NNN" and then letters, `width` characters in all, so that
// every cell of a screen of such lines can be traced back to its line and column.
inline std::string TestLine(int i, int width) {
  std::string s = std::to_string(1000 + i).substr(1);
  for (int k = static_cast<int>(s.size()); k < width; ++k)
    s.push_back(static_cast<char>('a' + (i + k) % 26));
  return s.substr(0, static_cast<std::size_t>(width));
}

inline std::vector<std::string> TestLines(int count, int width) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(TestLine(i, width));
  return lines;
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Fresh machine, graphics, code font and window 1 with the given lines.
inline void StartWithText(const std::vector<std::string>& lines) {
  app::ResetAllLayers();
  graph::InitGraph();
  InstallCodeFont();
  SetUpWindow1();
  LoadText(Join(lines));
}

// The byte of plane p in pixel row y, byte column c (from 0) of page 0.
inline uint8_t PlaneByte(int p, int y, int c) {
  return platform::Display.planes[0][p][y * platform::kBytesPerRow + c];
}

// The code drawn in cell k (from 1) of row r, or -1 when its 14 pixel rows and four planes do
// not all hold the same byte (a damaged or partly moved cell).
inline int CellCode(int16_t r, int k) {
  const int top = content::RowTop(kW, r);
  const int column = content::FirstCellColumn(kW) - 1 + (k - 1);
  const int code = PlaneByte(0, top, column);
  for (int y = top; y < top + 14; ++y) {
    for (int p = 0; p < 4; ++p) {
      if (PlaneByte(p, y, column) != code) return -1;
    }
  }
  return code;
}

// What row r, cell k must show for the view (top line, first column): the character, or 0.
inline int ExpectedCode(const std::vector<std::string>& lines, int top_line, int first_column,
                        int16_t r, int k) {
  const std::size_t line = static_cast<std::size_t>(top_line + r - 2);
  if (line >= lines.size()) return 0;
  const std::size_t column = static_cast<std::size_t>(first_column + k - 2);
  return column < lines[line].size() ? static_cast<unsigned char>(lines[line][column]) : 0;
}

// Checks every cell of the text area against the view; reports the first mismatch.
inline ::testing::AssertionResult ShowsView(const std::vector<std::string>& lines, int top_line,
                                            int first_column) {
  const int16_t rows = content::VisibleRows(kW);
  const int columns = content::VisibleColumns(kW);
  for (int16_t r = 1; r <= rows; ++r) {
    for (int k = 1; k <= columns; ++k) {
      const int want = ExpectedCode(lines, top_line, first_column, r, k);
      const int got = CellCode(r, k);
      if (got != want) {
        return ::testing::AssertionFailure()
               << "row " << r << " cell " << k << ": shows " << got << ", want " << want
               << " (view " << top_line << ", " << first_column << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The pixel colour the track pattern gives at (x, y): set bits (colour 15) where x + y is even.
inline int TrackColor(int x, int y) {
  return ((x + y) & 1) == 0 ? 15 : 0;
}

}  // namespace textwindow
