#include "content/text_storage.h"

namespace content {

TextLineRecord Text;

namespace {

using winmgr::Win;

bool ValidWindow(int16_t w) { return w >= 1 && w < winmgr::kWindowSlots; }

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

void ResetTextLines() { Text = TextLineRecord{}; }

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

}  // namespace content
