/*
 * Checks how a window's text block is cut into lines ended by CR LF and how one line is painted
 * into character cells. The storage tests fill the global Win and Text records, call a content
 * function and read the outcome back from them and from the position passed by reference. The
 * drawing tests hand a line straight to DrawTextLine and read the screen planes back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/text_storage.h"
#include "test_text_window.h"
#include "winmgr/window_table.h"

namespace {

using content::Text;
using winmgr::Win;

const std::string kCrLf = "\r\n";

// Puts bytes into window 1 as its text block, in an allocation of exactly that size so that the
// sanitizer sees any read outside it.
class TextStorage : public ::testing::Test {
 protected:
  // Win and Text are globals that outlive a test, so state from an earlier test would otherwise
  // leak into this one.
  void SetUp() override {
    Win = winmgr::WindowTableRecord{};
    content::ResetTextLines();
  }
  // block_ is freed with the fixture soon after this, and Win must not keep pointing at it.
  void TearDown() override { Win.TextStart[1] = nullptr; }

  void Load(const std::string& bytes) {
    block_ = std::make_unique<uint8_t[]>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) block_[i] = static_cast<uint8_t>(bytes[i]);
    Win.TextStart[1] = bytes.empty() ? nullptr : block_.get();
    Win.TextLength[1] = static_cast<uint16_t>(bytes.size());
  }

  std::unique_ptr<uint8_t[]> block_;
};

// CountLines overwrites the count but only raises the maximum, which leaves out the closing CR LF.
// In "ab\rc\r\n" the lone CR adds nothing, giving 3; in "ab\ncd\r\n" the lone LF counts as a
// character, giving 5.
TEST_F(TextStorage, CountLinesCountsCrLfPairsAndRaisesTheLongest) {
  struct Case {
    const char* name;
    std::string bytes;
    uint16_t max_before;
    uint16_t lines;
    uint16_t max_after;
  };
  const Case cases[] = {
      {"empty lines count", "A\r\n\r\nBC\r\n", 0, 3, 2},
      {"a longer maximum stays", "A\r\n\r\nBC\r\n", 7, 3, 7},
      {"lone CR is neither character nor line end", "ab\rc\r\n", 0, 1, 3},
      {"trailing characters form no line", "x\r\nyz", 0, 1, 1},
      {"CR at the very end", "abc\r", 0, 0, 0},
      {"LF alone ends no line", "ab\ncd\r\n", 0, 1, 5},
      {"empty block", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Load(c.bytes);
    // Load leaves this field alone, so each case sets its own starting maximum.
    Win.MaxLineLength[1] = c.max_before;
    content::CountLines(1);
    EXPECT_EQ(Win.LineCount[1], c.lines) << c.name;
    EXPECT_EQ(Win.MaxLineLength[1], c.max_after) << c.name;
  }
}

// NextLine moves pos only when it finds a complete line. Skipping from 0 in "a\r\nb\r\n" passes
// the LF at 2 and lands on 3; from 3 the next start would be the end of the block, so pos stays 3
// and the buffer gets a bare CR LF.
TEST_F(TextStorage, NextLine) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t pos;
    bool skip;
    bool found;
    std::string line;
    int32_t pos_after;
  };
  const Case cases[] = {
      {"the line at pos", "a\r\nb\r\n", 0, false, true, "a\r\n", 0},
      {"skipping to the next line", "a\r\nb\r\n", 0, true, true, "b\r\n", 3},
      {"skipping past the last complete line", "a\r\nb\r\n", 3, true, false, kCrLf, 3},
      {"characters without a line end", "x\r\nyz", 3, false, false, kCrLf, 3},
      {"skipping onto an unterminated tail", "a\r\nbc", 0, true, false, kCrLf, 0},
      {"one byte left", "a\r\nb", 3, false, false, kCrLf, 3},
      {"skip without any LF", "abc", 0, true, false, kCrLf, 0},
      {"empty line", "\r\n\r\n", 0, true, true, kCrLf, 2},
      {"empty block", "", 0, false, false, kCrLf, 0},
      {"position beyond the block", "a\r\nb\r\n", 900, true, false, kCrLf, 900},
      {"negative position", "a\r\nb\r\n", -4, false, false, kCrLf, -4},
  };
  for (const Case& c : cases) {
    Load(c.bytes);
    Text.SkipCurrent[1] = c.skip;
    Text.LineBuf[1] = "stale";
    int32_t pos = c.pos;
    content::NextLine(1, pos);
    EXPECT_EQ(Text.LineFound[1], c.found) << c.name;
    EXPECT_EQ(Text.LineBuf[1], c.line) << c.name;
    EXPECT_EQ(pos, c.pos_after) << c.name;
  }
}

// Unlike NextLine, PrevLine leaves the buffer alone when it finds no line. From 8 in
// "ab\r\ncd\r\nef\r\n" the LF at 7 closes the wanted line and the LF at 3 bounds it, so it starts
// at 4. A position equal to the length is still valid, one beyond it is not.
TEST_F(TextStorage, PrevLine) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t pos;
    bool found;
    std::string line;
    int32_t pos_after;
  };
  const Case cases[] = {
      {"at the start", "a\r\nb\r\n", 0, false, "stale", 0},
      {"from line 2 to line 1", "a\r\nb\r\n", 3, true, "a\r\n", 0},
      {"empty first line", "\r\nb\r\n", 2, true, kCrLf, 0},
      {"a middle line", "ab\r\ncd\r\nef\r\n", 8, true, "cd\r\n", 4},
      {"an empty middle line", "ab\r\n\r\nef\r\n", 6, true, kCrLf, 4},
      {"from the end of the block", "ab\r\ncd\r\n", 8, true, "cd\r\n", 4},
      {"first byte is an LF", "\nab\r\ncd\r\n", 5, true, "ab\r\n", 1},
      {"inside the first line never reads before the block", "ab\r\n", 1, true, "ab\r\n", 0},
      {"position beyond the block", "ab\r\n", 50, false, "stale", 50},
      {"negative position", "ab\r\n", -1, false, "stale", -1},
  };
  for (const Case& c : cases) {
    Load(c.bytes);
    Text.LineBuf[1] = "stale";
    Text.SkipCurrent[1] = true;  // must make no difference
    int32_t pos = c.pos;
    content::PrevLine(1, pos);
    EXPECT_EQ(Text.LineFound[1], c.found) << c.name;
    EXPECT_EQ(Text.LineBuf[1], c.line) << c.name;
    EXPECT_EQ(pos, c.pos_after) << c.name;
  }
}

// The buffer keeps 255 characters, so the long line loses its tail and its CR LF there, while
// positions still follow the stored bytes: 300 + 2 puts "next" at 302.
TEST_F(TextStorage, LongLineIsCutTo255CharactersButSteppedOverWhole) {
  const std::string long_line(300, 'x');
  Load(long_line + kCrLf + "next" + kCrLf);
  int32_t pos = 0;
  content::NextLine(1, pos);
  EXPECT_TRUE(Text.LineFound[1]);
  EXPECT_EQ(Text.LineBuf[1], std::string(255, 'x'));

  Text.SkipCurrent[1] = true;
  content::NextLine(1, pos);
  EXPECT_EQ(pos, 302);
  EXPECT_EQ(Text.LineBuf[1], "next\r\n");

  content::PrevLine(1, pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(Text.LineBuf[1], std::string(255, 'x'));
}

// Stepping down through a text and back up again visits the same line starts.
TEST_F(TextStorage, StepsDownAndUpVisitTheSameLines) {
  const std::vector<std::string> lines = {"first", "", "third line", "", "", "last"};
  std::string bytes;
  for (const std::string& l : lines) bytes += l + kCrLf;
  Load(bytes);

  std::vector<int32_t> down;
  int32_t pos = 0;
  // The first call must read the line at 0 itself; later calls have to skip the line just read, or
  // the loop would not advance.
  Text.SkipCurrent[1] = false;
  for (;;) {
    content::NextLine(1, pos);
    if (!Text.LineFound[1]) break;
    ASSERT_EQ(Text.LineBuf[1], lines[down.size()] + kCrLf);
    down.push_back(pos);
    Text.SkipCurrent[1] = true;
  }
  ASSERT_EQ(down.size(), lines.size());

  // The failed last NextLine left pos on the start of "last", so the first step back gives index
  // 4. After the loop pos is 0 and one more step finds nothing.
  for (std::size_t i = lines.size() - 1; i > 0; --i) {
    content::PrevLine(1, pos);
    ASSERT_TRUE(Text.LineFound[1]);
    EXPECT_EQ(pos, down[i - 1]);
    EXPECT_EQ(Text.LineBuf[1], lines[i - 1] + kCrLf);
  }
  content::PrevLine(1, pos);
  EXPECT_FALSE(Text.LineFound[1]);
}

// Cells a line draws into, over a screen filled with colour 15 (cells showing code 255).
TEST(DrawTextLine, DrawsTheVisiblePartOfTheLineAndNothingElse) {
  const std::string sixty = textwindow::TestLine(1, 60);
  struct Case {
    const char* name;
    std::string line;
    int16_t first_column;
    std::string shown;  // cells 1, 2, ...; the cells after it keep code 255
  };
  // The window shows 46 cells. From column 5 a line of 60 still fills them with columns 5 to 50,
  // while a line of 46 has only 42 characters left.
  const Case cases[] = {
      {"short line", "abc\r\n", 1, "abc"},
      {"cut at the window's width", sixty + kCrLf, 1, sixty.substr(0, 46)},
      {"from column 5", sixty + kCrLf, 5, sixty.substr(4, 46)},
      {"from column 5, width of the line", std::string(46, 'q') + kCrLf, 5, std::string(42, 'q')},
      {"first column past the line's end", "abc\r\n", 4, ""},
      {"the last two characters are taken as the line end", "abcd", 1, "ab"},
      {"just a line end", kCrLf, 1, ""},
      {"empty string", "", 1, ""},
  };
  for (const Case& c : cases) {
    textwindow::StartWithText({});
    graph::SetFillStyle(graph::SolidFill, 15);
    graph::Bar(0, 0, 639, 349);
    Win.FirstColumn[1] = c.first_column;
    content::DrawTextLine(1, 3, c.line);
    // Two cells beyond the window's 46 are checked as well, to catch drawing past the right edge.
    for (int k = 1; k <= 48; ++k) {
      const int want = static_cast<std::size_t>(k) <= c.shown.size()
                           ? static_cast<unsigned char>(c.shown[static_cast<std::size_t>(k) - 1])
                           : 255;
      ASSERT_EQ(textwindow::CellCode(3, k), want) << c.name << ", cell " << k;
    }
    EXPECT_EQ(platform::Display.map_mask, 0x0F) << c.name;
  }
}

TEST(DrawTextLine, ARowBelowTheTextAreaDrawsNothing) {
  textwindow::StartWithText({});
  // Row 14 starts at 219, above the bar at 224; row 15 at 233, below it.
  ASSERT_EQ(content::RowTop(1, 15), 233);
  const std::vector<uint8_t> before(&platform::Display.planes[0][0][0],
                                    &platform::Display.planes[0][0][0] + 4 * platform::kPlaneBytes);
  content::DrawTextLine(1, 15, "abc\r\n");
  // Rows count from 1, so row 0 lies above the text and must draw nothing either.
  content::DrawTextLine(1, 0, "abc\r\n");
  const std::vector<uint8_t> after(&platform::Display.planes[0][0][0],
                                   &platform::Display.planes[0][0][0] + 4 * platform::kPlaneBytes);
  EXPECT_TRUE(before == after);
}

}  // namespace
