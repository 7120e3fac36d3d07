// The window commands, the window-opening command, the controls of windows 4 and 5, the key help
// and the rules window, played through the runner and checked on its dumps and shots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "support.h"

namespace {

using Json = nlohmann::json;

// The palette the start-up sets: index -> EGA palette value.
constexpr uint8_t kPalette[16] = {63, 62, 4, 2, 61, 59, 56, 57, 1, 7, 3, 5, 58, 60, 14, 0};

// The whole path from game colour index to screen colour goes through kPalette. Index 15 maps to
// palette value 0, which is black, and index 0 maps to 63, which is white, so "ink 15" below means
// black on a white ground.
uint32_t Rgb(int colour) {
  return platform::EgaColorRgb(kPalette[colour]);
}

using Shot = testsupport::Image;

// A width of 0 is taken as a failed read. The failure is recorded but the empty image is still
// returned, so tests that go on to read pixels first assert that rgb is not empty.
Shot ReadShot(const std::string& path) {
  const Shot s = testsupport::ReadPng(path);
  if (s.width == 0) ADD_FAILURE() << "cannot read " << path;
  return s;
}

// One run of the runner: the lines follow a key on the title; $OUT is the run's scratch dir.
struct Play {
  testsupport::RunResult result;
  std::string dir;

