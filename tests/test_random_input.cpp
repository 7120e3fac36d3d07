// Hostile input through the runner: long seeded streams of keys, clicks, drags, held buttons
// and waits, with the state dumped after every event and checked against the invariants that
// the game and the window manager promise to keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "support.h"

namespace {

using Json = nlohmann::json;

struct Rect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The frames as the windows open (after alignment) and window 1 zoomed.
const Rect kFrames[] = {
    {16, 15, 418, 240},  {16, 20, 314, 240},   {344, 15, 602, 250},
    {184, 40, 466, 200}, {256, 50, 554, 190},  {256, 50, 554, 210},
    {200, 50, 602, 180}, {224, 120, 426, 190}, {8, 13, 626, 255},
};
const Rect kIcons[] = {
    {165, 268, 245, 286}, {165, 295, 245, 315}, {165, 322, 245, 341}, {259, 268, 338, 286},
    {259, 295, 338, 315}, {259, 322, 338, 341}, {350, 268, 430, 286}, {350, 295, 430, 315},
};
// The arrow buttons of the allocation, buy and sell windows, from the window's corner.
const Rect kArrowButtons[] = {{94, 35, 130, 55},   {150, 35, 186, 55},  {94, 80, 130, 100},
                              {150, 80, 186, 100}, {82, 110, 118, 130}, {182, 110, 218, 130},
                              {82, 130, 118, 150}, {182, 130, 218, 150}};
const Rect kExitButton = {350, 322, 430, 341};
const Rect kYearIcon = kIcons[7];
// Inside the frame of the exit question's "Да": a press here while the question is up ends the
// program, so the stream never puts the pointer there.
const Rect kYesTarget = {246, 178, 286, 190};
const Rect kNoTarget = {356, 178, 399, 190};
// Year requests allowed in one stream: the 15th would end the game with the final assessment.
constexpr int kYearRequestLimit = 13;

const char* const kNamedKeys[] = {"F1",   "F2",    "F3",   "F4",     "F5",     "F6",
                                  "F7",   "F8",    "F9",   "F10",    "Up",     "Down",
                                  "Left", "Right", "Tab",  "Enter",  "Esc",    "Home",
                                  "End",  "PgUp",  "PgDn", "Insert", "Delete", "Backspace"};
const char* const kModifiers[] = {"lshift+", "rshift+",      "ctrl+",
                                  "alt+",    "lshift+ctrl+", "ctrl+alt+"};
const char* const kCharacters[] = {"a", "z", "K", "M", "k", "m", "0", "9",
                                   "?", "+", "я", "Ж", "ё", "q", "Q", "x"};

// Builds one stream of script lines; every input line is followed by a dump of the state.
class StreamBuilder {
 public:
  StreamBuilder(uint32_t seed, bool mouse, std::string dump_dir)
      : rng_(seed), mouse_(mouse), dump_dir_(std::move(dump_dir)) {}

  std::vector<std::string> lines;
  std::vector<std::string> events;  // the input line behind each dump, for the messages
  // Per event: no exit question or key help can be up at its dump, so an idle main loop there
  // really is between events.
  std::vector<bool> no_box;

  void Event(const std::string& line) {
    const bool press = line.rfind("click ", 0) == 0 || line == "down";
    if (press || line.rfind("key ", 0) == 0 || line.rfind("text ", 0) == 0) help_up_ = false;
    if (line.rfind("key ", 0) == 0 && line.find("ctrl+") != std::string::npos &&
        EndsWith(line, "F1")) {
      help_up_ = true;
    }
    lines.push_back(line);
    events.push_back(line);
    no_box.push_back(!help_up_ && !exit_up_);
    lines.push_back("dump " + DumpPath(events.size() - 1));
  }
  std::string DumpPath(size_t i) const { return dump_dir_ + "/d" + std::to_string(i) + ".json"; }

