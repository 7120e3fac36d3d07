/*
 * Checks the scroll bars of one text window by reading pixels back from the screen and comparing
 * the numbers the bar code computes. Each drawing test loads a text, floods the screen with a
 * marker colour, puts a view straight into the shared Win record, then calls the painting or thumb
 * code. Tracks have to be painted before thumbs, since a thumb is drawn over the track and gives
 * it back when it moves. The step-count tests need no painting and look only at return values.
 */
#include <gtest/gtest.h>

#include "content/scroll_bars.h"
#include "content/text_storage.h"
#include "test_text_window.h"

namespace {

using textwindow::kW;
using textwindow::TrackColor;
using winmgr::Win;

// Must differ from 0, 15 and whatever TrackColor returns, or Painted could not tell a stray pixel
// from an untouched one.
constexpr int kMarker = 5;  // a colour nothing here draws

class ScrollBars : public ::testing::Test {
 protected:
  // A text of `count` lines of `width` characters in window 1, over a screen of
  // the marker colour.
  void Start(int count, int width) {
    textwindow::StartWithText(textwindow::TestLines(count, width));
    // The flood comes after the text is loaded, so that nothing drawn during loading is left to be
    // mistaken for bar output.
    graph::SetFillStyle(graph::SolidFill, kMarker);
    graph::Bar(0, 0, 639, 349);
  }
  // Selects line `line` at row `row` (the view starts at line - row + 1).
  void Select(int line, int row) {
    Win.TopLine[kW] = static_cast<int16_t>(line - row + 1);
    Win.SelLine[kW] = static_cast<int16_t>(row);
  }
};

// Every pixel of the rectangle passes check(x, y, colour); the ring just around
// it keeps kMarker.
template <typename Check>
::testing::AssertionResult Painted(int x1, int y1, int x2, int y2, Check check) {
  // The loops run one pixel past each side, so the rectangle must not touch the screen edge.
  for (int y = y1 - 1; y <= y2 + 1; ++y) {
    for (int x = x1 - 1; x <= x2 + 1; ++x) {
      const int c = graph::GetPixel(x, y);
      const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
      if (inside ? !check(x, y, c) : c != kMarker) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Shares its signature with Plain so that a conditional expression can pick either one as the
// check for Painted.
bool Patterned(int x, int y, int c) {
  return c == TrackColor(x, y);
}
bool Plain(int, int, int c) {
  return c == 0;
}

// The thumb as DrawThumb leaves it: two outlines in colour 15 around a colour-0
// inside.
::testing::AssertionResult ThumbAt(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      // Two pixels on each side count as outline. Pixels outside the rectangle are not examined
      // here.
      const bool edge = x <= x1 + 1 || x >= x2 - 1 || y <= y1 + 1 || y >= y2 - 1;
      if (graph::GetPixel(x, y) != (edge ? 15 : 0)) {
        return ::testing::AssertionFailure()
               << "thumb pixel (" << x << ", " << y << ") is " << graph::GetPixel(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ScrollBars, Window1Geometry) {
  Start(1, 1);
  // With the window's top at 15 and bottom at 240, (240 - 15 - 22 - 16) / 14 truncates to 13 rows.
  EXPECT_EQ(content::VisibleRows(kW), 13);
  EXPECT_EQ(content::VisibleColumns(kW), 46);
  EXPECT_EQ(content::VTravel(kW), 151);
  EXPECT_EQ(content::HTravel(kW), 330);
  EXPECT_EQ(content::RowTop(kW, 1), 37);
  EXPECT_EQ(content::FirstCellColumn(kW), 4);
}

TEST_F(ScrollBars, TracksArePatternedOnlyWhenTheViewCanMove) {
  struct Case {
    const char* name;
    int lines, width, top_line, first_column;
    bool vertical_patterned, horizontal_patterned;
  };
  // The limits are 13 lines and 46 columns. The last case fits easily but is already scrolled, so
  // both tracks are patterned because the view can still move back.
  const Case cases[] = {
      {"everything fits", 13, 46, 1, 1, false, false},
      {"one line too many", 14, 46, 1, 1, true, false},
      {"one column too many", 13, 47, 1, 1, false, true},
      {"short text scrolled", 5, 10, 2, 3, true, true},
  };
  for (const Case& c : cases) {
    Start(c.lines, c.width);
    Win.TopLine[kW] = static_cast<int16_t>(c.top_line);
    Win.FirstColumn[kW] = static_cast<int16_t>(c.first_column);
    content::PaintVTrack(kW);
    content::PaintHTrack(kW);
    // The track is one pixel larger than the thumb's reach on every side: thumbs cover rows 49 to
    // 210, the track 48 to 211.
    EXPECT_TRUE(Painted(401, 48, 417, 211, c.vertical_patterned ? Patterned : Plain)) << c.name;
    EXPECT_TRUE(Painted(35, 227, 381, 239, c.horizontal_patterned ? Patterned : Plain)) << c.name;
  }
}

TEST_F(ScrollBars, VerticalThumbFollowsTheSelectedLine) {
  Start(100, 10);
  content::PaintVTrack(kW);
  Select(50, 10);  // TopLine 41
  Win.PrevVPos[kW] = 48;
  content::UpdateVThumb(kW);
  // Trunc(50 * 151 / 100) = 75
  EXPECT_EQ(Win.VThumb[kW].y1, 124);
  EXPECT_EQ(Win.VThumb[kW].y2, 134);
  EXPECT_EQ(Win.VThumb[kW].x1, 402);
  EXPECT_EQ(Win.VThumb[kW].x2, 416);
  EXPECT_TRUE(ThumbAt(402, 124, 416, 134));
}

TEST_F(ScrollBars, MovingOffLineOneErasesTheThumbAtTheTop) {
  Start(100, 10);
  content::PaintVTrack(kW);
  Select(1, 1);
  Win.PrevVPos[kW] = 0;
  content::UpdateVThumb(kW);
  EXPECT_EQ(Win.VThumb[kW].y1, 49);
  EXPECT_TRUE(ThumbAt(402, 49, 416, 59));

  // PrevVPos is deliberately not set again: this update has to work from the state the first one
  // left in Win.
  Select(2, 2);  // one step down from line 1
  content::UpdateVThumb(kW);
  // 302 / 100 truncates to 3, so the thumb moves to 52 and rows 49 to 51 must show track again.
  const int offset = 2 * 151 / 100;
  EXPECT_EQ(Win.VThumb[kW].y1, 49 + offset);
  EXPECT_TRUE(ThumbAt(402, 49 + offset, 416, 59 + offset));
  // What the old thumb covered above the new one is track again.
  for (int y = 49; y < 49 + offset; ++y) {
    for (int x = 402; x <= 416; ++x) {
      EXPECT_EQ(graph::GetPixel(x, y), TrackColor(x, y)) << x << ", " << y;
    }
  }
}

TEST_F(ScrollBars, NoThumbWhileTheWholeTextIsInView) {
  Start(13, 46);
  content::PaintVTrack(kW);
  content::PaintHTrack(kW);
  Select(5, 5);
  Win.PrevVPos[kW] = 3;
  content::UpdateVThumb(kW);
  content::UpdateHThumb(kW);
  EXPECT_TRUE(Painted(401, 48, 417, 211, Plain));
  EXPECT_TRUE(Painted(35, 227, 381, 239, Plain));
  // Although no thumb is drawn, its rectangle stays at the start of the travel.
  EXPECT_EQ(Win.VThumb[kW].y1, 49);
  EXPECT_EQ(Win.HThumb[kW].x1, 36);
}

TEST_F(ScrollBars, HorizontalThumbPlaces) {
  struct Case {
    int first_column;
    int position, range;
    int left;
  };
  // 60 columns, 46 in view (c = 46): range 14 until the line ends are in view.
  const Case cases[] = {
      {1, 0, 14, 36},
      {14, 13, 14, 36 + 13 * 330 / 14},
      {15, 60, 60, 36 + 330},  // every line end in view: the right end of the travel
  };
  for (const Case& c : cases) {
    Start(20, 60);
    content::PaintHTrack(kW);
    Win.FirstColumn[kW] = static_cast<int16_t>(c.first_column);
    Win.PrevHPos[kW] = static_cast<int16_t>(c.first_column);
    const content::ThumbPlace place = content::HThumbPlace(kW, Win.FirstColumn[kW]);
    EXPECT_EQ(place.position, c.position) << c.first_column;
    EXPECT_EQ(place.range, c.range) << c.first_column;
    content::UpdateHThumb(kW);
    EXPECT_EQ(Win.HThumb[kW].x1, c.left) << c.first_column;
    EXPECT_EQ(Win.HThumb[kW].x2, c.left + 14) << c.first_column;
    EXPECT_TRUE(ThumbAt(c.left, 228, c.left + 14, 238)) << c.first_column;
  }
}

TEST_F(ScrollBars, DragSteps) {
  struct Case {
    const char* name;
    bool vertical;
    int line, row;  // the selected line and its row, for the vertical bar
    int first_column;
    int old_edge, new_edge;
    int steps;
  };
  // Edges are thumb positions in pixels, while steps count line or column moves. Column 4, for
  // example, sits at 36 + 3 * 330 / 14 = 106, so an unchanged edge there needs 0 steps.
  const Case cases[] = {
      {"not moved", true, 50, 10, 1, 124, 124, 0},
      {"down by 10 from line 1", true, 1, 1, 1, 49, 59, 8},
      {"down to the bottom from line 1", true, 1, 1, 1, 49, 200, 101},
      {"up to the top from line 51", true, 51, 1, 1, 124, 49, 51},
      {"right to the end from column 1", false, 1, 1, 1, 36, 366, 15},
      {"left to the start from column 15", false, 1, 1, 15, 366, 36, 15},
      {"horizontal not moved", false, 1, 1, 4, 106, 106, 0},
  };
  for (const Case& c : cases) {
    // 100 lines of 60 characters exceed the view both ways, so one text serves both bars.
    Start(100, 60);
    Select(c.line, c.row);
    Win.FirstColumn[kW] = static_cast<int16_t>(c.first_column);
    const int16_t old_edge = static_cast<int16_t>(c.old_edge);
    const int16_t new_edge = static_cast<int16_t>(c.new_edge);
    const int steps = c.vertical ? content::VThumbSteps(kW, old_edge, new_edge)
                                 : content::HThumbSteps(kW, old_edge, new_edge);
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

// With no lines and no width there is nothing to step through, so both calls must still return,
// with 0, even for edges a whole travel apart.
TEST_F(ScrollBars, DragStepsOfAnEmptyTextEnd) {
  Start(0, 0);
  Win.TopLine[kW] = 3;  // a view that claims to be scrolled over no text
  EXPECT_EQ(content::VThumbSteps(kW, 49, 200), 0);
  EXPECT_EQ(content::HThumbSteps(kW, 36, 366), 0);
}

}  // namespace