  // Plays the whole script at once, so a test queues its dumps and shots as lines and reads them
  // from dir afterwards. The lines are taken by value because the title key is put in front and
  // $OUT is rewritten in place.
  explicit Play(std::vector<std::string> lines) {
    dir = testsupport::MakeScratchDir("commands");
    lines.insert(lines.begin(), "key x");
    for (std::string& l : lines) {
      // The search starts again from the front after each replacement, so a line may hold $OUT
      // more than once. This relies on the directory name not containing $OUT itself, or the loop
      // would not end.
      for (size_t p = l.find("$OUT"); p != std::string::npos; p = l.find("$OUT")) {
        l.replace(p, 4, dir);
      }
    }
    result = testsupport::RunScript(lines);
    // Both checks are EXPECTs because Google Test's fatal assertions cannot be used in a
    // constructor. A broken run is therefore reported here while the test body still goes on.
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_NE(result.out.find("script ended"), std::string::npos) << result.out;
  }
  // A missing dump records a failure with the runner's own output, which usually tells why the
  // script stopped early, and gives an empty object. A dump that exists but is not valid JSON
  // makes parse throw.
  Json Dump(const std::string& name) const {
    std::string text;
    if (!testsupport::ReadFileBytes(dir + "/" + name, text)) {
      ADD_FAILURE() << "no dump " << name << "; runner said: " << result.out;
      return Json::object();
    }
    return Json::parse(text);
  }
  Shot Picture(const std::string& name) const { return ReadShot(dir + "/" + name); }
};

// Pads with blanks on the left but never cuts: 15000 in width 9 becomes four blanks and the
// digits, while a number wider than the field comes back whole. The comparison below takes its
// width from this string, so the padding decides how many cells are checked.
std::string RightAligned(long long value, size_t width) {
  std::string s = std::to_string(value);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// Pixels of the text cells at (x, y) whose ink differs from `text` drawn in the library's
// 8x8 font in colour `ink`; the text is drawn for comparison on a scratch page in this process.
int Mismatches8x8(const Shot& shot, int x, int y, const std::string& text, int ink) {
  // The machine is reset on each call so that nothing drawn for an earlier comparison can show up
  // in this one.
  platform::ResetMachine();
  graph::InitGraph();
  graph::SetFillStyle(graph::SolidFill, 0);
  graph::Bar(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1);
  // Colour 15 on a page filled with 0 only marks where ink belongs. The colour expected in the
  // shot is the separate `ink` argument.
  graph::SetColor(15);
  graph::OutTextXY(x, y, text);
  int bad = 0;
  for (int py = y; py < y + 8; ++py) {
    // The width covers the padding too, so a 9-character figure checks 72 by 8 pixels and a stale
    // digit left in a blank cell is counted.
    for (int px = x; px < x + 8 * static_cast<int>(text.size()); ++px) {
      const bool want = platform::PixelColor(0, px, py) == 15;
      // Only ink against not-ink is compared. Where the text has no ink, a pixel passes with
      // whatever colour it has, as long as it is not the ink colour, so the ground behind the
      // figure does not matter.
      if (want != (shot.At(px, py) == Rgb(ink))) ++bad;
    }
  }
  return bad;
}

// The game's 8x14 font as its file holds it: 14 rows of one byte per character code.
const std::string& Font14() {
  // Loaded on first use and then kept for the process. If the file cannot be read the string stays
  // empty, and every glyph then counts as blank in the comparison below, so text with ink shows up
  // as mismatches.
  static const std::string bytes = [] {
    std::string b;
    testsupport::ReadFileBytes(testsupport::DataDir() + "/ega!font.fnt", b);
    return b;
  }();
  return bytes;
}

// Pixels of the cells from byte column `column` (1-based), pixel row y, that differ from the
// cp866 text in the 8x14 font, black on white; `cells` cells are compared, blanks past the text.
int Mismatches8x14(const Shot& shot, int column, int y, const std::string& text, int cells) {
  const std::string& font = Font14();
  int bad = 0;
  for (int k = 0; k < cells; ++k) {
    // The code is held as unsigned because cp866 letters lie above 127 and a signed char would
    // give a negative glyph index.
    const unsigned char ch = k < static_cast<int>(text.size()) ? text[k] : ' ';
    for (int r = 0; r < 14; ++r) {
      // Glyphs follow each other in code order, so row 3 of character 65 is byte 65 * 14 + 3 =
      // 913.
      const size_t at = static_cast<size_t>(ch) * 14 + r;
      const uint8_t bits = at < font.size() ? static_cast<uint8_t>(font[at]) : 0;
      for (int b = 0; b < 8; ++b) {
        // Column 1 starts at pixel 0, so column 15 with k = 0 starts at pixel 112. Bit 7 of a font
        // byte is the leftmost pixel.
        const int px = (column - 1 + k) * 8 + b, py = y + r;
        const bool want = (bits >> (7 - b)) & 1;
        // Unlike the 8x8 check, the ground is compared as well: a pixel without ink has to be
        // exactly colour 0.
        if (shot.At(px, py) != Rgb(want ? 15 : 0)) ++bad;
      }
    }
  }
  return bad;
}

// Both corners belong to the window, so loops over a frame run up to and including x2 and y2.
struct Frame {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

Frame FrameOf(const Json& dump, int window) {
  // The dump keys its windows by their number as text, so window 4 is looked up as "4".
  const Json& w = dump["Windows"][std::to_string(window)];
  return {w["X1"].get<int>(), w["Y1"].get<int>(), w["X2"].get<int>(), w["Y2"].get<int>()};
}

}  // namespace

// Each case takes three shots: the bare map, the open window and the moved window. The moved
// window is checked against the second shot and the ground it left against the first.
TEST(MoveWindow, DraggedByItsTitleBarTheWindowIsRepaintedAtTheNewPlace) {
  // Window 8 draws its text again, window 4 its whole picture with counts and selection frame.
  struct Case {
    std::vector<std::string> open;
    int window;
    int grab_x, grab_y;  // a point of the title bar
  } const cases[] = {
      {{"key F8"}, 8, 300, 128},
      {{"key F4", "key Up", "key Right", "key Up"}, 4, 300, 48},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"shot $OUT/map.png"};
    lines.insert(lines.end(), c.open.begin(), c.open.end());
    // The drop point lies 80 pixels left and 40 down from the grab point: (300, 128) goes to (220,
    // 168). The later checks use the same two numbers, so they have to change together.
    const std::string drop_x = std::to_string(c.grab_x - 80),
                      drop_y = std::to_string(c.grab_y + 40);
    for (const std::string& l :
         {std::string("dump $OUT/open.json"), std::string("shot $OUT/open.png"),
          "mouse " + std::to_string(c.grab_x) + " " + std::to_string(c.grab_y), std::string("down"),
          std::string("wait 100"), "mouse " + drop_x + " " + drop_y, std::string("wait 100"),
          std::string("up"), std::string("wait 100"), std::string("dump $OUT/moved.json"),
          std::string("shot $OUT/moved.png")}) {
      lines.push_back(l);
    }
    const Play p(lines);
    SCOPED_TRACE("window " + std::to_string(c.window));
    const Json open = p.Dump("open.json"), moved = p.Dump("moved.json");
    const Frame a = FrameOf(open, c.window), b = FrameOf(moved, c.window);
    // These are fatal because the pixel loops below assume exactly this shift; with any other they
    // would only report thousands of meaningless differences.
    ASSERT_EQ(b.x1 - a.x1, -80);
    ASSERT_EQ(b.y1 - a.y1, 40);
    EXPECT_EQ(b.x2 - b.x1, a.x2 - a.x1);
    EXPECT_EQ(moved["GameState"], open["GameState"]);
    // Whatever memory a drag takes while it runs has to be given back by the time the button is
    // up.
    EXPECT_EQ(moved["Heap"]["InUse"], open["Heap"]["InUse"]);

    const Shot map = p.Picture("map.png"), before = p.Picture("open.png"),
               after = p.Picture("moved.png");
    ASSERT_FALSE(after.rgb.empty());
    int shifted = 0, left_behind = 0, panel = 0;
    for (int y = a.y1; y <= a.y2; ++y) {
      for (int x = a.x1; x <= a.x2; ++x) {
        // Each pixel of the old frame is looked up 80 to the left and 40 down in the later shot,
        // so the contents must have travelled unchanged, border included.
        if (after.At(x - 80, y + 40) != before.At(x, y)) ++shifted;
      }
    }
    // What the window and its shadow covered, and the moved one does not, is the map again.
    for (int y = a.y1; y <= a.y2 + 5; ++y) {
      for (int x = a.x1; x <= a.x2 + 5; ++x) {
        // The 5 pixels are the shadow to the right and below. The moved window and its shadow are
        // treated as one full rectangle, so the small corners the shadow leaves free at the new
        // place are not compared.
        const bool covered = x >= b.x1 && x <= b.x2 + 5 && y >= b.y1 && y <= b.y2 + 5;
        if (!covered && after.At(x, y) != map.At(x, y)) ++left_behind;
      }
    }
    // Rows 260 to 349 hold the status panel below the map area, which a drag must not touch over
    // the full screen width.
    for (int y = 260; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (after.At(x, y) != before.At(x, y)) ++panel;
      }
    }
    EXPECT_EQ(shifted, 0);
    EXPECT_EQ(left_behind, 0);
    EXPECT_EQ(panel, 0);
  }
}

