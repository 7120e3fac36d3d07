#include "content/text_storage.h"

#include "platform/graph.h"
#include "resources/font.h"
#include "resources/picture.h"

namespace content {

TextLineRecord Text;

namespace {

using winmgr::Win;

bool ValidWindow(int16_t w) {
  return w >= 1 && w < winmgr::kWindowSlots;
}

// The window's block; an absent block reads as empty.
int32_t BlockLength(int16_t w) {
  return Win.TextStart[w] != nullptr ? static_cast<int32_t>(Win.TextLength[w]) : 0;
}

const std::string& EmptyLine() {
  static const std::string kEmpty{static_cast<char>(kCR), static_cast<char>(kLF)};
  return kEmpty;
}

// Copies the line starting at start into line (at most kMaxLineChars kept) and tells whether it
// ended with an LF inside the block.
bool ReadLine(const uint8_t* text, int32_t length, int32_t start, std::string& line) {
  line.clear();
  for (int32_t i = start; i < length; ++i) {
    const uint8_t c = text[i];
    if (line.size() < kMaxLineChars) line.push_back(static_cast<char>(c));
    if (c == kLF) return true;
  }
  return false;
}

}  // namespace

void ResetTextLines() {
  Text = TextLineRecord{};
}

void CountLines(int16_t w) {
  if (!ValidWindow(w)) return;
  const uint8_t* text = Win.TextStart[w];
  const int32_t length = BlockLength(w);
  uint16_t count = 0;
  uint16_t running = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == kCR) {
      if (i + 1 < length && text[i + 1] == kLF) {
        ++count;
        if (running >= Win.MaxLineLength[w]) Win.MaxLineLength[w] = running;
        running = 0;
        ++i;
      }
      // A CR without its LF is neither a character nor a line end.
    } else {
      ++running;
    }
  }
  Win.LineCount[w] = count;
}

void NextLine(int16_t w, int32_t& pos) {
  if (!ValidWindow(w)) return;
  std::string& line = Text.LineBuf[w];
  bool& found = Text.LineFound[w];
  const uint8_t* text = Win.TextStart[w];
  const int32_t length = BlockLength(w);

  int32_t p = pos;
  if (p < 0) p = length;  // not a position in the block: nothing to fetch
  if (Text.SkipCurrent[w]) {
    while (p < length && text[p] != kLF) ++p;
    if (p < length) ++p;
  }
  // Fewer than two bytes left cannot hold a line.
  if (p >= length - 1 || !ReadLine(text, length, p, line)) {
    found = false;
    line = EmptyLine();
    return;
  }
  found = true;
  pos = p;
}

void PrevLine(int16_t w, int32_t& pos) {
  if (!ValidWindow(w)) return;
  std::string& line = Text.LineBuf[w];
  bool& found = Text.LineFound[w];
  const uint8_t* text = Win.TextStart[w];
  const int32_t length = BlockLength(w);

  if (pos <= 0 || pos > length) {  // at the start, or not a position in the block
    found = false;
    return;
  }
  if (pos == 2) {
    pos = 0;
    line = EmptyLine();
    found = true;
    return;
  }
  // Step back over the CR LF ending the previous line, then to the LF before that line.
  int32_t i = pos - 3;
  while (i >= 0 && text[i] != kLF) --i;
  const int32_t start = i < 0 ? 0 : i + 1;
  ReadLine(text, length, start, line);
  found = true;
  pos = start;
}

int16_t VBarWidth(int16_t w) {
  return ValidWindow(w) && Win.HasVScroll[w] ? 22 : 2;
}
int16_t HBarHeight(int16_t w) {
  return ValidWindow(w) && Win.HasHScroll[w] ? 16 : 2;
}

int16_t VisibleRows(int16_t w) {
  if (!ValidWindow(w) || resources::LineHeight <= 0) return 0;
  const double rows =
      static_cast<double>(Win.Y2[w] - Win.Y1[w] - 22 - HBarHeight(w)) / resources::LineHeight;
  return rows > 0 ? static_cast<int16_t>(rows) : 0;
}

int16_t VisibleColumns(int16_t w) {
  if (!ValidWindow(w)) return 0;
  const double columns = static_cast<double>(Win.X2[w] - 8 - Win.X1[w] - VBarWidth(w)) / 8;
  return columns > 0 ? static_cast<int16_t>(columns) : 0;
}

int16_t RowTop(int16_t w, int16_t r) {
  if (!ValidWindow(w)) return 0;
  return static_cast<int16_t>(Win.Y1[w] + 22 + (r - 1) * resources::LineHeight);
}

int16_t FirstCellColumn(int16_t w) {
  return ValidWindow(w) ? static_cast<int16_t>(Win.X1[w] / 8 + 2) : 1;
}

void DrawTextLine(int16_t w, int16_t r, const std::string& line) {
  if (!ValidWindow(w) || r < 1) return;
  const int16_t y = RowTop(w, r);
  if (y > Win.Y2[w] - HBarHeight(w)) return;
  // The last two characters are the line end (a line cut at kMaxLineChars loses two of its own).
  const std::size_t body = line.size() >= 2 ? line.size() - 2 : 0;
  const std::size_t columns = static_cast<std::size_t>(VisibleColumns(w));
  const std::size_t count = body < columns ? body : columns;
  const std::size_t first =
      Win.FirstColumn[w] > 1 ? static_cast<std::size_t>(Win.FirstColumn[w] - 1) : 0;
  const std::string_view shown =
      first < body
          ? std::string_view(line).substr(first, count < body - first ? count : body - first)
          : std::string_view();
  graph::SetColor(15);
  resources::DrawFontText(FirstCellColumn(w), y, shown);
  resources::ResyncGraphState();
}

}  // namespace content