  void RandomEvent() {
    // A keyboard loop ignores most input and redraws its outline at every poll: let it end soon.
    if (key_loop_ && Pick(3) == 0) {
      if (scroll_lock_) Event("scrolllock off");
      scroll_lock_ = false;
      Key("Enter");
      return;
    }
    const int kind = Pick(mouse_ ? 100 : 60);
    if (kind < 2) {
      CloseYear();
    } else if (kind < 10) {
      Focus();
    } else if (kind < 22) {
      NamedKey();
    } else if (kind < 30) {
      Key(Choose(kModifiers) + std::string(Choose(kNamedKeys)));
    } else if (kind < 34) {
      Key("ctrl+F1");
    } else if (kind < 44) {
      Key(Choose(kCharacters));
    } else if (kind < 47) {
      Event(std::string("text ") + Choose(kCharacters) + Choose(kCharacters));
    } else if (kind < 53) {
      scroll_lock_ = !scroll_lock_;
      Event(scroll_lock_ ? "scrolllock on" : "scrolllock off");
    } else if (kind < 60) {
      Event("wait " + std::to_string(10 + Pick(key_loop_ ? 40 : 700)));
    } else if (kind < 80) {
      int x = 0, y = 0;
      Point(x, y);
      Press(x, y);
      Event("click " + std::to_string(x) + " " + std::to_string(y));
      AfterPress(x, y);
    } else if (kind < 93) {
      int x = 0, y = 0, x2 = 0, y2 = 0;
      Point(x, y);
      if (Pick(2) == 0) {
        Point(x2, y2);
      } else {
        x2 = x + Pick(241) - 120;
        y2 = y + Pick(161) - 80;
        Avoid(x2, y2);
      }
      Press(x, y);
      Event("mouse " + std::to_string(x) + " " + std::to_string(y));
      Event("down");
      Event("mouse " + std::to_string(x2) + " " + std::to_string(y2));
      Event("up");
      AfterPress(x, y);
    } else {
      // A held button: one action per press, or a scroll step repeating while held.
      int x = 0, y = 0;
      Point(x, y);
      Press(x, y, 5);
      Event("mouse " + std::to_string(x) + " " + std::to_string(y));
      Event("down");
      Event("wait " + std::to_string(100 + Pick(key_loop_ ? 40 : 900)));
      Event("up");
      AfterPress(x, y);
    }
  }

  // Opens one window and works in it for a while: buys, sells, allocates, scrolls, zooms.
  void Focus() {
    const int w = 1 + Pick(8);
    Key("F" + std::to_string(w));
    const Rect& f = kFrames[w - 1];
    for (int n = 2 + Pick(8); n > 0; --n) {
      const int what = Pick(mouse_ ? 10 : 6);
      if (what < 4) {
        const char* const arrows[] = {"Up", "Down", "Left", "Right"};
        Key(arrows[what]);
      } else if (what == 4) {
        Key(Pick(2) == 0 ? "F10" : "Enter");
      } else if (what == 5) {
        Key(Pick(2) == 0 ? "Tab" : "ctrl+F1");
      } else {
        // The arrow buttons of windows 4 to 6 where the window opens, or any point of it.
        const Rect& b = Choose(kArrowButtons);
        int x = 0, y = 0;
        if (Pick(3) == 0) {
          In({f.x1, f.y1, f.x2, f.y2}, x, y);
        } else {
          In({f.x1 + b.x1, f.y1 + b.y1, f.x1 + b.x2, f.y1 + b.y2}, x, y);
        }
        Avoid(x, y);
        Press(x, y);
        Event("click " + std::to_string(x) + " " + std::to_string(y));
        AfterPress(x, y);
      }
    }
  }

  // Ends any keyboard loop, closes every window and asks for the year window, which closes the
  // year; the only way to see later years, since most streams keep some window open.
  void CloseYear() {
    if (scroll_lock_) Event("scrolllock off");
    scroll_lock_ = false;
    KeyEvent("Enter");
    for (int i = 0; i < 9; ++i) Event("key Esc");
    Key("F8");
    if (Pick(2) == 0) Event("key Esc");
  }