// Each key list has to close every window it opens and undo what it changes, since the end is
// compared with the state before the first key. F8 is not among the keys because it moves the game
// on by a year, which changes the status panel.
TEST(OpenClose, EveryOrderGivesBackTheHeapAndTheScreen) {
  const std::vector<std::vector<std::string>> cases = {
      {"key F1", "key Esc", "key F2", "key Esc", "key F3", "key Esc", "key F4", "key Esc", "key F5",
       "key Esc", "key F6", "key Esc", "key F7", "key Esc"},
      {"key F1", "key F2", "key F3", "key F7", "key F4", "key Esc", "key Esc", "key Esc", "key Esc",
       "key Esc"},
      {"key F7", "key F3", "key F2", "key Tab", "key Tab", "key Esc", "key Esc", "key Esc"},
      {"key F2", "key F7", "key F1", "key Tab", "key Esc", "key Tab", "key Esc", "key Esc"},
      {"key F7", "key F2", "click 500 100", "wait 400", "key Esc", "key Esc"},
      {"key F5", "key Up", "key Down", "key Esc", "key F6", "key Esc", "key F4", "key Esc"},
      {"key F3", "key F1", "key F10", "key Down", "key F10", "key Esc", "key Esc"},
      {"key F4", "scrolllock on", "key Left", "key Down", "scrolllock off", "key Enter", "key Esc"},
      {"key F2", "key F3", "mouse 400 22", "down", "wait 100", "mouse 300 60", "wait 100", "up",
       "wait 100", "key Esc", "key Esc"},
  };
  for (const std::vector<std::string>& keys : cases) {
    // The reference dump and shot come after the title key that Play puts in front, so they show
    // the game screen with no window open.
    std::vector<std::string> lines = {"dump $OUT/start.json", "shot $OUT/start.png"};
    lines.insert(lines.end(), keys.begin(), keys.end());
    lines.push_back("dump $OUT/end.json");
    lines.push_back("shot $OUT/end.png");
    const Play p(lines);
    std::string where;
    // The keys are joined into one string so that a failure names the order that caused it.
    for (const std::string& k : keys) where += k + "; ";
    const Json start = p.Dump("start.json"), end = p.Dump("end.json");
    EXPECT_EQ(end["Heap"]["InUse"], start["Heap"]["InUse"]) << where;
    EXPECT_EQ(end["Windows"]["OpenCount"], 0) << where;
    EXPECT_EQ(end["Windows"]["ActiveWindow"], 0) << where;
    // The whole screen is compared, so a leftover shadow, a wrong stacking order on the way or a
    // changed panel figure would all show here.
    EXPECT_TRUE(p.Picture("end.png") == p.Picture("start.png")) << where;
  }
}

