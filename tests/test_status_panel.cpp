// The status panel: each field's value, place, width, colour and clearing bar on page 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/status_panel.h"
#include "model/game_state.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"

namespace {

using model::GameState;

// Both corners belong to the area, as with graph::Bar, so the money bar from 77 to 148 is 72
// pixels wide.
struct Area {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Bars of the five fields, and a margin around all of them that no field may touch.
constexpr Area kMoneyBar{77, 323, 148, 332};
constexpr Area kFleetBar{100, 299, 148, 308};
constexpr Area kYearBar{93, 269, 111, 277};
constexpr Area kOtherABar{486, 323, 495, 331};
constexpr Area kOtherBBar{583, 323, 592, 331};

// Reads page 0 row by row. Two results can be compared only when they come from areas of the same
// size.
std::vector<int> Pixels(const Area& a) {
  std::vector<int> out;
  for (int y = a.y1; y <= a.y2; ++y) {
    for (int x = a.x1; x <= a.x2; ++x) out.push_back(platform::PixelColor(0, x, y));
  }
  return out;
}

// Widens an area on all four sides, so that drawing just outside a bar is seen as well.
Area Grown(const Area& a, int by) {
  return {a.x1 - by, a.y1 - by, a.x2 + by, a.y2 + by};
}

// Covers all 640 by 350 pixels and leaves the fill style at this colour, so code that draws bars
// next must set its own.
void FillScreen(int color) {
  graph::SetFillStyle(graph::SolidFill, color);
  graph::Bar(0, 0, 639, 349);
}

class StatusPanel : public ::testing::Test {
 protected:
  // The machine is reset before graphics start, and the game state is filled last, so each test
  // begins with the first year's figures.
  void SetUp() override {
    platform::ResetMachine();
    graph::InitGraph();
    model::ResetGameState();
    model::InitGameState();
  }

  // How `area` looks when `texts` are written in colour 2 over a screen of `background`
  // with `bars` cleared to 0 first: drawn on a fresh screen, then the machine is reset.
  struct Text {
    int x;
    int y;
    std::string text;
  };
  // It ends with an empty screen, so call it before the background is filled and the panel is
  // drawn. It never touches GameState: values set before the call are still there for the redraw.
  std::vector<int> Reference(const Area& area, int background, const std::vector<Area>& bars,
                             const std::vector<Text>& texts) {
    platform::ResetMachine();
    graph::InitGraph();
    FillScreen(background);
    // FillScreen left the background colour as fill style; without this line the bars would not
    // show.
    graph::SetFillStyle(graph::SolidFill, 0);
    for (const Area& b : bars) graph::Bar(b.x1, b.y1, b.x2, b.y2);
    graph::SetColor(2);
    for (const Text& t : texts) graph::OutTextXY(t.x, t.y, t.text);
    std::vector<int> pixels = Pixels(area);
    // If the text fell outside the area or was not drawn, a panel that draws nothing could match
    // the reference; this catches that.
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), 2), 0) << "the reference shows no text";
    platform::ResetMachine();
    graph::InitGraph();
    return pixels;
  }
};

// The empty bar list is the point: the texts lie straight on colour 6, so a cleared background
// anywhere in the area fails the test.
TEST_F(StatusPanel, StartUpDrawsAllFiveValuesOverTheMapWithoutClearing) {
  const Area whole{60, 260, 600, 340};
  const std::vector<int> want = Reference(whole, 6, {},
                                          {{77, 323, "    15000"},
                                           {100, 299, "     3"},
                                           {93, 269, " 1"},
                                           {486, 323, "0"},
                                           {583, 323, "0"}});
  FillScreen(6);
  game::DrawStatusPanel();
  EXPECT_EQ(Pixels(whole), want);
}

// The change sets one value in GameState and the redraw is the call under test. The bar's top left
// corner is also where the text starts.
struct RedrawCase {
  const char* name;
  std::function<void()> change;
  std::function<void()> redraw;
  Area bar;
  std::string text;
};

TEST_F(StatusPanel, EachRedrawClearsOnlyItsBarAndWritesItsValue) {
  // The money cases fix the rounding and the width: -1500.5 becomes -1501, away from zero, and is
  // padded to nine characters, while 1234567890.4 becomes ten characters and is written in full
  // past the end of its bar.
  const RedrawCase cases[] = {
      {"negative money", [] { GameState.Money = -1500.5; }, game::RedrawMoneyField, kMoneyBar,
       "    -1501"},
      {"money wider than the field", [] { GameState.Money = 1234567890.4; }, game::RedrawMoneyField,
       kMoneyBar, "1234567890"},
      {"fleet of 0", [] { GameState.Ships = 0; }, game::RedrawFleetField, kFleetBar, "     0"},
      {"fleet of 12", [] { GameState.Ships = 12; }, game::RedrawFleetField, kFleetBar, "    12"},
      {"year 9", [] { GameState.Year = 9; }, game::RedrawYearField, kYearBar, " 9"},
      {"year 15", [] { GameState.Year = 15; }, game::RedrawYearField, kYearBar, "15"},
  };
  for (const RedrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Twelve pixels of background on each side show whether the redraw clears too much, and leave
    // room for the ten-character amount.
    const Area around = Grown(c.bar, 12);
    const std::vector<int> want = Reference(around, 6, {c.bar}, {{c.bar.x1, c.bar.y1, c.text}});
    // Starts every case from the initial figures, so one case's change cannot leak into the next.
    model::ResetGameState();
    model::InitGameState();
    c.change();
    FillScreen(6);
    c.redraw();
    EXPECT_EQ(Pixels(around), want);
  }
}

// One call must redraw both fields, so the area spans the two of them and the gap between, which
// has to keep its background.
TEST_F(StatusPanel, OtherShipsRedrawClearsBothFields) {
  GameState.OtherShipsA = 5;
  GameState.OtherShipsB = 2;
  const Area around{470, 310, 610, 345};
  const std::vector<int> want =
      Reference(around, 6, {kOtherABar, kOtherBBar}, {{486, 323, "5"}, {583, 323, "2"}});
  FillScreen(6);
  game::RedrawOtherShipsFields();
  EXPECT_EQ(Pixels(around), want);
}

}  // namespace