  // Leaves every loop and box, then closes every window.
  void Finish() {
    if (scroll_lock_) Event("scrolllock off");
    scroll_lock_ = false;
    Event("up");
    Event("key Enter");
    for (int i = 0; i < 10; ++i) Event("key Esc");
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  template <typename T, size_t N>
  const T& Choose(const T (&items)[N]) {
    return items[Pick(static_cast<int>(N))];
  }

  void Key(const std::string& name) {
    const bool f8 = EndsWith(name, "F8");
    if (f8 && ++year_requests_ > kYearRequestLimit) return;
    if (EndsWith(name, "F9")) exit_up_ = true;
    KeyEvent(name);
    if (EndsWith(name, "F9")) DeclineExit();
  }
  void NamedKey() { Key(Choose(kNamedKeys)); }

  void KeyEvent(const std::string& name) {
    Event("key " + name);
    // A keyboard move (arrows with Scroll Lock) or resize (left Shift and an arrow) runs until
    // a plain Enter with Scroll Lock off.
    const bool arrow = EndsWith(name, "Up") || EndsWith(name, "Down") || EndsWith(name, "Left") ||
                       EndsWith(name, "Right");
    if (arrow && (scroll_lock_ || name.rfind("lshift+", 0) == 0)) key_loop_ = true;
    if (name == "Enter" && !scroll_lock_) key_loop_ = false;
  }

  // The exit question may be up: "Нет" by the keys or by a click.
  void DeclineExit() {
    if (mouse_ && Pick(3) == 0) {
      exit_up_ = false;
      Event("click " + std::to_string(kNoTarget.x1 + Pick(44)) + " " +
            std::to_string(kNoTarget.y1 + Pick(13)));
    } else {
      KeyEvent("Right");
      exit_up_ = false;
      KeyEvent("Enter");
    }
  }

  // Counts the year requests a press may make (a held one repeats); past the limit the press
  // moves off the year icon.
  void Press(int& x, int& y, int repeats = 1) {
    if (kExitButton.Contains(x, y)) exit_up_ = true;
    if (!kYearIcon.Contains(x, y)) return;
    year_requests_ += repeats;
    if (year_requests_ > kYearRequestLimit) y = kYearIcon.y1 - 3;
  }
  void AfterPress(int x, int y) {
    if (kExitButton.Contains(x, y)) DeclineExit();
  }

  void Avoid(int& x, int& y) {
    x = x < 0 ? 0 : (x > 639 ? 639 : x);
    y = y < 0 ? 0 : (y > 349 ? 349 : y);
    if (kYesTarget.Contains(x, y)) y = kYesTarget.y2 + 1 + Pick(20);
    // A keyboard loop asks nothing of the mouse: a press made meanwhile is reported when the
    // loop ends, at the pointer's place then, so the pointer keeps off the buttons that would
    // ask to leave or close a year.
    if (key_loop_ && (kExitButton.Contains(x, y) || kYearIcon.Contains(x, y))) y = 262;
  }

  void In(const Rect& r, int& x, int& y) {
    x = r.x1 + Pick(r.x2 - r.x1 + 1);
    y = r.y1 + Pick(r.y2 - r.y1 + 1);
  }

  // A point anywhere, or on one of the places where input means something.
  void Point(int& x, int& y) {
    const Rect& f = Choose(kFrames);
    const Rect& b = Choose(kArrowButtons);
    const Rect& c = kFrames[3 + Pick(3)];  // windows 4 to 6, whose arrow buttons b are
    const Rect places[] = {
        {0, 0, 639, 349},  // anywhere
        {0, 0, 639, 349},
        Choose(kIcons),
        Choose(kIcons),
        kExitButton,
        kNoTarget,
        {0, 0, 639, 13},                              // the top strip and the corner
        {f.x1 + 8, f.y1 + 5, f.x1 + 18, f.y1 + 13},   // close box
        {f.x2 - 18, f.y1 + 5, f.x2 - 8, f.y1 + 13},   // zoom box
        {f.x1 + 19, f.y1, f.x2 - 19, f.y1 + 18},      // title bar
        {f.x2 - 18, f.y2 - 14, f.x2, f.y2},           // size box
        {f.x2 - 18, f.y1 + 18, f.x2, f.y1 + 32},      // up arrow
        {f.x2 - 18, f.y2 - 28, f.x2, f.y2 - 14},      // down arrow
        {f.x1, f.y2 - 14, f.x1 + 18, f.y2},           // left arrow
        {f.x2 - 36, f.y2 - 14, f.x2 - 18, f.y2},      // right arrow
        {f.x2 - 16, f.y1 + 34, f.x2 - 2, f.y2 - 30},  // vertical bar
        {f.x1 + 20, f.y2 - 12, f.x2 - 38, f.y2 - 2},  // horizontal bar
        {f.x1 - 2, f.y1 - 2, f.x2 + 7, f.y2 + 7},     // frame and shadow
        {f.x1, f.y1 + 18, f.x2, f.y2},                // work area
        {c.x1 + b.x1, c.y1 + b.y1, c.x1 + b.x2, c.y1 + b.y2},
    };
    In(Choose(places), x, y);
    Avoid(x, y);
  }

  static bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  }