// The three ships move between the two zones and the port, so each row of cases adds up to 3. From
// 0, 0, 3 two Ups give 2, 0, 1, then Right selects the other zone and one more Up gives 2, 1, 0.
TEST(ControlWindow, CountsFollowTheArrowKeysAndMatchAFullRedraw) {
  const Play p({"key F4", "dump $OUT/w.json", "shot $OUT/start.png", "key Up", "key Up",
                "key Right", "key Up", "shot $OUT/moved_ships.png", "key Esc", "key F4",
                "shot $OUT/reopened.png"});
  // The frame is read once, after the first opening, and also serves for the reopened window,
  // which is expected at the same place.
  const Frame f = FrameOf(p.Dump("w.json"), 4);
  struct Case {
    const char* shot;
    int a, b, port;
  } const cases[] = {
      {"start.png", 0, 0, 3}, {"moved_ships.png", 2, 1, 0}, {"reopened.png", 2, 1, 0}};
  for (const Case& c : cases) {
    const Shot s = p.Picture(c.shot);
    ASSERT_FALSE(s.rgb.empty());
    // The offsets are taken from the window's corner, so the check holds wherever the window
    // opens. Each count is two cells wide, which also catches an old digit left beside a shorter
    // number.
    EXPECT_EQ(Mismatches8x8(s, f.x1 + 34, f.y1 + 51, RightAligned(c.a, 2), 2), 0) << c.shot;
    EXPECT_EQ(Mismatches8x8(s, f.x1 + 230, f.y1 + 51, RightAligned(c.b, 2), 2), 0) << c.shot;
    EXPECT_EQ(Mismatches8x8(s, f.x1 + 131, f.y1 + 136, RightAligned(c.port, 2), 2), 0) << c.shot;
  }
  // The in-place updates leave the window exactly as drawing it afresh does.
  const Shot in_place = p.Picture("moved_ships.png"), fresh = p.Picture("reopened.png");
  int differ = 0;
  for (int y = f.y1; y <= f.y2; ++y) {
    // Each differing pixel adds 1, as the comparison's bool converts to int. Only the frame is
    // covered, not the shadow outside it.
    for (int x = f.x1; x <= f.x2; ++x) differ += in_place.At(x, y) != fresh.At(x, y);
  }
  EXPECT_EQ(differ, 0);
}

// One ship costs all of the 15000 at the start. The first Up therefore leaves 0 money and 4 ships,
// the second Up has to change nothing, and Down gives the full price back.
TEST(BuyWindow, FiguresAndStatusPanelFollowEachPurchase) {
  const Play p({"key F5", "dump $OUT/w.json", "shot $OUT/0.png", "key Up", "shot $OUT/1.png",
                "key Up", "shot $OUT/2.png", "key Down", "shot $OUT/3.png"});
  const Frame f = FrameOf(p.Dump("w.json"), 5);
  struct Case {
    const char* shot;
    long long money, ships, bought, spent;
  } const cases[] = {{"0.png", 15000, 3, 0, 0},
                     {"1.png", 0, 4, 1, 15000},
                     {"2.png", 0, 4, 1, 15000},
                     {"3.png", 15000, 3, 0, 0}};
  for (const Case& c : cases) {
    const Shot s = p.Picture(c.shot);
    ASSERT_FALSE(s.rgb.empty());
    // The first two figures stand at fixed places in the status panel, the next three at offsets
    // inside the window. Money is checked in both, so they cannot drift apart after a purchase.
    EXPECT_EQ(Mismatches8x8(s, 77, 323, RightAligned(c.money, 9), 2), 0) << c.shot;
    EXPECT_EQ(Mismatches8x8(s, 100, 299, RightAligned(c.ships, 6), 2), 0) << c.shot;
    EXPECT_EQ(Mismatches8x8(s, f.x1 + 154, f.y1 + 47, RightAligned(c.money, 7), 2), 0) << c.shot;
    EXPECT_EQ(Mismatches8x8(s, f.x1 + 186, f.y1 + 67, RightAligned(c.bought, 3), 2), 0) << c.shot;
    EXPECT_EQ(Mismatches8x8(s, f.x1 + 154, f.y1 + 87, RightAligned(c.spent, 7), 2), 0) << c.shot;
  }
  // Taking the purchase back must restore the whole screen, not only the figures checked above.
  EXPECT_TRUE(p.Picture("3.png") == p.Picture("0.png"));
}

