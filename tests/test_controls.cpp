// The arrow-key and click controls of the allocation, buy and sell windows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/control_window.h"
#include "game/trade_windows.h"
#include "model/number_format.h"
#include "window_probe.h"
#include "winmgr/input_decode.h"

namespace {

using probe::TextAt;
using winmgr::kKeyDown;
using winmgr::kKeyLeft;
using winmgr::kKeyRight;
using winmgr::kKeyUp;

// Turns an offset inside window w into a screen column. It reads the window's corner at the time
// of the call, so the expected positions follow the window wherever it stands.
int X(int16_t w, int dx) {
  return winmgr::Win.X1[w] + dx;
}
int Y(int16_t w, int dy) {
  return winmgr::Win.Y1[w] + dy;
}

// The defaulted comparison covers all four fields, so a test that moves ships also notices a
// chosen zone that changed unasked.
struct Fleet {
  int32_t a, b, port;
  int16_t zone;
  bool operator==(const Fleet&) const = default;
};

// The port count is worked out here as the fleet less both zones in the current year: 3 ships with
// 2 in A and 1 in B leave port 0.
Fleet FleetNow() {
  const auto& g = model::GameState;
  return {g.ShipsInZoneA[g.Year], g.ShipsInZoneB[g.Year],
          g.Ships - g.ShipsInZoneA[g.Year] - g.ShipsInZoneB[g.Year], g.SelectedZone};
}

// GoogleTest finds this overload through the argument's type and uses it to print both sides of a
// failed comparison by field.
void PrintTo(const Fleet& f, std::ostream* os) {
  *os << "A " << f.a << ", B " << f.b << ", port " << f.port << ", zone " << f.zone;
}

class Controls : public testing::Test {
 protected:
  // Runs once for each test, not for each table row, so the table tests reset the state again
  // inside their loops.
  void SetUp() override { probe::FreshScreenAndGame(); }
};

// The status panel's money and fleet fields.
testing::AssertionResult StatusPanelShowsMoneyAndFleet() {
  // The expected text is built from the live model, so this proves that the panel agrees with the
  // state, not that the state is right; callers check the state separately. The positions are
  // screen ones, not offsets in a window. A money mismatch is returned first, with its own
  // message.
  const auto& g = model::GameState;
  auto money = TextAt(77, 323, model::FormatReal(g.Money, 9), 2, 0);
  if (!money) return money;
  return TextAt(100, 299, model::FormatInt(g.Ships, 6), 2, 0);
}

TEST_F(Controls, ArrowKeysMoveShipsBetweenPortAndTheChosenZone) {
  struct Case {
    std::vector<int16_t> keys;
    Fleet after;
  };
  // A fresh game has 3 ships in port and zone 1 chosen. In the third row two Ups put 2 ships in A,
  // Right and Up put the last one in B, the next Up finds the port empty, and after Left the final
  // Up fails too, giving A 2, B 1, port 0, zone 1. The last row sends keys that the window must
  // ignore.
  const Case cases[] = {
      {{kKeyUp, kKeyUp}, {2, 0, 1, 1}},
      {{kKeyUp, kKeyUp, kKeyRight, kKeyUp}, {2, 1, 0, 2}},
      {{kKeyUp, kKeyUp, kKeyRight, kKeyUp, kKeyUp, kKeyLeft, kKeyUp}, {2, 1, 0, 1}},
      {{kKeyDown}, {0, 0, 3, 1}},
      {{kKeyUp, kKeyRight, kKeyDown}, {1, 0, 2, 2}},
      {{kKeyUp, kKeyUp, kKeyUp, kKeyDown}, {2, 0, 1, 1}},
      {{kKeyRight, kKeyRight, kKeyUp, kKeyLeft, kKeyLeft, kKeyRight, kKeyDown}, {0, 0, 3, 2}},
      {{winmgr::kKeyEnter, kKeyUp + 1, winmgr::kKeyScrollUp}, {0, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    probe::FreshScreenAndGame();
    game::DrawControlWindow();
    for (int16_t key : c.keys) game::ControlWindowKey(key);
    EXPECT_EQ(FleetNow(), c.after);
    // What was redrawn in place is what a full drawing shows.
    const probe::Frame f = probe::StartFrame(4);
    // This capture has to come before the full drawing, which paints over the same rectangle;
    // taken later, it would hold the full drawing and the comparison could not fail.
    const auto in_place = probe::Capture(f.x1, f.y1, f.x2, f.y2);
    game::DrawControlWindow();
    EXPECT_EQ(probe::Capture(f.x1, f.y1, f.x2, f.y2), in_place);
  }
}

TEST_F(Controls, RedrawnCountsAreTheFieldsOfTheFullDrawing) {
  game::DrawControlWindow();
  // Leaves A 2, B 1 and port 0, three different numbers, so a count drawn in the wrong field is
  // caught by the checks below.
  for (int16_t key : {kKeyUp, kKeyUp, kKeyRight, kKeyUp}) game::ControlWindowKey(key);
  EXPECT_TRUE(TextAt(X(4, 34), Y(4, 51), " 2", 2, 0));
  EXPECT_TRUE(TextAt(X(4, 230), Y(4, 51), " 1", 2, 0));
  EXPECT_TRUE(TextAt(X(4, 131), Y(4, 136), " 0", 2, 0));
}

TEST_F(Controls, ActionsThatCannotApplyDrawNothing) {
  struct Case {
    const char* what;
    int32_t a, b;
    int16_t zone;
    int16_t key;
  };
  // The rows are written into year 1, which must be the current year for them to bite: the 3 ships
  // of a fresh game less 2 and 1 leave the port empty in the first row.
  const Case cases[] = {
      {"Up with the port empty", 2, 1, 1, kKeyUp},
      {"Down in the empty chosen zone", 0, 2, 1, kKeyDown},
      {"Left with zone A chosen", 1, 0, 1, kKeyLeft},
      {"Right with zone B chosen", 1, 0, 2, kKeyRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe::FreshScreenAndGame();
    auto& g = model::GameState;
    g.ShipsInZoneA[1] = c.a;
    g.ShipsInZoneB[1] = c.b;
    g.SelectedZone = c.zone;
    game::DrawControlWindow();
    const Fleet before = FleetNow();
    // The whole screen is compared, not just window 4, so a needless redraw of something else with
    // a different look would show up too.
    const auto screen = probe::CaptureScreen();
    game::ControlWindowKey(c.key);
    EXPECT_EQ(FleetNow(), before);
    EXPECT_EQ(probe::CaptureScreen(), screen);
  }
}

// Clicks strictly inside an arrow button act as its key; the outline and the gaps do nothing.
TEST_F(Controls, ClicksInsideTheArrowButtonsActAsTheKeys) {
  struct Case {
    int dx, dy;
    int16_t key;  // 0: nothing
  };
  // The points sit on both sides of each edge. Left's inside runs from 95 to 129 across and from
  // 36 to 54 down, so 94, 130, 35 and 55 must do nothing. Up and Down have their inside rows from
  // 81 to 99.
  const Case cases[] = {
      {95, 36, kKeyLeft},  {129, 54, kKeyLeft},  {94, 45, 0},          {130, 45, 0}, {112, 35, 0},
      {112, 55, 0},        {151, 36, kKeyRight}, {185, 54, kKeyRight}, {150, 45, 0}, {186, 45, 0},
      {140, 45, 0},        {112, 90, kKeyUp},    {95, 99, kKeyUp},     {112, 80, 0}, {112, 100, 0},
      {168, 90, kKeyDown}, {185, 81, kKeyDown},  {168, 100, 0},        {186, 90, 0}, {140, 90, 0},
      {112, 67, 0},        {40, 50, 0},
  };
  // Both zones are needed because Left does nothing in zone 1 and Right does nothing in zone 2.
  // With one zone only, a dead button could pass for a working one.
  for (int16_t zone : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "zone " << zone << " at (" << c.dx << ", " << c.dy << ")");
      probe::FreshScreenAndGame();
      auto& g = model::GameState;
      // Four ships with one in each zone leave 2 in port, so Up and Down can act in either zone.
      g.Ships = 4;
      g.ShipsInZoneA[1] = 1;
      g.ShipsInZoneB[1] = 1;
      g.SelectedZone = zone;
      game::DrawControlWindow();
      // Rows that expect nothing send key 0 here, which leaves the prepared position as the
      // reference for the click.
      game::ControlWindowKey(c.key);
      const Fleet by_key = FleetNow();
      const auto screen_by_key = probe::CaptureScreen();

      probe::FreshScreenAndGame();
      // g refers to the global state itself, so it is still good after the reset. The position is
      // built again exactly as before, so the key and the click start from the same point.
      g.Ships = 4;
      g.ShipsInZoneA[1] = 1;
      g.ShipsInZoneB[1] = 1;
      g.SelectedZone = zone;
      game::DrawControlWindow();
      game::ControlWindowClick(X(4, c.dx), Y(4, c.dy));
      EXPECT_EQ(FleetNow(), by_key);
      EXPECT_EQ(probe::CaptureScreen(), screen_by_key);
    }
  }
}

// Money is compared exactly, with no tolerance. That holds because the whole sums used here are
// exact in a double, and refused trades must leave the value untouched.
struct Trade {
  double money;
  int32_t ships, bought, sold;
  bool operator==(const Trade&) const = default;
};

Trade TradeNow() {
  const auto& g = model::GameState;
  return {g.Money, g.Ships, g.ShipsBought, g.ShipsSold};
}

void PrintTo(const Trade& t, std::ostream* os) {
  *os << "money " << t.money << ", ships " << t.ships << ", bought " << t.bought << ", sold "
      << t.sold;
}

// The start gives 15000 in money and 3 ships, and a ship costs 15000. The purchase therefore
// leaves exactly 0 with 4 ships, and Down restores both numbers and the count of ships bought.
TEST_F(Controls, AtTheStartExactlyOneShipCanBeBoughtAndTakenBack) {
  game::DrawBuyWindow();
  game::BuyWindowKey(kKeyUp);
  EXPECT_EQ(TradeNow(), (Trade{0, 4, 1, 0}));
  EXPECT_TRUE(TextAt(X(5, 154), Y(5, 47), "      0", 2, 0));
  EXPECT_TRUE(TextAt(X(5, 186), Y(5, 67), "  1", 2, 0));
  EXPECT_TRUE(TextAt(X(5, 154), Y(5, 87), "  15000", 2, 0));
  EXPECT_TRUE(StatusPanelShowsMoneyAndFleet());

  const auto screen = probe::CaptureScreen();
  game::BuyWindowKey(kKeyUp);
  EXPECT_EQ(TradeNow(), (Trade{0, 4, 1, 0}));
  EXPECT_EQ(probe::CaptureScreen(), screen) << "a refused purchase draws nothing";

  game::BuyWindowKey(kKeyDown);
  EXPECT_EQ(TradeNow(), (Trade{15000, 3, 0, 0}));
  EXPECT_TRUE(TextAt(X(5, 154), Y(5, 47), "  15000", 2, 0));
  EXPECT_TRUE(TextAt(X(5, 186), Y(5, 67), "  0", 2, 0));
  EXPECT_TRUE(TextAt(X(5, 154), Y(5, 87), "      0", 2, 0));
  EXPECT_TRUE(StatusPanelShowsMoneyAndFleet());

  const probe::Frame f = probe::StartFrame(5);
  // Taken after a purchase and its return, so leftovers of the longer or shorter numbers drawn in
  // between would differ from the full drawing.
  const auto in_place = probe::Capture(f.x1, f.y1, f.x2, f.y2);
  game::DrawBuyWindow();
  EXPECT_EQ(probe::Capture(f.x1, f.y1, f.x2, f.y2), in_place);
}

TEST_F(Controls, BuyingNeedsMoneyOfAtLeastThePrice) {
  struct Case {
    double money;
    bool buys;
  };
  // 15000 is the exact limit. 14999.99 would pass if the money were rounded to a whole number
  // before the comparison.
  const Case cases[] = {
      {15000, true}, {14999, false}, {14999.99, false}, {40000, true}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    probe::StartOfGame();
    model::GameState.Money = c.money;
    // Called directly with no window drawn, since only the arithmetic matters here: 40000 leaves
    // 25000 and 4 ships.
    game::BuyShip();
    const Trade expected = c.buys ? Trade{c.money - 15000, 4, 1, 0} : Trade{c.money, 3, 0, 0};
    EXPECT_EQ(TradeNow(), expected);
  }
}

TEST_F(Controls, TakeBacksNeedSomethingBoughtOrSoldInThisOpening) {
  probe::StartOfGame();
  model::GameState.Ships = 5;  // ships bought or sold in an earlier opening are not counted
  game::DrawBuyWindow();
  auto screen = probe::CaptureScreen();
  game::BuyWindowKey(kKeyDown);
  EXPECT_EQ(TradeNow(), (Trade{15000, 5, 0, 0}));
  EXPECT_EQ(probe::CaptureScreen(), screen);

  // The same state is tried again in the sell window, with a new reference capture because the
  // drawing has changed the screen.
  game::DrawSellWindow();
  screen = probe::CaptureScreen();
  game::SellWindowKey(kKeyDown);
  EXPECT_EQ(TradeNow(), (Trade{15000, 5, 0, 0}));
  EXPECT_EQ(probe::CaptureScreen(), screen);
}

TEST_F(Controls, OnlyShipsInPortAreSoldAtHalfThePrice) {
  auto& g = model::GameState;
  // One ship in each zone leaves one of the 3 in port. Selling it adds 7500 to 15000, giving 22500
  // and 2 ships, and the second Up is refused though the fleet still has ships.
  g.ShipsInZoneA[1] = 1;
  g.ShipsInZoneB[1] = 1;
  game::DrawSellWindow();
  game::SellWindowKey(kKeyUp);
  EXPECT_EQ(TradeNow(), (Trade{22500, 2, 0, 1}));
  EXPECT_TRUE(TextAt(X(6, 186), Y(6, 47), "  0", 2, 0));
  EXPECT_TRUE(TextAt(X(6, 154), Y(6, 67), "  22500", 2, 0));
  EXPECT_TRUE(TextAt(X(6, 186), Y(6, 87), "  1", 2, 0));
  EXPECT_TRUE(TextAt(X(6, 154), Y(6, 107), "   7500", 2, 0));
  EXPECT_TRUE(StatusPanelShowsMoneyAndFleet());

  const auto screen = probe::CaptureScreen();
  game::SellWindowKey(kKeyUp);
  EXPECT_EQ(TradeNow(), (Trade{22500, 2, 0, 1})) << "the rest of the fleet is at sea";
  EXPECT_EQ(probe::CaptureScreen(), screen);

  // Taking the sale back costs the same 7500 that it brought in, so money returns to 15000 and the
  // ship is in port again.
  game::SellWindowKey(kKeyDown);
  EXPECT_EQ(TradeNow(), (Trade{15000, 3, 0, 0}));
  EXPECT_TRUE(TextAt(X(6, 186), Y(6, 47), "  1", 2, 0));
  EXPECT_TRUE(StatusPanelShowsMoneyAndFleet());
  const probe::Frame f = probe::StartFrame(6);
  const auto in_place = probe::Capture(f.x1, f.y1, f.x2, f.y2);
  game::DrawSellWindow();
  EXPECT_EQ(probe::Capture(f.x1, f.y1, f.x2, f.y2), in_place);
}

// Clicks in windows 5 and 6: strictly inside a button acts as its key, its outline does not.
TEST_F(Controls, TradeClicksActOnlyInsideTheButtons) {
  struct Case {
    int16_t window;
    int dx, dy;
    int16_t key;  // 0: nothing
  };
  // Window 5 has its button insides in rows 111 to 129 and window 6 in rows 131 to 149. The point
  // (100, 120) is thus Up in window 5 and nothing in window 6, which catches the two layouts being
  // mixed up.
  const Case cases[] = {
      {5, 100, 120, kKeyUp},   {5, 83, 111, kKeyUp},    {5, 117, 129, kKeyUp},
      {5, 82, 120, 0},         {5, 118, 120, 0},        {5, 100, 110, 0},
      {5, 100, 130, 0},        {5, 150, 120, 0},        {5, 200, 120, kKeyDown},
      {5, 217, 129, kKeyDown}, {5, 218, 120, 0},        {5, 200, 130, 0},
      {6, 100, 140, kKeyUp},   {6, 100, 130, 0},        {6, 82, 140, 0},
      {6, 100, 150, 0},        {6, 117, 149, kKeyUp},   {6, 100, 120, 0},
      {6, 200, 140, kKeyDown}, {6, 183, 131, kKeyDown}, {6, 182, 140, 0},
      {6, 200, 130, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "window " << c.window << " at (" << c.dx << ", " << c.dy << ")");
    const bool buy = c.window == 5;
    // One purchase (or sale) already made, so that both buttons can act.
    auto prepare = [buy] {
      probe::FreshScreenAndGame();
      // 40000 leaves 25000 after the first purchase, enough for a second one. In the sell window
      // the first sale leaves 2 ships in port, so Up can act there too.
      model::GameState.Money = 40000;
      buy ? game::DrawBuyWindow() : game::DrawSellWindow();
      buy ? game::BuyShip() : game::SellShip();
    };
    prepare();
    // The key's result is the reference. The position is then prepared afresh, so the click does
    // not act on top of what the key did.
    buy ? game::BuyWindowKey(c.key) : game::SellWindowKey(c.key);
    const Trade by_key = TradeNow();
    const auto screen_by_key = probe::CaptureScreen();
    prepare();
    const int16_t x = static_cast<int16_t>(X(c.window, c.dx));
    const int16_t y = static_cast<int16_t>(Y(c.window, c.dy));
    buy ? game::BuyWindowClick(x, y) : game::SellWindowClick(x, y);
    EXPECT_EQ(TradeNow(), by_key);
    EXPECT_EQ(probe::CaptureScreen(), screen_by_key);
  }
}

}  // namespace