  std::mt19937 rng_;
  bool mouse_ = true;
  std::string dump_dir_;
  bool scroll_lock_ = false;
  int year_requests_ = 0;
  bool key_loop_ = false;  // a keyboard move or resize may be running
  bool help_up_ = false;   // the key help may be up
  bool exit_up_ = false;   // the exit question may be up
};

// The first broken invariant of one dump, or "".
std::string BrokenInvariant(const Json& d) {
  const Json& g = d["GameState"];
  const int year = g["Year"].get<int>();
  if (year < 1 || year > 15) return "Year " + std::to_string(year);
  for (const char* field : {"Ships", "ShipsBought", "ShipsSold"}) {
    if (g[field].get<int64_t>() < 0) return std::string(field) + " below 0";
  }
  const int64_t in_a = g["ShipsInZoneA"][year - 1].get<int64_t>();
  const int64_t in_b = g["ShipsInZoneB"][year - 1].get<int64_t>();
  if (in_a < 0 || in_b < 0) return "a zone count below 0";
  if (g["Ships"].get<int64_t>() - in_a - in_b < 0) return "PortShips below 0";
  for (const auto& [field, capacity] :
       {std::pair{"PopulationA", 3000.0}, std::pair{"PopulationB", 3500.0}}) {
    for (const Json& p : g[field]) {
      if (p.get<double>() < 0 || p.get<double>() > capacity) {
        return std::string(field) + " " + p.dump() + " outside 0.." + std::to_string(capacity);
      }
    }
  }

  const Json& w = d["Windows"];
  const int open_count = w["OpenCount"].get<int>();
  const Json& stack = w["OpenStack"];
  if (open_count < 0 || open_count > 9) return "OpenCount " + std::to_string(open_count);
  if (static_cast<int>(stack.size()) != open_count) return "OpenStack " + stack.dump();
  bool in_stack[10] = {};
  for (const Json& e : stack) {
    const int n = e.get<int>();
    if (n < 1 || n > 9 || in_stack[n]) return "OpenStack " + stack.dump();
    in_stack[n] = true;
  }
  const int active = w["ActiveWindow"].get<int>();
  const int top = open_count == 0 ? 0 : stack.back().get<int>();
  // The window-opening command names its target active before the memory check, so while its
  // out-of-memory box waits for a key the refused window is active; the box puts it back.
  const bool opening = d["Input"]["InputMode"] == 3 && d["Input"]["ButtonGroup"] == 0;
  if (active != top && !opening) {
    return "ActiveWindow " + std::to_string(active) + " with " + stack.dump();
  }
  for (int n = 1; n <= 9; ++n) {
    const Json& e = w[std::to_string(n)];
    if ((e["IsOpen"].get<int>() != 0) != in_stack[n]) {
      return "IsOpen of window " + std::to_string(n) + " with " + stack.dump();
    }
    if (n <= 8 && w["WindowOpen"][n - 1].get<bool>() != in_stack[n]) {
      return "WindowOpen of window " + std::to_string(n) + " with " + stack.dump();
    }
    // An open window and its shadow lie on the screen, or its saved background could not.
    const int x1 = e["X1"].get<int>(), y1 = e["Y1"].get<int>();
    const int x2 = e["X2"].get<int>(), y2 = e["Y2"].get<int>();
    if (in_stack[n] && (x1 < 0 || y1 < 0 || x1 >= x2 || y1 >= y2 || x2 + 5 > 639 || y2 + 5 > 349)) {
      return "frame of window " + std::to_string(n) + " " + e.dump();
    }
  }
  return "";
}

// Between events (the main loop idle, `InputMode` 4) every command has shown the pointer again,
// and with no window open the heap holds only what the start-up left there.
std::string BrokenWhileIdle(const Json& d, uint32_t baseline, bool mouse) {
  if (d["Input"]["InputMode"].get<int>() != 4 || d["Input"]["KeyAvailable"].get<int>() != 0) {
    return "";
  }
  if (d["Mouse"]["CursorVisible"].get<int>() != (mouse ? 1 : 0)) return "pointer left hidden";
  const uint32_t in_use = d["Heap"]["InUse"].get<uint32_t>();
  if (d["Windows"]["OpenCount"].get<int>() == 0 && in_use != baseline) {
    return "heap in use " + std::to_string(in_use) + " with no window open, against " +
           std::to_string(baseline) + " after the start-up";
  }
  return "";
}

struct Stream {
  uint32_t seed = 0;
  const char* clock = "";
  int events = 0;
  bool mouse = true;
  int heap_bytes = 0;  // 0: the machine's own capacity
};

TEST(RandomInput, StateStaysSoundAndEveryWindowClosesWithoutLeaking) {
  if (!std::filesystem::exists(testsupport::DataDir() + "/Thelp.cmp")) {
    GTEST_SKIP() << "no data files in " << testsupport::DataDir();
  }
  const Stream streams[] = {
      {1, "10:00:00.00", 900, true},
      {20240607, "13:27:45.10", 900, true},
      {77, "23:59:58.50", 700, true},  // the clock passes midnight during the run
      {4242, "08:15:00.00", 600, false},
      {9, "12:00:00.00", 600, true, 100000},  // windows often find no memory
  };
  for (const Stream& s : streams) {
    SCOPED_TRACE("seed " + std::to_string(s.seed));
    const std::string dumps = testsupport::MakeScratchDir("random-input");
    StreamBuilder b(s.seed, s.mouse, dumps);
    b.lines.push_back(std::string("clock ") + s.clock);
    if (!s.mouse) b.lines.push_back("nomouse");
    if (s.heap_bytes != 0) b.lines.push_back("heap " + std::to_string(s.heap_bytes));
    b.Event("key Home");  // ends the title; Home means nothing, so this is the baseline
    while (static_cast<int>(b.events.size()) < s.events) b.RandomEvent();
    b.Finish();
    const size_t last = b.events.size() - 1;
    // The exit question still works after all that, and "Да" ends the program.
    b.lines.push_back("key F9");
    b.lines.push_back("key Enter");
    b.lines.push_back("dump " + dumps + "/after-exit.json");

    const testsupport::RunResult r = testsupport::RunScript(b.lines);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "") << "the program said something (a fatal error or the script ran out)";
    EXPECT_FALSE(std::filesystem::exists(dumps + "/after-exit.json"));

    uint32_t baseline = 0;
    int max_year = 0, max_open = 0;  // how far the stream got: years closed, windows stacked
    bool sound = true;
    for (size_t i = 0; i <= last && sound; ++i) {
      std::ifstream in(b.DumpPath(i));
      if (!in) {
        ADD_FAILURE() << "no dump after event " << i << " (" << b.events[i] << "): the program "
                      << "ended early; it said: " << r.out;
        sound = false;
        break;
      }
      const Json d = Json::parse(in);
      if (i == 0) baseline = d["Heap"]["InUse"].get<uint32_t>();
      std::string broken = BrokenInvariant(d);
      if (broken.empty() && b.no_box[i]) broken = BrokenWhileIdle(d, baseline, s.mouse);
      if (!broken.empty()) {
        ADD_FAILURE() << "after event " << i << " (" << b.events[i] << "): " << broken << "; dump "
                      << b.DumpPath(i);
        sound = false;
      }
      max_year = std::max(max_year, d["GameState"]["Year"].get<int>());
      max_open = std::max(max_open, d["Windows"]["OpenCount"].get<int>());
      if (i == last) {
        EXPECT_EQ(d["Windows"]["OpenCount"].get<int>(), 0);
        EXPECT_EQ(d["Heap"]["InUse"].get<uint32_t>(), baseline) << "heap in use after closing "
                                                                << "every window";
        EXPECT_EQ(d["Mouse"]["CursorVisible"].get<int>(), s.mouse ? 1 : 0);
      }
    }
    EXPECT_GT(max_year, 1) << "the stream never closed a year";
    EXPECT_GE(max_open, 2) << "the stream never stacked windows";
    std::cout << "seed " << s.seed << ": " << b.events.size() << " events, up to year " << max_year
              << ", up to " << max_open << " windows open\n";
    if (sound && !HasFailure() && !std::getenv("FISHERY_KEEP_DUMPS"))
      std::filesystem::remove_all(dumps);
  }
}

}  // namespace