namespace {

// The texts are padded to the full 52 characters so that the blanks at the end are compared too.
// The count is in characters, not bytes, because the source is converted to cp866 before it is
// drawn.
constexpr const char* kTitle = "                      Помощь                        ";
constexpr const char* kClosing = "    Нажмите любую клавишу или левую кнопку мыши.    ";
constexpr const char* kBlank = "                                                    ";

// row is the top pixel row of the text on the screen, not a line number inside the box.
struct HelpLine {
  int row;
  const char* text;
};
// active also serves as the index into the key setups of the test below, so a new page needs a
// matching entry there.
struct HelpPage {
  int active;
  std::vector<HelpLine> lines;
};

// The page of each active window (0: none open), every line 52 characters from byte column 15.
const std::vector<HelpPage>& HelpPages() {
  static const std::vector<HelpPage> pages = {
      {0,
       {{87, kTitle},
        {105, "    F1 - правила работы с программой                "},
        {120, "    F2 - Ваш капитал (корабли + деньги) по годам    "},
        {135, "    F3 - Ваша деятельность по годам                 "},
        {150, "    F4 - распределение кораблей по зонам            "},
        {165, "    F5 - покупка кораблей                           "},
        {180, "    F6 - продажа кораблей                           "},
        {195, "    F7 - итог за год                                "},
        {210, "    F8 - переход к следующему году                  "},
        {225, "    F9 - выход из программы                         "},
        {242, kClosing}}},
      {1,
       {{150, kTitle},
        {165, kBlank},
        {180, "   Для просмотра текста используйте клавиши \"вверх\","},
        {195, "\"вниз\", \"влево\", \"вправо\". Для закрытия окна нажмите"},
        {210, "клавишу ESC.                                        "},
        {225, kBlank},
        {240, kClosing}}},
      {2,
       {{150, kTitle},
        {165, kBlank},
        {180, "   В окне изображен график изменения Вашего капитала"},
        {195, "(деньги плюс стоимость кораблей) по годам.  Для зак-"},
        {210, "рытия окна нажмите клавишу ESC.                     "},
        {225, kBlank},
        {240, kClosing}}},
      {3,
       {{150, kTitle},
        {165, kBlank},
        {180, "   В окне изображены  графики  изменения  количества"},
        {195, "кораблей, пойманной рыбы и  прибыли  по  годам.  Для"},
        {210, "закрытия окна нажмите клавишу ESC.                  "},
        {225, kBlank},
        {240, kClosing}}},
      {4,
       {{136, kTitle},
        {154, "    Окно предназначено для распределения кораблей по"},
        {168, "зонам.  Для  увеличения  количества  кораблей в зоне"},
        {182, "нажмите клавишу \"вверх\", для  уменьшения  -  \"вниз\"."},
        {196, "Для выбора зоны используйте клавиши \"влево\",\"вправо\""},
        {210, "Если Вы работаете с мышкой, то подведите курсор мыши"},
        {224, "к изображению стрелки и нажмите левую кнопку мыши.  "},
        {240, kClosing}}},
      {5,
       {{150, kTitle},
        {165, "    В этом окне Вам предлагается купить корабли. Для"},
        {180, "увеличения количества купленных кораблей используйте"},
        {195, "клавишу \"вверх\", для  уменьшения  -  \"вниз\".        "},
        {210, "Если Вы работаете с мышкой, то подведите курсор мыши"},
        {225, "к изображению стрелки и нажмите левую кнопку мыши.  "},
        {240, kClosing}}},
      {6,
       {{150, kTitle},
        {165, "   В этом окне Вам предлагается продать корабли. Для"},
        {180, "увеличения количества проданных кораблей используйте"},
        {195, "клавишу \"вверх\", для  уменьшения  -  \"вниз\".        "},
        {210, "Если Вы работаете с мышкой, то подведите курсор мыши"},
        {225, "к изображению стрелки и нажмите левую кнопку мыши.  "},
        {240, kClosing}}},
      {7,
       {{150, kTitle},
        {165, kBlank},
        {180, "   В этом окне дается информация о  результатах про-"},
        {195, "шедшего года. Для закрытия окна нажмите клавишу Esc."},
        {210, kBlank},
        {225, kBlank},
        {240, kClosing}}},
      {8,
       {{150, kTitle},
        {165, kBlank},
        {180, "   Прошел год.  Посмотрите итог за год и продолжайте"},
        {195, "управлять  компанией.   Для  закрытия  окна  нажмите"},
        {210, "клавишу Esc.                                        "},
        {225, kBlank},
        {240, kClosing}}},
  };
  return pages;
}

}  // namespace

// For each page the window is opened, the help box raised over it and closed again. The shots
// before and after must be the same, and the one between must hold the page that belongs to the
// active window.
TEST(KeyHelp, EveryPageStandsAtItsRowAndGoesAwayWithItsKey) {
  // The entry for window 5 opens window 7 first, so that page also proves that the active window
  // picks the text and not just any open one.
  const std::vector<std::string> setup[9] = {{},         {"key F1"}, {"key F2"},
                                             {"key F3"}, {"key F4"}, {"key F7", "key F5"},
                                             {"key F6"}, {"key F7"}, {"key F8"}};
  for (const HelpPage& page : HelpPages()) {
    SCOPED_TRACE("active window " + std::to_string(page.active));
    // The bottom edge is at row 260 on every page; only the top varies with the amount of text.
    // The nine lines of F-keys need the highest box, starting at 80.
    const int top = page.active == 0 ? 80 : page.active == 4 ? 130 : 140;
    std::vector<std::string> lines = setup[page.active];
    for (const char* l :
         {"dump $OUT/before.json", "shot $OUT/before.png", "key ctrl+F1", "shot $OUT/box.png",
          "key Esc", "shot $OUT/after.png", "dump $OUT/after.json"}) {
      lines.push_back(l);
    }
    const Play p(lines);
    const Shot before = p.Picture("before.png"), box = p.Picture("box.png");
    ASSERT_FALSE(box.rgb.empty());
    int edge = 0, above = 0, below = 0;
    // The rows at top and 260 must be solid edges while the rows just outside them are unchanged,
    // which fixes the height of the box to the pixel.
    for (int x = 100; x <= 540; ++x) {
      edge += box.At(x, top) != Rgb(15);
      edge += box.At(x, 260) != Rgb(15);
      above += box.At(x, top - 1) != before.At(x, top - 1);
      below += box.At(x, 261) != before.At(x, 261);
    }
    EXPECT_EQ(edge, 0);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);
    for (const HelpLine& l : page.lines) {
      // Column 15 and 52 cells cover pixels 112 to 527, which lie inside the edges checked above.
      EXPECT_EQ(Mismatches8x14(box, 15, l.row, platform::Cp866(l.text), 52), 0) << "row " << l.row;
    }
    EXPECT_TRUE(p.Picture("after.png") == before);
    // The Esc that closed the box closed nothing else.
    const Json b = p.Dump("before.json"), a = p.Dump("after.json");
    // Compared with the page's number and not only with the earlier dump, so a setup that failed
    // to open its window is noticed as well.
    EXPECT_EQ(a["Windows"]["ActiveWindow"], page.active);
    EXPECT_EQ(a["Windows"], b["Windows"]);
  }
}

