#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scroll_bars.h"
#include "content/scrolling.h"
#include "content/text_storage.h"
#include "platform/host.h"
#include "platform/mouse_driver.h"
#include "resources/compressed_text.h"
#include "support.h"
#include "test_text_window.h"
#include "winmgr/frames.h"
#include "winmgr/mouse.h"
#include "winmgr/window_lifecycle.h"

namespace {

using content::Text;
using textwindow::kW;
using textwindow::ShowsView;
using winmgr::Win;

// Offset of line n (from 1) in the joined text.
int32_t LineOffset(const std::vector<std::string>& lines, int n) {
  int32_t offset = 0;
  for (int i = 1; i < n; ++i) offset += static_cast<int32_t>(lines[i - 1].size()) + 2;
  return offset;
}

class Scrolling : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& lines) {
    lines_ = lines;
    textwindow::StartWithText(lines);
  }
  // Puts the view at (top line, selected row) and draws it, as opening the
  // window would.
  void ShowAt(int top_line, int row) {
    Win.TopLine[kW] = static_cast<int16_t>(top_line);
    Win.SelLine[kW] = static_cast<int16_t>(row);
    Win.SelPos[kW] = LineOffset(lines_, top_line + row - 1);
    content::RedrawContent(kW);
  }
  int SelectedLine() const { return Win.TopLine[kW] + Win.SelLine[kW] - 1; }
  // The selection's position, row and fetched line agree with each other.
  ::testing::AssertionResult SelectionConsistent() const {
    const int line = SelectedLine();
    if (Win.SelLine[kW] < 1 || Win.SelLine[kW] > content::VisibleRows(kW)) {
      return ::testing::AssertionFailure() << "selected row " << Win.SelLine[kW];
    }
    if (Win.SelPos[kW] != LineOffset(lines_, line)) {
      return ::testing::AssertionFailure()
             << "SelPos " << Win.SelPos[kW] << " is not line " << line;
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Shows() const {
    return ShowsView(lines_, Win.TopLine[kW], Win.FirstColumn[kW]);
  }

  std::vector<std::string> lines_;
};

TEST_F(Scrolling, FirstRedrawSelectsLine1AndDrawsTheVisibleLines) {
  Start(textwindow::TestLines(20, 30));
  content::RedrawContent(kW);
  EXPECT_EQ(Win.SelLine[kW], 1);
  EXPECT_EQ(Win.SelPos[kW], 0);
  EXPECT_EQ(Text.LineBuf[kW], lines_[0] + "\r\n");
  EXPECT_TRUE(Text.SkipCurrent[kW]);
  EXPECT_TRUE(Shows());
}

TEST_F(Scrolling, DisabledContentDrawsNothing) {
  Start(textwindow::TestLines(20, 30));
  Win.ContentEnabled[kW] = 0;
  Text.LineBuf[kW] = "old";
  content::RedrawContent(kW);
  EXPECT_TRUE(Text.LineBuf[kW].empty());
  EXPECT_EQ(Win.SelLine[kW], 0);
  EXPECT_EQ(textwindow::CellCode(1, 1), 0);
}

// Every press moves the view while it can, the selection keeping its row; once line 20 is in the
// bottom row the presses do nothing.
TEST_F(Scrolling, DownThroughTwentyLines) {
  Start(textwindow::TestLines(20, 30));
  content::RedrawContent(kW);
  for (int press = 1; press <= 25; ++press) {
    content::LineDown(kW);
    const int want_top = press + 1 > 8 ? 8 : press + 1;
    ASSERT_EQ(Win.TopLine[kW], want_top) << "press " << press;
    ASSERT_EQ(Win.SelLine[kW], 1) << "press " << press;
    ASSERT_TRUE(SelectionConsistent()) << "press " << press;
    ASSERT_TRUE(Shows()) << "press " << press;
  }
  // The selected line stays fetched after the refused presses.
  EXPECT_EQ(Text.LineBuf[kW], lines_[7] + "\r\n");
}

TEST_F(Scrolling, FromEveryRowTheViewMovesAndTheRowStays) {
  for (int row = 1; row <= 13; ++row) {
    Start(textwindow::TestLines(40, 30));
    ShowAt(5, row);
    content::LineDown(kW);
    EXPECT_EQ(Win.TopLine[kW], 6) << row;
    EXPECT_EQ(Win.SelLine[kW], row) << row;
    EXPECT_EQ(Text.LineBuf[kW], lines_[static_cast<size_t>(5 + row - 1)] + "\r\n") << row;
    EXPECT_TRUE(SelectionConsistent()) << row;
    EXPECT_TRUE(Shows()) << row;
    content::LineUp(kW);
    content::LineUp(kW);
    EXPECT_EQ(Win.TopLine[kW], 4) << row;
    EXPECT_EQ(Win.SelLine[kW], row) << row;
    EXPECT_TRUE(SelectionConsistent()) << row;
    EXPECT_TRUE(Shows()) << row;
  }
}

// The page keys' and the wheel's moves: a table of views before and after, with the selection's
// row kept, the ends of the text where the moves stop, and a text shorter than the window.
TEST_F(Scrolling, MovesByLinesPagesAndToTheEnds) {
  enum class Op { Lines, Start, End };
  struct Case {
    int count;  // lines of text
    int top, row;
    Op op;
    int lines;
    int top_after, row_after;
  };
  const Case cases[] = {
      {100, 1, 1, Op::Lines, 13, 14, 1},   {100, 14, 1, Op::Lines, -13, 1, 1},
      {100, 1, 5, Op::Lines, 3, 4, 5},     {100, 80, 5, Op::Lines, 13, 88, 5},
      {100, 88, 13, Op::Lines, 3, 88, 13}, {100, 3, 7, Op::Lines, -13, 1, 7},
      {100, 1, 1, Op::Lines, -3, 1, 1},    {100, 40, 4, Op::Lines, 1, 41, 4},
      {100, 40, 4, Op::Lines, -1, 39, 4},  {100, 40, 4, Op::Start, 0, 1, 1},
      {100, 40, 4, Op::End, 0, 88, 13},    {100, 1, 1, Op::Start, 0, 1, 1},
      {10, 1, 1, Op::Lines, 13, 1, 1},     {10, 1, 3, Op::End, 0, 1, 10},
      {10, 1, 10, Op::Start, 0, 1, 1},     {13, 1, 1, Op::End, 0, 1, 13},
      {14, 1, 1, Op::End, 0, 2, 13},
  };
  for (const Case& c : cases) {
    Start(textwindow::TestLines(c.count, 30));
    ShowAt(c.top, c.row);
    switch (c.op) {
      case Op::Lines:
        content::ScrollLines(kW, c.lines);
        break;
      case Op::Start:
        content::ShowStart(kW);
        break;
      case Op::End:
        content::ShowEnd(kW);
        break;
    }
    const std::string name = std::to_string(c.count) + " lines from " + std::to_string(c.top) +
                             "/" + std::to_string(c.row) + " by " + std::to_string(c.lines);
    EXPECT_EQ(Win.TopLine[kW], c.top_after) << name;
    EXPECT_EQ(Win.SelLine[kW], c.row_after) << name;
    EXPECT_TRUE(SelectionConsistent()) << name;
    EXPECT_EQ(Text.LineBuf[kW], lines_[static_cast<size_t>(SelectedLine() - 1)] + "\r\n") << name;
    EXPECT_TRUE(Shows()) << name;
    if (c.count > content::VisibleRows(kW)) {
      // The thumb stands for the selected line, line 1 at the top of the travel.
      const int position = SelectedLine() == 1 ? 0 : SelectedLine();
      const int travel = Win.Y2[kW] - Win.Y1[kW] - 74;
      EXPECT_EQ(Win.VThumb[kW].y1, Win.Y1[kW] + 34 + position * travel / c.count) << name;
    }
  }
}

TEST_F(Scrolling, UpOnTheTopRow) {
  struct Case {
    int top_line;
    int top_after;
  };
  const Case cases[] = {{1, 1}, {5, 4}, {2, 1}};
  for (const Case& c : cases) {
    Start(textwindow::TestLines(40, 30));
    ShowAt(c.top_line, 1);
    content::LineUp(kW);
    EXPECT_EQ(Win.TopLine[kW], c.top_after) << c.top_line;
    EXPECT_EQ(Win.SelLine[kW], 1) << c.top_line;
    EXPECT_TRUE(SelectionConsistent()) << c.top_line;
    EXPECT_TRUE(Shows()) << c.top_line;
  }
}

TEST_F(Scrolling, UpAndDownKeepTheViewAndTheSelectionInStep) {
  Start(textwindow::TestLines(30, 50));
  ShowAt(10, 7);
  // Up to line 1 and beyond, then down to the end and beyond.
  for (int press = 0; press < 20; ++press) {
    content::LineUp(kW);
    ASSERT_TRUE(SelectionConsistent()) << "up " << press;
    ASSERT_TRUE(Shows()) << "up " << press;
  }
  EXPECT_EQ(Win.TopLine[kW], 1);
  EXPECT_EQ(SelectedLine(), 7);
  for (int press = 0; press < 35; ++press) {
    content::LineDown(kW);
    ASSERT_TRUE(SelectionConsistent()) << "down " << press;
    ASSERT_TRUE(Shows()) << "down " << press;
  }
  EXPECT_EQ(Win.TopLine[kW], 18);  // line 30 in the bottom row
  EXPECT_EQ(SelectedLine(), 24);
}

// Lines of 60 characters among shorter ones: one exactly as wide as the window,
// one whose end comes into view with the first step right, and one in the
// bottom row that ends soon after.
std::vector<std::string> MixedWidths() {
  std::vector<std::string> lines = textwindow::TestLines(20, 60);
  lines[2] = textwindow::TestLine(3, 46);
  lines[4] = textwindow::TestLine(5, 47);
  lines[6] = textwindow::TestLine(7, 10);
  lines[8].clear();
  lines[12] = textwindow::TestLine(13, 48);
  lines[15] = textwindow::TestLine(16, 52);
  return lines;
}

TEST_F(Scrolling, ColumnsRightToTheEndAndBack) {
  Start(MixedWidths());
  ASSERT_EQ(Win.MaxLineLength[kW], 60);
  ShowAt(1, 1);
  for (int press = 1; press <= 16; ++press) {
    content::ColumnRight(kW);
    ASSERT_EQ(Win.FirstColumn[kW], press > 14 ? 15 : press + 1) << "right " << press;
    ASSERT_TRUE(Shows()) << "right " << press;
  }
  for (int press = 1; press <= 16; ++press) {
    content::ColumnLeft(kW);
    ASSERT_EQ(Win.FirstColumn[kW], press > 14 ? 1 : 15 - press) << "left " << press;
    ASSERT_TRUE(Shows()) << "left " << press;
  }
  EXPECT_TRUE(SelectionConsistent());
}

TEST_F(Scrolling, ColumnStepsWithTheSelectionBelowTheTop) {
  std::vector<std::string> lines = MixedWidths();
  for (int i = 21; i <= 30; ++i) lines.push_back(textwindow::TestLine(i, 40 + i));
  Start(lines);
  ShowAt(4, 6);
  for (int press = 0; press < 5; ++press) content::ColumnRight(kW);
  EXPECT_EQ(Win.FirstColumn[kW], 6);
  EXPECT_TRUE(Shows());
  content::ColumnLeft(kW);
  EXPECT_TRUE(Shows());
  // The selection still steps from its own line.
  content::LineDown(kW);
  EXPECT_TRUE(SelectionConsistent());
  EXPECT_EQ(SelectedLine(), 10);
}

TEST_F(Scrolling, ColumnStepsNeedTheHorizontalBar) {
  Start(MixedWidths());
  ShowAt(1, 1);
  Win.HasHScroll[kW] = 0;
  content::ColumnRight(kW);
  EXPECT_EQ(Win.FirstColumn[kW], 1);
  Win.HasVScroll[kW] = 0;
  content::LineDown(kW);
  EXPECT_EQ(Win.SelLine[kW], 1);
}

TEST_F(Scrolling, AShorterWindowMovesTheSelectionUp) {
  Start(textwindow::TestLines(40, 30));
  ShowAt(3, 13);
  ASSERT_EQ(SelectedLine(), 15);
  Win.Y2[kW] = 198;  // (198 - 15 - 22 - 16) / 14: 10 rows
  ASSERT_EQ(content::VisibleRows(kW), 10);
  content::RedrawContent(kW);
  EXPECT_EQ(Win.SelLine[kW], 10);
  EXPECT_EQ(Win.TopLine[kW], 3);
  EXPECT_TRUE(SelectionConsistent());
  EXPECT_EQ(Text.LineBuf[kW], lines_[11] + "\r\n");
}

// Every step leaves the window, frame and bars included, exactly as a full redraw of the same view
// draws it: the moved pixels, the new line or column and the thumbs all land where they belong.
TEST_F(Scrolling, StepsLeaveTheWindowAsAFullRedrawDrawsIt) {
  Start(MixedWidths());
  Win.Title[kW] = "Help";
  Win.StripeColor[kW] = 10;
  winmgr::DrawWindowFrame(kW);
  content::RedrawContent(kW);
  auto window_pixels = [] {
    std::vector<uint8_t> pixels;
    for (int y = Win.Y1[kW]; y <= Win.Y2[kW] + 5; ++y) {
      for (int x = Win.X1[kW]; x <= Win.X2[kW] + 5; ++x) {
        pixels.push_back(static_cast<uint8_t>(graph::GetPixel(x, y)));
      }
    }
    return pixels;
  };
  struct Step {
    void (*op)(int16_t);
    int times;
  };
  const Step steps[] = {
      {content::LineDown, 3},  {content::ColumnRight, 2},
      {content::LineDown, 12}, {content::ColumnRight, 1},
      {content::LineUp, 14},   {content::ColumnLeft, 1},
      {content::LineDown, 20}, {content::ColumnRight, 16},
      {content::LineUp, 2},    {content::ColumnLeft, 16},
      {content::ShowStart, 1}, {[](int16_t w) { content::ScrollLines(w, 3); }, 2},
      {content::LineDown, 1},  {[](int16_t w) { content::ScrollLines(w, -13); }, 1},
      {content::ShowEnd, 1},   {content::LineUp, 3}};
  int done = 0;
  for (const Step& step : steps) {
    for (int i = 0; i < step.times; ++i, ++done) {
      step.op(kW);
      const std::vector<uint8_t> stepped = window_pixels();
      winmgr::DrawWindowFrame(kW);
      content::RedrawContent(kW);
      ASSERT_TRUE(stepped == window_pixels()) << "after step " << done;
      ASSERT_TRUE(Shows()) << "after step " << done;
    }
  }
}

// The rules text as the game loads it: every line can be reached and shows as it is stored.
TEST_F(Scrolling, TheRulesTextStepsThroughEveryLine) {
  const std::string path = testsupport::DataDir() + "/Thelp.cmp";
  std::string probe;
  if (!testsupport::ReadFileBytes(path, probe)) GTEST_SKIP() << "no " << path;
  textwindow::StartWithText({});
  resources::LoadCompressedText(path, Win.TextStart[kW], Win.SelPos[kW], Win.TextLength[kW]);
  content::CountLines(kW);
  const std::string text(reinterpret_cast<const char*>(Win.TextStart[kW]), Win.TextLength[kW]);
  lines_.clear();
  for (std::size_t at = 0, end = 0; (end = text.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    lines_.push_back(text.substr(at, end - at));
  }
  ASSERT_EQ(Win.LineCount[kW], lines_.size());
  ASSERT_GT(Win.MaxLineLength[kW], content::VisibleColumns(kW));

  content::RedrawContent(kW);
  for (std::size_t press = 1; press < lines_.size() + 3; ++press) {
    content::LineDown(kW);
    ASSERT_TRUE(SelectionConsistent()) << "down " << press;
    ASSERT_TRUE(Shows()) << "down " << press;
  }
  EXPECT_EQ(Win.TopLine[kW], static_cast<int>(lines_.size()) - content::VisibleRows(kW) + 1);
  EXPECT_EQ(Win.SelLine[kW], 1);
  for (int press = 0; press < Win.MaxLineLength[kW]; ++press) content::ColumnRight(kW);
  EXPECT_EQ(Win.FirstColumn[kW], Win.MaxLineLength[kW] - content::VisibleColumns(kW) + 1);
  EXPECT_TRUE(Shows());
}

// A host that plays mouse steps, one per poll, and lets the button go when they run out.
class MouseScript : public platform::NullHost {
 public:
  struct Step {
    int x = 0, y = 0;
    uint16_t buttons = 0;
  };
  void Poll() override {
    NullHost::Poll();
    ++polls;
    if (next < steps.size()) {
      const Step& s = steps[next++];
      platform::MouseInput(s.x, s.y, s.buttons);
    } else {
      platform::MouseInput(platform::Mouse.x, platform::Mouse.y, 0);
    }
  }
  std::vector<Step> steps;
  std::size_t next = 0;
  int polls = 0;
};

class ThumbDrag : public Scrolling {
 protected:
  void TearDown() override { platform::SetHost(nullptr); }
  // A mouse pressed at (x, y) that moves to (to_x, to_y), is held there a while and let go. Every
  // query of the driver polls, so the steps are spread out to reach the drag loop's readings.
  void Drag(int x, int y, int to_x, int to_y) {
    platform::ResetMouseDriver(true);
    winmgr::ResetMouseLayer();
    winmgr::ResetMouse();
    ASSERT_EQ(winmgr::MousePresent, 1);
    platform::MouseInput(x, y, 1);
    const int mid_x = (x + to_x) / 2, mid_y = (y + to_y) / 2;
    host_.steps = {{x, y, 1},         {x, y, 1},       {mid_x, mid_y, 1}, {mid_x, mid_y, 1},
                   {mid_x, mid_y, 1}, {to_x, to_y, 1}, {to_x, to_y, 1},   {to_x, to_y, 1},
                   {to_x, to_y, 1},   {to_x, to_y, 0}};
    host_.next = 0;
    host_.polls = 0;
    platform::SetHost(&host_);
  }
  MouseScript host_;
};

TEST_F(ThumbDrag, VerticalThumbToTheBottomSelectsTheLastLine) {
  Start(textwindow::TestLines(100, 30));
  ShowAt(1, 5);
  Drag(409, Win.VThumb[kW].y1 + 5, 409, 349);
  content::DragVThumbText(kW);
  EXPECT_EQ(Win.SelLine[kW], 5);
  EXPECT_EQ(SelectedLine(), 100);
  EXPECT_EQ(Win.TopLine[kW], 96);
  EXPECT_TRUE(SelectionConsistent());
  EXPECT_TRUE(Shows());
  EXPECT_EQ(Win.VThumb[kW].y1, 200);  // the bottom of the travel: offset 151
  EXPECT_EQ(winmgr::CursorVisible, 1);
}

TEST_F(ThumbDrag, VerticalThumbToTheTopSelectsLineOne) {
  Start(textwindow::TestLines(100, 30));
  ShowAt(54, 7);
  Drag(409, Win.VThumb[kW].y1 + 5, 409, 0);
  content::DragVThumbText(kW);
  EXPECT_EQ(Win.TopLine[kW], 1);
  EXPECT_EQ(Win.SelLine[kW], 1);
  EXPECT_TRUE(SelectionConsistent());
  EXPECT_TRUE(Shows());
  EXPECT_EQ(Win.VThumb[kW].y1, 49);
}

TEST_F(ThumbDrag, HorizontalThumbToTheRightEndAndBack) {
  Start(MixedWidths());
  ShowAt(3, 4);
  Drag(Win.HThumb[kW].x1 + 7, 233, 639, 233);
  content::DragHThumbText(kW);
  EXPECT_EQ(Win.FirstColumn[kW], 15);  // columns 15 to 60 in view
  EXPECT_EQ(Win.HThumb[kW].x1, 366);
  EXPECT_TRUE(Shows());

  Drag(Win.HThumb[kW].x1 + 7, 233, 0, 233);
  content::DragHThumbText(kW);
  EXPECT_EQ(Win.FirstColumn[kW], 1);
  EXPECT_EQ(Win.HThumb[kW].x1, 36);
  EXPECT_TRUE(Shows());
  EXPECT_TRUE(SelectionConsistent());
}

TEST_F(ThumbDrag, AClickOnAThumbLeavesTheView) {
  Start(MixedWidths());
  ShowAt(2, 3);
  Win.FirstColumn[kW] = 4;
  content::RedrawContent(kW);
  Drag(409, Win.VThumb[kW].y1 + 5, 409, Win.VThumb[kW].y1 + 5);
  content::DragVThumbText(kW);
  Drag(Win.HThumb[kW].x1 + 7, 233, Win.HThumb[kW].x1 + 7, 233);
  content::DragHThumbText(kW);
  EXPECT_EQ(Win.TopLine[kW], 2);
  EXPECT_EQ(Win.SelLine[kW], 3);
  EXPECT_EQ(Win.FirstColumn[kW], 4);
  EXPECT_TRUE(Shows());
}

TEST_F(ThumbDrag, NoVerticalDragWhileTheWholeTextIsInView) {
  Start(textwindow::TestLines(13, 30));
  ShowAt(1, 2);
  Drag(409, 54, 409, 349);
  content::DragVThumbText(kW);
  EXPECT_EQ(host_.polls, 0);
  EXPECT_EQ(Win.TopLine[kW], 1);
  EXPECT_EQ(Win.SelLine[kW], 2);
}

TEST_F(ThumbDrag, AWindowWithoutBarsIgnoresThumbDrags) {
  Start(textwindow::TestLines(100, 60));
  Win.ContentEnabled[4] = 1;
  winmgr::SetWindowGeometry(4, 180, 40, 460, 200);  // no bars: both thumb rectangles stay zero
  graph::SetFillStyle(graph::SolidFill, 7);
  graph::Bar(184, 40, 466, 200);
  Drag(0, 0, 300, 300);
  content::DragVThumbText(4);
  content::DragHThumbText(4);
  EXPECT_EQ(host_.polls, 0);
  EXPECT_EQ(graph::GetPixel(200, 100), 7);
  EXPECT_EQ(Win.FirstColumn[4], 1);
}

}  // namespace