namespace {

// The rules text as the game's data is built from it, one cp866 string per line.
std::vector<std::string> RulesLines() {
  std::string text;
  std::vector<std::string> lines;
  // A file that cannot be read gives an empty list. The tests assert on the size first, as
  // otherwise they would compare against blank rows.
  if (!testsupport::ReadFileBytes(testsupport::SourceDir() + "/data/rules.txt", text)) return lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    // getline removes only the line feed, so a carriage return before it would stay as an extra
    // character at the end of the line.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // After the conversion one byte is one character cell, so cutting the string by bytes later
    // cuts it by columns.
    lines.push_back(platform::Cp866(l));
  }
  return lines;
}

// Every row of window 1's text area shows its whole line of the rules (cut at the right edge)
// and nothing else; rows past the end of the text are blank.
void ExpectRulesShown(const Shot& shot, const Json& dump, const std::vector<std::string>& rules) {
  const Json& w = dump["Windows"]["1"];
  const Frame f = FrameOf(dump, 1);
  // For window 1 at (16, 15)-(418, 240) this gives (418 - 8 - 16 - 22) / 8 = 46 columns and (240 -
  // 15 - 22 - 16) / 14 = 13 rows, both rounded down to whole cells.
  const int columns = (f.x2 - 8 - f.x1 - 22) / 8;
  const int rows = (f.y2 - f.y1 - 22 - 16) / 14;
  const int top = w["TopLine"].get<int>();
  // The text is compared from its first character, which only holds while the view is not scrolled
  // sideways. As a fatal check in a helper it leaves only the helper, not the calling test.
  ASSERT_EQ(w["FirstColumn"], 1);
  for (int r = 1; r <= rows; ++r) {
    const int line = top + r - 1;
    std::string text = line <= static_cast<int>(rules.size()) ? rules[line - 1] : "";
    if (static_cast<int>(text.size()) > columns) text.resize(columns);
    // The text starts at byte column 16 / 8 + 2 = 4, that is pixel 24, and at pixel row 37 for a
    // window whose corner is (16, 15).
    EXPECT_EQ(Mismatches8x14(shot, f.x1 / 8 + 2, f.y1 + 22 + (r - 1) * 14, text, columns), 0)
        << "row " << r << ", line " << line;
  }
}

}  // namespace

TEST(RulesWindow, ScrollsToTheEndAndBackShowingWholeLines) {
  const std::vector<std::string> rules = RulesLines();
  // With 13 rows in view, a shorter text would have nothing to scroll and the end position checked
  // below would not exist.
  ASSERT_GT(rules.size(), 13u);
  std::vector<std::string> lines = {"key F1", "dump $OUT/top.json", "shot $OUT/top.png"};
  const size_t presses = rules.size() + 5;  // more than enough to reach the end
  for (size_t i = 0; i < presses; ++i) lines.push_back("key Down");
  lines.insert(lines.end(), {"dump $OUT/end.json", "shot $OUT/end.png"});
  for (size_t i = 0; i < presses; ++i) lines.push_back("key Up");
  lines.insert(lines.end(), {"dump $OUT/back.json", "shot $OUT/back.png", "key Up",
                             "dump $OUT/up_on_row1.json", "shot $OUT/up_on_row1.png"});
  const Play p(lines);

  const Json top = p.Dump("top.json"), end = p.Dump("end.json"), back = p.Dump("back.json");
  EXPECT_EQ(top["Windows"]["1"]["LineCount"], static_cast<int>(rules.size()));
  EXPECT_EQ(top["Windows"]["1"]["SelLine"], 1);
  ExpectRulesShown(p.Picture("top.png"), top, rules);

  // The view stops with the last line in the bottom row; the selection kept row 1 all the way.
  const Json& e = end["Windows"]["1"];
  EXPECT_EQ(e["SelLine"], 1);
  // The bottom row is TopLine + 12, so a text of 100 lines would stop at TopLine 88 however many
  // more times Down is pressed.
  EXPECT_EQ(e["TopLine"].get<int>() + 12, static_cast<int>(rules.size()));
  ExpectRulesShown(p.Picture("end.png"), end, rules);

  EXPECT_EQ(back["Windows"]["1"]["TopLine"], 1);
  EXPECT_EQ(back["Windows"]["1"]["SelLine"], 1);
  EXPECT_TRUE(p.Picture("back.png") == p.Picture("top.png"));
  EXPECT_EQ(p.Dump("up_on_row1.json")["Windows"], back["Windows"]);
  EXPECT_TRUE(p.Picture("up_on_row1.png") == p.Picture("back.png"));
}

// The pointer goes down to the window's bottom edge, past the end of the track, so the thumb must
// stop at its lowest place by itself.
TEST(RulesWindow, DraggingTheVerticalThumbToTheBottomShowsTheLastLine) {
  const std::vector<std::string> rules = RulesLines();
  ASSERT_FALSE(rules.empty());
  // The thumb of window 1 at (16, 15)-(418, 240) lies at x 402..416, y 49..59.
  const Play p({"key F1", "mouse 409 54", "down", "wait 100", "mouse 409 240", "wait 100", "up",
                "wait 400", "dump $OUT/dragged.json", "shot $OUT/dragged.png"});
  // The dump is kept in a variable of its own because w below is only a reference into it.
  const Json d = p.Dump("dragged.json");
  const Json& w = d["Windows"]["1"];
  EXPECT_EQ(w["SelLine"], 1);
  // Dragging goes further than the Down key: the last line ends up in the top row and the rows
  // below it must be blank.
  EXPECT_EQ(w["TopLine"], static_cast<int>(rules.size()));
  ExpectRulesShown(p.Picture("dragged.png"), d, rules);
}

// In each case the two shots a.png and b.png must match as whole screens. Up and Down in the
// buying window cancel out, so the status panel is the same in both, and three Tabs go once round
// three open windows.
TEST(Stacking, UncoveringOrRaisingWindowsRestoresTheirLook) {
  // Closing the top window shows the one below as it was when it was on top (a chart window is
  // painted again, the others come back from the saved screen); going round the open windows
  // with Tab, or clicking them, ends with the screen as it started.
  const std::vector<std::vector<std::string>> cases = {
      {"key F2", "shot $OUT/a.png", "key F5", "key Up", "key Down", "key Esc", "shot $OUT/b.png"},
      {"key F7", "shot $OUT/a.png", "key F5", "key Esc", "shot $OUT/b.png"},
      {"key F3", "shot $OUT/a.png", "key F1", "key Down", "key Esc", "shot $OUT/b.png"},
      {"key F2", "key F3", "key F7", "shot $OUT/a.png", "key Tab", "key Tab", "key Tab",
       "shot $OUT/b.png"},
      {"key F2", "key F3", "key F7", "shot $OUT/a.png", "click 100 200", "wait 400",
       "click 500 220", "wait 400", "click 330 100", "wait 400", "shot $OUT/b.png"},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const Play p(cases[k]);
    // The cases are counted from 1 in the message.
    EXPECT_TRUE(p.Picture("b.png") == p.Picture("a.png")) << "case " << k + 1;
  }
}

// The expected figures come from the dump taken just before each shot, so this checks that the
// panel shows the same state the game holds. The ship count is the fixed 3, as no ship is bought
// or sold in this script.
TEST(YearWindow, StatusPanelShowsTheClosedYearsFigures) {
  const Play p({"key F8", "dump $OUT/y2.json", "shot $OUT/y2.png", "key Esc", "key F8",
                "dump $OUT/y3.json", "shot $OUT/y3.png"});
  for (const char* name : {"y2", "y3"}) {
    // The state is copied out because the dump it comes from is a temporary that is gone after
    // this line.
    const Json g = p.Dump(std::string(name) + ".json")["GameState"];
    const Shot s = p.Picture(std::string(name) + ".png");
    ASSERT_FALSE(s.rgb.empty());
    SCOPED_TRACE(name);
    // The dump holds money as a floating-point number while the panel shows whole units, so it is
    // rounded before it becomes text.
    const long long money = std::llround(g["Money"].get<double>());
    EXPECT_EQ(Mismatches8x8(s, 77, 323, RightAligned(money, 9), 2), 0);
    EXPECT_EQ(Mismatches8x8(s, 93, 269, RightAligned(g["Year"].get<int>(), 2), 2), 0);
    EXPECT_EQ(Mismatches8x8(s, 100, 299, RightAligned(3, 6), 2), 0);
    // These counts are drawn without padding: width 1 leaves even a longer number as it is, and
    // the comparison widens with it.
    EXPECT_EQ(Mismatches8x8(s, 486, 323, RightAligned(g["OtherShipsA"].get<int>(), 1), 2), 0);
    EXPECT_EQ(Mismatches8x8(s, 583, 323, RightAligned(g["OtherShipsB"].get<int>(), 1), 2), 0);
  }
  // Two years without any ship sent out end in a fixed negative sum, so the figure check above has
  // also covered a minus sign.
  EXPECT_EQ(p.Dump("y3.json")["GameState"]["Money"], -18000.0);
}

namespace {

// The first pixel row of the vertical thumb of window 1 as created, and how many rows of the
// track are drawn as a thumb's outline (four for one whole thumb: two outlines top and bottom).
void FindVThumb(const Shot& s, int& top, int& outline_rows) {
  // -1 stays when no full row is found, which can never equal an expected thumb position.
  top = -1;
  outline_rows = 0;
  // The scan goes one row beyond the track at each end, so a thumb drawn slightly too high or too
  // low is still seen.
  for (int y = 48; y <= 211; ++y) {
    bool solid = true;
    // A row counts only when all 15 pixels across the bar are black. The track pattern and the
    // sides of the thumb leave gaps and do not qualify.
    for (int x = 402; x <= 416; ++x) solid = solid && s.At(x, y) == Rgb(15);
    if (!solid) continue;
    if (top < 0) top = y;
    // Counted over the whole track without asking for neighbouring rows, so the remains of an old
    // thumb elsewhere push the number above four.
    ++outline_rows;
  }
}

}  // namespace

// First 20 single presses down and 20 up must lead back to the first picture. Then a chain of
// larger moves follows in which each step starts from where the one before ended, so the order of
// the table matters.
TEST(RulesWindow, EveryPressMovesTheTextAndTheThumbFollows) {
  const std::vector<std::string> rules = RulesLines();
  ASSERT_GT(rules.size(), 100u);
  const int count = static_cast<int>(rules.size());
  std::vector<std::string> lines = {"key F1", "shot $OUT/first.png", "key Down",
                                    "dump $OUT/one.json", "shot $OUT/one.png"};
  for (int i = 0; i < 19; ++i) lines.push_back("key Down");
  for (int i = 0; i < 20; ++i) lines.push_back("key Up");
  lines.insert(lines.end(), {"dump $OUT/back.json", "shot $OUT/back.png"});
  // top and row are the TopLine and SelLine expected after the step, not the distance it moves.
  struct Step {
    const char* line;
    int top, row;
  };
  // A page is 13 lines, so 1 goes to 14 and then 27, and a wheel step is 3 lines, so 14 goes to 20
  // and back to 17. End puts the selection into row 13, where the next Up leaves it. The pointer
  // is then moved outside the window to show that the wheel still scrolls it.
  const Step steps[] = {
      {"key PgDn", 14, 1},        {"key PgDn", 27, 1}, {"key PgUp", 14, 1},
      {"wheel 2", 20, 1},         {"wheel -1", 17, 1}, {"key End", count - 12, 13},
      {"key Up", count - 13, 13}, {"key Home", 1, 1},  {"mouse 600 300", 1, 1},
      {"wheel 1", 4, 1},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    lines.push_back(steps[i].line);
    lines.push_back("dump $OUT/step" + std::to_string(i) + ".json");
    lines.push_back("shot $OUT/step" + std::to_string(i) + ".png");
  }
  const Play p(lines);

  EXPECT_EQ(p.Dump("one.json")["Windows"]["1"]["TopLine"], 2);
  EXPECT_EQ(p.Dump("one.json")["Windows"]["1"]["SelLine"], 1);
  EXPECT_FALSE(p.Picture("one.png") == p.Picture("first.png"));
  EXPECT_EQ(p.Dump("back.json")["Windows"]["1"]["TopLine"], 1);
  EXPECT_TRUE(p.Picture("back.png") == p.Picture("first.png"));

  for (size_t i = 0; i < std::size(steps); ++i) {
    const std::string n = std::to_string(i);
    const Json d = p.Dump("step" + n + ".json");
    const Json& w = d["Windows"]["1"];
    EXPECT_EQ(w["TopLine"], steps[i].top) << steps[i].line;
    EXPECT_EQ(w["SelLine"], steps[i].row) << steps[i].line;
    const Shot s = p.Picture("step" + n + ".png");
    ExpectRulesShown(s, d, rules);
    // The thumb stands for the selected line (line 1 at the top) over a travel of 151 pixels.
    const int selected = steps[i].top + steps[i].row - 1;
    const int position = selected == 1 ? 0 : selected;
    int top = 0, outline_rows = 0;
    FindVThumb(s, top, outline_rows);
    EXPECT_EQ(top, 49 + position * 151 / count) << steps[i].line;
    EXPECT_EQ(outline_rows, 4) << steps[i].line << ": one thumb, nothing left of another";
  }
}
