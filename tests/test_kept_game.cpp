// The kept game: its text reads back bit for bit and refuses anything else with a reason, and a
// game continued after any closed year plays on to the very card of the uninterrupted game.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/kept_game_file.h"
#include "app/run_game.h"
#include "app/sea_company.h"
#include "model/kept_game.h"
#include "model/player_text.h"
#include "model/sea.h"
#include "model/simulation.h"
#include "model/year_transition.h"
#include "platform/headless/script_host.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "support.h"

namespace {

using model::KeptGame;

// A game after three closed years, with fractions in every real.
KeptGame SampleGame() {
  // The sea's globals are reset first, so nothing an earlier test left in model::GameState gets
  // into the sample. Tests here share that one global record.
  model::ResetGameState();
  model::InitGameState();
  // Seeding from the fixed game number 417 makes the sample the same on each call. The refusal
  // cases below rely on that, because they edit exact texts such as "Year=4" and "Ships=3".
  platform::RandSeed(platform::SeedOfGame(417));
  // Zone A gets 1, 2 and 0 ships in years 1, 2 and 3, so the sample includes an empty zone. Each
  // StartNextYear moves the year on, which leaves Year at 4.
  for (int y = 1; y <= 3; ++y) {
    model::GameState.ShipsInZoneA[y] = y % 3;
    model::GameState.ShipsInZoneB[y] = 1;
    model::SimulateYear();
    model::StartNextYear();
  }
  // The record and the random state are taken together, after the third year has closed. A
  // continued game needs both, since the later years draw on from this random state. The global
  // record is reset once the copy is made.
  KeptGame k;
  k.game = 417;
  k.state = model::GameState;
  k.rand_state = platform::RandState();
  model::ResetGameState();
  return k;
}

// Taking the arguments by reference keeps arrays as arrays, so sizeof covers all their slots.
// Comparing bytes also makes a NaN equal to itself, which == would not.
template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // bits: -0.0 is not 0.0
}

// The fields are compared one by one because a memcmp of the whole record could also compare
// padding bytes, whose values are unspecified. A field added to GameStateRecord has to be added
// here as well, or its loss in the text would go unnoticed.
bool SameBits(const KeptGame& x, const KeptGame& y) {
  const model::GameStateRecord &a = x.state, &b = y.state;
  return x.game == y.game && x.rand_state == y.rand_state && Same(a.Year, b.Year) &&
         Same(a.SelectedZone, b.SelectedZone) && Same(a.Money, b.Money) &&
         Same(a.ShipPrice, b.ShipPrice) && Same(a.Ships, b.Ships) &&
         Same(a.ShipsBought, b.ShipsBought) && Same(a.ShipsSold, b.ShipsSold) &&
         Same(a.OtherShipsA, b.OtherShipsA) && Same(a.OtherShipsB, b.OtherShipsB) &&
         Same(a.FleetByYear, b.FleetByYear) && Same(a.ShipsInZoneA, b.ShipsInZoneA) &&
         Same(a.ShipsInZoneB, b.ShipsInZoneB) && Same(a.MoneyByYear, b.MoneyByYear) &&
         Same(a.PopulationA, b.PopulationA) && Same(a.PopulationB, b.PopulationB) &&
         Same(a.StartPopulationA, b.StartPopulationA) &&
         Same(a.StartPopulationB, b.StartPopulationB) && Same(a.CatchPerShipA, b.CatchPerShipA) &&
         Same(a.CatchPerShipB, b.CatchPerShipB) && Same(a.RevenueByYear, b.RevenueByYear);
}

// This is 32-bit FNV-1a: xor in a byte, then multiply, wrapping modulo 2^32. The cast to uint8_t
// matters where char is signed: byte 0xEF would otherwise widen to 0xFFFFFFEF and change the upper
// bits of the hash.
uint32_t Fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

// The text with its checksum made right again: what a careless editor or a foreign writer makes.
std::string Resigned(std::string text) {
  // The hash covers everything before the last "check=", including the newline that ends the
  // previous line. The text must contain "check=": with npos, resize would throw
  // std::length_error.
  const size_t at = text.rfind("check=");
  text.resize(at);
  // The line needs 16 bytes: 6 for "check=", 8 hex digits, the newline and the terminating zero.
  char line[32];
  std::snprintf(line, sizeof line, "check=%08x\n", Fnv1a(text));
  return text + line;
}

// Replaces the first match. When the pattern is absent, a marker text comes back instead of the
// unchanged input, so a case whose pattern has gone stale cannot pass as the edit it was meant to
// make.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "(" + from + " not in text)";
  return text.replace(at, from.size(), to);
}

// ---- the figures an earlier version kept: still read, to take those games up ----

TEST(KeptFigures, ReadBackBitForBit) {
  const KeptGame sample = SampleGame();
  std::mt19937_64 rng(7);
  std::vector<KeptGame> games{sample};
  // Random figures within every range, with the awkward reals: subnormal, negative zero, the
  // largest and smallest fractions, integers just below 2^53.
  for (int i = 0; i < 200; ++i) {
    KeptGame k = sample;
    auto real = [&](double lo, double hi) {
      switch (rng() % 6) {
        case 0:
          return lo;
        case 1:
          return hi;
        case 2:
          return std::nextafter(hi, lo);
        default:
          return lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(rng);
      }
    };
    k.rand_state = static_cast<uint32_t>(rng());
    k.state.Money = real(-1e12, 1e12);
    k.state.ShipPrice = real(8000, 16500);
    for (int y = 0; y < model::kYearSlots; ++y) {
      k.state.MoneyByYear[y] = real(-1e12, 1e12);
      k.state.PopulationA[y] = real(0, 3000);
      k.state.PopulationB[y] = real(0, 3500);
      k.state.StartPopulationA[y] = real(0, 3000);
      k.state.CatchPerShipA[y] = real(0, 200);
      k.state.RevenueByYear[y] = real(0, 1e12);
      k.state.FleetByYear[y] = static_cast<int32_t>(rng() % 100001);
    }
    games.push_back(k);
  }
  games[1].state.Money = -0.0;
  games[1].state.PopulationA[2] = 4.9e-324;
  games[1].state.PopulationB[2] = 2.2250738585072009e-308;
  games[1].state.MoneyByYear[3] = 9007199254740991.0 / 1e4;
  games[1].state.MoneyByYear[4] = -999999999999.99994;
  for (const KeptGame& k : games) {
    ASSERT_EQ(model::CheckKeptGame(k), "");
    const std::string text = model::EncodeKeptFigures(k);
    KeptGame back;
    std::string reason;
    ASSERT_TRUE(model::DecodeKeptFigures(text, back, reason)) << reason << "\n" << text;
    EXPECT_TRUE(SameBits(k, back)) << text;
    EXPECT_EQ(model::EncodeKeptFigures(back), text);
  }
  EXPECT_TRUE(std::signbit(games[1].state.Money));
}

TEST(KeptFigures, TheLongestTextInRangeFitsASuspendedLesson) {
  // Beyond any game played: every real spelt as long as a value in its range can be (a tiny
  // normal with every mantissa bit set, negative where the range allows), every count at its
  // largest.
  KeptGame k = SampleGame();
  k.game = 99999;
  k.rand_state = 4294967295u;
  k.state.Year = 15;
  const double tiny = std::nextafter(2 * 2.2250738585072014e-308, 0);  // 0x1.fffffffffffffp-1022
  k.state.Money = -tiny;
  k.state.ShipPrice = tiny;
  k.state.Ships = k.state.ShipsBought = k.state.ShipsSold = model::kMaxKeptShips;
  for (int y = 0; y < model::kYearSlots; ++y) {
    k.state.FleetByYear[y] = k.state.ShipsInZoneA[y] = k.state.ShipsInZoneB[y] =
        model::kMaxKeptShips;
    k.state.MoneyByYear[y] = -tiny;
    k.state.PopulationA[y] = k.state.StartPopulationA[y] = tiny;
    k.state.PopulationB[y] = k.state.StartPopulationB[y] = tiny;
    k.state.CatchPerShipA[y] = k.state.CatchPerShipB[y] = tiny;
    k.state.RevenueByYear[y] = tiny;
  }
  ASSERT_EQ(model::CheckKeptGame(k), "");
  const std::string text = model::EncodeKeptFigures(k);
  std::cout << "longest kept game: " << text.size() << " characters\n";
  EXPECT_LE(text.size(), model::kMaxKeptGameText);
  KeptGame back;
  std::string reason;
  EXPECT_TRUE(model::DecodeKeptFigures(text, back, reason)) << reason;
}

TEST(KeptFigures, RefusesWhatItDidNotWriteWithAReason) {
  const KeptGame sample = SampleGame();
  const std::string good = model::EncodeKeptFigures(sample);
  auto with = [&](void (*change)(KeptGame&)) {
    KeptGame k = sample;
    change(k);
    return model::EncodeKeptFigures(k);
  };
  struct Case {
    const char* what;
    std::string text;
    const char* reason;  // a part of the reason
  };
  const Case cases[] = {
      {"empty", "", "not a kept game"},
      {"a result card", "\xEF\xBB\xBFИгра;Дата\n1;2\n", "not a kept game"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not a kept game"},
      {"another version", Replaced(good, "fishery-kept 1", "fishery-kept 2"), "another version"},
      {"no newline after the magic", "fishery-kept 1", "cut short"},
      {"cut in half", good.substr(0, good.size() / 2), "cut short"},
      {"last newline lost", good.substr(0, good.size() - 1), "cut short"},
      {"checksum line lost", good.substr(0, good.rfind("check=")), "cut short"},
      {"garbage after the checksum", good + "x\n", "cut short"},
      {"a digit changed", Replaced(good, "Ships=3", "Ships=4"), "checksum does not match"},
      {"checksum changed", Replaced(good, "check=", "check=0"), "cut short"},
      {"over-long", good + std::string(5000, '#'), "longer than 4096"},
      {"CRLF lines", Resigned(Replaced(good, "\nrand=", "\r\nrand=")), "game is not an integer"},
      {"CRLF magic", Resigned(Replaced(good, "\ngame=", "\r\ngame=")), "another version"},
      {"a field missing", Resigned(Replaced(good, "SelectedZone=1\n", "")),
       "SelectedZone= expected"},
      {"fields swapped", Resigned(Replaced(good, "game=417\nrand=", "rand=")), "game= expected"},
      {"an unknown field", Resigned(Replaced(good, "check=", "Extra=1\ncheck=")), "unexpected"},
      {"not a number", Resigned(Replaced(good, "Year=4", "Year=four")), "Year is not an integer"},
      {"a leading zero", Resigned(Replaced(good, "Year=4", "Year=04")), "Year is not an integer"},
      {"a short list", Resigned(Replaced(good, "FleetByYear=0 ", "FleetByYear=")),
       "FleetByYear is not a list of 17"},
      {"a long list", Resigned(Replaced(good, "FleetByYear=0 ", "FleetByYear=0 0 ")),
       "FleetByYear is not a list of 17"},
      {"a decimal point", Resigned(Replaced(good, "ShipPrice=15000", "ShipPrice=15000.5")),
       "ShipPrice is not a number"},
      {"an integral hex real", Resigned(Replaced(good, "ShipPrice=15000", "ShipPrice=0x1.d4cp+13")),
       "ShipPrice is not a number"},
      {"an int16 overflow", Resigned(Replaced(good, "Year=4", "Year=70000")),
       "Year is not an integer"},
      {"year 1", with([](KeptGame& k) { k.state.Year = 1; }), "Year 1 is outside 2..15"},
      {"year 16", with([](KeptGame& k) { k.state.Year = 16; }), "Year 16 is outside 2..15"},
      {"game 0", with([](KeptGame& k) { k.game = 0; }), "game 0 is outside 1..99999"},
      {"zone 3", with([](KeptGame& k) { k.state.SelectedZone = 3; }), "SelectedZone 3"},
      {"negative ships", with([](KeptGame& k) { k.state.Ships = -1; }), "Ships -1 is outside"},
      {"a huge fleet", with([](KeptGame& k) { k.state.FleetByYear[2] = 100001; }),
       "FleetByYear[2] 100001 is outside"},
      {"six other ships", with([](KeptGame& k) { k.state.OtherShipsB = 6; }), "OtherShipsB 6"},
      {"infinite money", with([](KeptGame& k) { k.state.Money = INFINITY; }),
       "Money is not a number"},
      {"NaN population", with([](KeptGame& k) { k.state.PopulationA[4] = NAN; }),
       "PopulationA is not a list"},
      {"a stock above capacity", with([](KeptGame& k) { k.state.PopulationB[5] = 3600; }),
       "PopulationB[5] 3600 is outside"},
      {"a catch above 200", with([](KeptGame& k) { k.state.CatchPerShipA[1] = 200.5; }),
       "CatchPerShipA[1] 0x1.91p+7 is outside"},
      {"negative revenue", with([](KeptGame& k) { k.state.RevenueByYear[2] = -1; }),
       "RevenueByYear[2] -1 is outside"},
  };
  for (const Case& c : cases) {
    KeptGame read = sample;
    read.game = 1;
    const KeptGame before = read;
    std::string reason;
    EXPECT_FALSE(model::DecodeKeptFigures(c.text, read, reason)) << c.what;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << c.what;
    EXPECT_TRUE(SameBits(read, before)) << c.what << ": changed on refusal";
  }
}

// An absolute state directory wins. A relative or null one is passed over in favour of
// .local/state under the home directory, and when the home directory is relative too the path
// comes back empty, meaning there is no place to keep a game.
TEST(KeptGameFile, ThePlaceFollowsTheStateDirectoryRules) {
  EXPECT_EQ(app::KeptGamePath("/s", "/h"), "/s/fishery/game.kept");
  EXPECT_EQ(app::KeptGamePath("rel", "/h"), "/h/.local/state/fishery/game.kept");
  EXPECT_EQ(app::KeptGamePath(nullptr, "/h"), "/h/.local/state/fishery/game.kept");
  EXPECT_EQ(app::KeptGamePath("", "rel"), "");
}

// Covers writing and reading the file: missing folders, leftover temporary files, paths that are
// not regular files, and content that is too large.
TEST(KeptGameFile, IsPublishedWholeAndReadCarefully) {
  namespace fs = std::filesystem;
  const std::string dir = testsupport::MakeScratchDir("kept-file");
  // The folders new/sub are not made here, so PublishFile has to create them itself.
  const std::string path = dir + "/new/sub/game.kept";
  const KeptGame sample = SampleGame();
  std::string error;
  ASSERT_TRUE(app::PublishFile(path, model::EncodeKeptGame(sample), error)) << error;
  for (const auto& e : fs::directory_iterator(dir + "/new/sub")) {
    EXPECT_EQ(e.path().filename(), "game.kept") << "a temporary file was left";
  }
  KeptGame read;
  std::string reason;
  EXPECT_EQ(app::ReadKeptGameFile(path, read, reason), app::KeptFile::Read) << reason;
  EXPECT_TRUE(SameBits(read, sample));
  // Opening a FIFO for reading normally blocks until a writer turns up, and /dev/zero never
  // reaches an end. The reader must therefore refuse by file type, or this test would hang instead
  // of failing.
  const std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Links are judged by their target: a dangling one counts as no kept game, while one to a device
  // is refused just as the device is.
  fs::create_symlink(dir + "/none", dir + "/dangling");
  fs::create_symlink("/dev/zero", dir + "/to-zero");
  const struct {
    std::string name;
    app::KeptFile outcome;
    const char* reason;
  } odd[] = {
      {dir + "/none", app::KeptFile::Absent, ""},
      {dir + "/dangling", app::KeptFile::Absent, ""},
      {dir, app::KeptFile::Refused, "not a regular file"},
      {fifo, app::KeptFile::Refused, "not a regular file"},
      {"/dev/zero", app::KeptFile::Refused, "not a regular file"},
      {dir + "/to-zero", app::KeptFile::Refused, "not a regular file"},
  };
  for (const auto& c : odd) {
    // Clearing the reason keeps the text of the previous refusal from satisfying the next
    // comparison.
    reason.clear();
    EXPECT_EQ(app::ReadKeptGameFile(c.name, read, reason), c.outcome) << c.name;
    if (c.outcome == app::KeptFile::Refused) {
      EXPECT_EQ(reason, c.reason) << c.name;
    }
  }
  // The second publish replaces the valid game at the same path. The reason names the size and not
  // the content, although the 100000 letters are no kept game either.
  ASSERT_TRUE(app::PublishFile(path, std::string(100000, 'x'), error));
  EXPECT_EQ(app::ReadKeptGameFile(path, read, reason), app::KeptFile::Refused);
  EXPECT_EQ(reason, "larger than 4 KB");
  // The parent of this path is the FIFO, not a directory, so publishing cannot succeed and must
  // explain why.
  EXPECT_FALSE(app::PublishFile(dir + "/fifo/x", "x", error));
  EXPECT_FALSE(error.empty());
}

// ---- the application layer: what a front end asks of RunGame ----

// Runs `lines` through app::RunGame in this process, in the data directory.
int RunInProcess(const std::vector<std::string>& lines, const app::GameStart& start) {
  // The working directory belongs to the whole process, so it is put back after the run for the
  // tests that follow. model::GameState is left as the run ended it, and callers read their
  // results from there.
  std::error_code ec;
  const std::filesystem::path before = std::filesystem::current_path(ec);
  std::filesystem::current_path(testsupport::DataDir(), ec);
  headless::ScriptHost host(lines);
  host.Prepare();
  const int code = app::RunGame(host, start);
  std::filesystem::current_path(before, ec);
  return code;
}

// Continues a kept game to its end and counts the callbacks, then runs once more with an empty
// GameStart to show that nothing carries over.
TEST(KeptGameRun, RunGameTakesUpTheKeptGameAndItsActionsLastOneRun) {
  const KeptGame kept = SampleGame();  // game 417 at the start of year 4
  ASSERT_EQ(kept.state.Year, 4);
  std::vector<int> closed;  // the year begun at each close
  int finished = 0;
  uint32_t game = 0;
  app::GameStart start;
  start.continued = kept;
  start.game_number = 5;  // not used: the kept game has its own
  // The callbacks hold references to the locals above, so they must not be called after this test
  // returns. The second run below checks that RunGame has let go of them.
  start.on_year_closed = [&] {
    closed.push_back(model::GameState.Year);
    game = platform::GameNumber();
  };
  start.on_game_finished = [&] {
    ++finished;
    EXPECT_EQ(model::GameState.Year, model::LastYear) << "finished before the last year closed";
  };
  // The first key leaves the title. After that each year takes F8 to close it and Esc to leave its
  // window.
  std::vector<std::string> script{"key x"};
  for (int y = 4; y <= model::LastYear; ++y) script.insert(script.end(), {"key F8", "key Esc"});
  script.push_back("key Esc");  // leaves the final page
  EXPECT_EQ(RunInProcess(script, start), 0);
  // Twelve years are played, 4 to 15, but there are eleven entries: closing year 15 starts no new
  // year and reports through on_game_finished instead.
  EXPECT_EQ(closed, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(game, 417u);

  // The next run asks for nothing: a new game, and the earlier run's actions are gone.
  EXPECT_EQ(RunInProcess({"key x", "key F8", "key Esc"}, app::GameStart{}), 0);
  // The second run also closed a year, so an unchanged count shows that the old callback was not
  // called again.
  EXPECT_EQ(closed.size(), 11u);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(model::GameState.Year, 2);
}

// ---- runner level: keep after year k, continue, and the rest of the game as before ----

// The decisions of year y: allocations that change from year to year, a ship bought now and
// then, one sold now and then.
std::vector<std::string> DecisionsOf(int y) {
  // The keys depend on y alone, so a continued game can repeat exactly what the uninterrupted one
  // did. The F5 step comes in years 1, 5, 9 and 13, the F6 step in years 3, 8 and 13, so year 13
  // has both. The script stops right after F8 with a page still open, and the caller adds the Esc,
  // or a dump before it.
  std::vector<std::string> l{"key F4", "key Left"};
  for (int i = 0; i < y % 3; ++i) l.push_back("key Up");
  l.push_back("key Right");
  for (int i = 0; i < (y + 1) % 2; ++i) l.push_back("key Up");
  l.push_back("key Esc");
  if (y % 4 == 1) l.insert(l.end(), {"key F5", "key Up", "key Esc"});
  if (y % 5 == 3) l.insert(l.end(), {"key F6", "key Up", "key Esc"});
  l.push_back("key F8");
  return l;
}

// ---- a company of a shared sea: its years closed by the sea, not by its own model ----

// The game's record written out bit for bit, to compare two of them whole.
std::string Bits(const model::GameStateRecord& g) {
  return model::EncodeKeptFigures(KeptGame{417, g, 0});
}

// A one-company sea behind the closer of the years, as the page's sea mode sets it up: the game
// starts from the sea's figures and every close puts the sea's figures back.
struct OneCompanySea {
  // The sea has the same number, 417, as the single game it is compared with.
  model::Sea sea = *model::NewSea(417, 1);
  app::SeaCompanyGame company;
  int closes = 0;

  // The company's figures enter RunGame as a continued game, so the run needs no separate way in
  // for a sea. Start comes before the run, because the year closer then asks this same company
  // object for its decision.
  app::GameStart Start() {
    app::GameStart start;
    start.continued = company.Start(417, *model::SeaCompanyView(sea, 0));
    return start;
  }
  void TakeFigures() { company.Take(*model::SeaCompanyView(sea, 0)); }
};

// Plays the same keys twice, once with the game's own model closing the years and once with a sea
// closing them, and expects the final records to match bit for bit.
TEST(SeaCompanyRun, OneCompanyPlayedThroughTheWindowsIsTheSingleGame) {
  std::vector<std::string> script{"key x"};
  for (int y = 1; y <= model::LastYear; ++y) {
    for (const std::string& l : DecisionsOf(y)) script.push_back(l);
    script.push_back("key Esc");  // the year's window, then the final page
  }
  app::GameStart single;
  single.game_number = 417;
  ASSERT_EQ(RunInProcess(script, single), 0);
  // Saved as text now because the second run overwrites the global record.
  const std::string expected = Bits(model::GameState);
  ASSERT_EQ(model::GameState.Year, model::LastYear);

  OneCompanySea s;
  app::GameStart start = s.Start();
  // The order matters: the decision is read while the played year is still in place, then the sea
  // closes, and then its new figures are taken. Returning false tells RunGame that no year
  // follows. The checks use EXPECT because ASSERT returns without a value, which a lambda
  // returning bool does not allow.
  start.close_year = [&s] {
    ++s.closes;
    const model::SeaDecision d = s.company.Decision();
    EXPECT_TRUE(model::DecideSeaYear(s.sea, 0, d).accepted()) << "year " << s.sea.year;
    EXPECT_TRUE(model::CloseSeaYear(s.sea));
    s.TakeFigures();
    return !s.sea.finished;
  };
  ASSERT_EQ(RunInProcess(script, start), 0);
  EXPECT_EQ(s.closes, model::LastYear);
  EXPECT_TRUE(s.sea.finished);
  EXPECT_EQ(Bits(model::GameState), expected);
}

// Here the sea runs to its end during the company's first close, with no decision sent, so the
// game must jump from year 1 to the final page.
TEST(SeaCompanyRun, ASeaFinishedWhileTheCompanyLaggedShowsTheFinalPage) {
  OneCompanySea s;
  app::GameStart start = s.Start();
  int finished = 0;
  start.on_game_finished = [&finished] { ++finished; };
  start.close_year = [&s] {
    ++s.closes;
    while (!s.sea.finished) model::CloseSeaYear(s.sea);  // the teacher closed every year
    // The figures are taken once, after the last close, so the company goes straight to the final
    // state and the years between are not shown one at a time.
    s.TakeFigures();
    return false;
  };
  // Year 1's window, then the final page, which Esc leaves.
  ASSERT_EQ(RunInProcess({"key x", "key F8", "key Esc"}, start), 0);
  // One close was asked for although the sea closed all its years, so RunGame must take the false
  // return as the end and not count the years itself.
  EXPECT_EQ(s.closes, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(model::GameState.Year, model::LastYear);
  EXPECT_EQ(Bits(model::GameState), Bits(*model::SeaCompanyView(s.sea, 0)));
}

// The figures in the order the page hands them over (the server's fields by name, in order).
std::vector<double> NumbersOf(const model::GameStateRecord& g) {
  // Nine single figures come first, followed by eleven yearly lists of 16, which makes 9 + 11 * 16
  // = 185 numbers. Year y of list f, counted from 0, sits at 9 + 16 * f + (y - 1).
  std::vector<double> v{static_cast<double>(g.Year),
                        static_cast<double>(g.SelectedZone),
                        g.Money,
                        g.ShipPrice,
                        static_cast<double>(g.Ships),
                        static_cast<double>(g.ShipsBought),
                        static_cast<double>(g.ShipsSold),
                        static_cast<double>(g.OtherShipsA),
                        static_cast<double>(g.OtherShipsB)};
  // A generic lambda is used because the lists hold different element types. Slot 0 is left out,
  // yet the caller's Bits comparison covers it, so the reader has to fill it with the value the
  // sea's record holds.
  auto years = [&v](const auto& field) {
    for (int y = 1; y < model::kYearSlots; ++y) v.push_back(static_cast<double>(field[y]));
  };
  years(g.FleetByYear);
  years(g.ShipsInZoneA);
  years(g.ShipsInZoneB);
  years(g.MoneyByYear);
  years(g.PopulationA);
  years(g.PopulationB);
  years(g.StartPopulationA);
  years(g.StartPopulationB);
  years(g.CatchPerShipA);
  years(g.CatchPerShipB);
  years(g.RevenueByYear);
  return v;
}

// Turns records into plain numbers and back, then spoils one number at a time and expects a
// refusal that names the field.
TEST(SeaCompanyRun, TheSeasFiguresAreReadWholeOrRefused) {
  // Company 0 alone decides before the close. The record used below is that of company 1, which
  // sent nothing, so the figures of an undecided company are covered too.
  model::Sea sea = *model::NewSea(417, 2);
  ASSERT_TRUE(model::DecideSeaYear(sea, 0, {1, 1, 0, 0}).accepted());
  ASSERT_TRUE(model::CloseSeaYear(sea));
  const model::GameStateRecord year2 = *model::SeaCompanyView(sea, 1);
  std::string reason;
  for (const model::GameStateRecord& g : {*model::SeaCompanyView(*model::NewSea(9, 1), 0), year2}) {
    const std::vector<double> v = NumbersOf(g);
    ASSERT_EQ(v.size(), app::kSeaFigureCount);
    const auto read = app::SeaFiguresOfNumbers(v.data(), v.size(), reason);
    ASSERT_TRUE(read) << reason;
    EXPECT_EQ(Bits(*read), Bits(g));
  }
  struct Bad {
    size_t at;
    double value;
    const char* reason;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The offsets follow the layout of NumbersOf: 9 + 3 is FleetByYear in year 4, 9 + 16 + 1 is
  // ShipsInZoneA in year 2, and 9 + 4 * 16 is PopulationA in year 1. The value 1e300 has no
  // fraction but fits no integer type, so it must be caught before any conversion, which would be
  // undefined.
  const Bad bad[] = {
      {0, 0, "Year out of range"},
      {0, 16, "Year out of range"},
      {0, 2.5, "Year is not a whole"},
      {0, 1e300, "Year is not a whole"},
      {2, nan, "Money is not a finite"},
      {4, -1, "Ships"},
      {4, 1e6, "Ships"},
      {7, 6, "OtherShipsA"},
      {9 + 3, -2, "FleetByYear"},
      {9 + 16 + 1, 0.5, "ShipsInZoneA is not a whole"},
      {9 + 4 * 16, 1e9, "PopulationA"},
  };
  for (const Bad& b : bad) {
    // Each case starts from a fresh valid list, so the one spoilt number is the sole cause of the
    // refusal.
    std::vector<double> v = NumbersOf(year2);
    v[b.at] = b.value;
    reason.clear();
    EXPECT_FALSE(app::SeaFiguresOfNumbers(v.data(), v.size(), reason)) << b.at;
    EXPECT_NE(reason.find(b.reason), std::string::npos) << b.at << ": " << reason;
  }
  const std::vector<double> v = NumbersOf(year2);
  // One number too few must be refused as a whole, and a null pointer must be refused even when
  // the count is right.
  EXPECT_FALSE(app::SeaFiguresOfNumbers(v.data(), v.size() - 1, reason));
  EXPECT_FALSE(app::SeaFiguresOfNumbers(nullptr, v.size(), reason));
}

TEST(SeaCompanyRun, ACompanyBackMidYearSendsAgainTheDecisionItHadMade) {
  model::Sea sea = *model::NewSea(417, 1);
  ASSERT_TRUE(model::DecideSeaYear(sea, 0, {1, 0, 0, 0}).accepted());
  ASSERT_TRUE(model::CloseSeaYear(sea));  // year 2: 3 ships and the money of one year's catch
  // The values are ships_a, ships_b, bought and sold. One ship bought and one sold leave the fleet
  // unchanged, so the fleet size alone could not bring these two counts back.
  const model::SeaDecision made{2, 1, 1, 1};
  ASSERT_TRUE(model::DecideSeaYear(sea, 0, made).accepted());
  // The page reloads: its year comes back with the decision played on it.
  app::SeaCompanyGame company;
  // The new company object has seen none of the play, so the decision has to come from the sea's
  // view. The record goes into the global because Decision works on the game in progress there.
  model::GameState = company.Start(417, *model::SeaCompanyView(sea, 0)).state;
  const model::SeaDecision again = company.Decision();
  EXPECT_EQ(again.ships_a, made.ships_a);
  EXPECT_EQ(again.ships_b, made.ships_b);
  EXPECT_EQ(again.bought, made.bought);
  EXPECT_EQ(again.sold, made.sold);
}

// Years from..15 played; shots of the main screen after each closed year, a dump on the final
// page; the card is written by the runner.
std::vector<std::string> Years(int from, const std::string& out) {
  // Shots are named after the year that has just begun, so closing year 1 gives main2.png and the
  // last is main15.png. In year 15 the dump goes before Esc, while the page is still open, and no
  // main screen follows to be shot.
  std::vector<std::string> lines;
  for (int y = from; y <= 15; ++y) {
    for (const std::string& l : DecisionsOf(y)) lines.push_back(l);
    if (y == 15) lines.push_back("dump " + out + "/final.json");
    lines.push_back("key Esc");
    if (y < 15) lines.push_back("shot " + out + "/main" + std::to_string(y + 1) + ".png");
  }
  return lines;
}

struct Card {
  std::string csv, png, dump;  // dump: GameState on the final page
};

Card CardIn(const std::string& cards, const std::string& out) {
  Card c;
  // A .csv file goes to csv and anything else to png, so the folder must hold nothing but the
  // card's files. The size test keeps the subtraction from wrapping on a short path.
  for (const auto& e : std::filesystem::directory_iterator(cards)) {
    const std::string p = e.path().string();
    testsupport::ReadFileBytes(p, p.size() > 4 && p.substr(p.size() - 4) == ".csv" ? c.csv : c.png);
  }
  // The figures on the final page; the virtual clock of the input record differs with the run.
  std::string dump;
  testsupport::ReadFileBytes(out + "/final.json", dump);
  // With exceptions turned off, a missing or broken dump parses to a discarded value. It is not an
  // object, so c.dump stays empty and the comparison fails instead of the test program stopping.
  const nlohmann::json j = nlohmann::json::parse(dump, nullptr, false);
  if (j.is_object() && j.contains("GameState")) c.dump = j["GameState"].dump(1);
  return c;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

// Plays one whole game as the reference, then for each year 1 to 14 stops a second game there,
// continues it in a new process and compares the results. Fourteen is the last stop, because
// closing year 15 finishes the game and leaves nothing kept.
TEST(KeptGameRunner, AGameContinuedAfterAnyYearEndsWithTheSameCard) {
  const std::string dir = testsupport::MakeScratchDir("kept-runner");
  const std::string whole = dir + "/whole", whole_cards = dir + "/whole-cards";
  std::filesystem::create_directories(whole_cards);
  std::filesystem::create_directories(whole);
  std::vector<std::string> script{"game 417", "keep " + whole + "/game.kept", "key x"};
  for (const std::string& l : Years(1, whole)) script.push_back(l);
  const testsupport::RunResult w = testsupport::RunScript(script, "", whole_cards);
  ASSERT_EQ(w.exit_code, 0) << w.out << w.err;
  const Card expected = CardIn(whole_cards, whole);
  ASSERT_FALSE(expected.csv.empty());
  ASSERT_FALSE(expected.dump.empty());
  EXPECT_FALSE(Exists(whole + "/game.kept")) << "a finished game was kept";

  std::cout << "closed year | kept year | card csv | card png | final dump | main screen\n";
  for (int k = 1; k <= 14; ++k) {
    const std::string tag = dir + "/k" + std::to_string(k);
    const std::string cards = tag + "-cards", kept = tag + ".kept";
    std::filesystem::create_directories(cards);
    std::filesystem::create_directories(tag);
    // Up to the end of year k, then the program is gone (the script ends).
    std::vector<std::string> first{"game 417", "key x", "keep " + kept};
    for (int y = 1; y <= k; ++y) {
      for (const std::string& l : DecisionsOf(y)) first.push_back(l);
      first.push_back("key Esc");
    }
    const testsupport::RunResult a = testsupport::RunScript(first);
    ASSERT_EQ(a.exit_code, 0) << a.out << a.err;
    KeptGame read;
    std::string reason;
    ASSERT_EQ(app::ReadKeptGameFile(kept, read, reason), app::KeptFile::Read) << reason;

    // The continued game: the title, its main screen, then the same remaining decisions.
    std::vector<std::string> second{"continue " + kept, "key x",
                                    "shot " + tag + "/main" + std::to_string(k + 1) + ".png"};
    for (const std::string& l : Years(k + 1, tag)) second.push_back(l);
    const testsupport::RunResult b = testsupport::RunScript(second, "", cards);
    ASSERT_EQ(b.exit_code, 0) << b.out << b.err;
    const Card got = CardIn(cards, tag);
    const std::string shot = "/main" + std::to_string(k + 1) + ".png";
    // Two images that both failed to load could compare equal, so the width of 640 is checked to
    // show that a real screen was read.
    const bool same_screen =
        testsupport::ReadPng(tag + shot) == testsupport::ReadPng(whole + shot) &&
        testsupport::ReadPng(tag + shot).width == 640;
    std::cout << "         " << (k < 10 ? " " : "") << k << " |        "
              << (read.state.Year < 10 ? " " : "") << read.state.Year << " | "
              << (got.csv == expected.csv ? "same    " : "DIFFERS ") << " | "
              << (got.png == expected.png ? "same    " : "DIFFERS ") << " | "
              << (got.dump == expected.dump ? "same      " : "DIFFERS   ") << " | "
              << (same_screen ? "same" : "DIFFERS") << "\n";
    // Closing year k begins the next one, so a game stopped after year 3 is kept with Year 4.
    EXPECT_EQ(read.state.Year, k + 1);
    EXPECT_EQ(got.csv, expected.csv) << "continued after year " << k;
    EXPECT_EQ(got.png, expected.png) << "continued after year " << k;
    EXPECT_EQ(got.dump, expected.dump) << "continued after year " << k;
    EXPECT_TRUE(same_screen) << "main screen of year " << k + 1;
  }
}

// Checks how the script runner reports faulty keep and continue lines, and then where a relative
// keep path ends up.
TEST(KeptGameRunner, KeepAndContinueLinesAreCheckedAndAFileRefusedStopsWithCodeTwo) {
  const std::string dir = testsupport::MakeScratchDir("kept-lines");
  struct Case {
    std::vector<std::string> lines;
    const char* err;
  };
  std::string error;
  // The first line is a valid heading, so the file is recognised as a kept game and refused for
  // what follows it.
  ASSERT_TRUE(app::PublishFile(dir + "/damaged.kept", "fishery-kept 1\ngame=1\n", error));
  const Case cases[] = {
      {{"continue " + dir + "/damaged.kept", "key x"}, "fishery-script: line 1: cannot continue "},
      {{"# a comment", "continue " + dir + "/none.kept"},
       "fishery-script: line 2: cannot continue "},
      {{"continue " + dir}, "not a regular file"},
      {{"key x", "continue " + dir + "/none.kept"}, "line 2: allowed only before the first event"},
      {{"continue"}, "line 1: missing argument (continue FILE)"},
      {{"keep"}, "line 1: missing argument (keep FILE)"},
  };
  for (const Case& c : cases) {
    const testsupport::RunResult r = testsupport::RunScript(c.lines);
    EXPECT_EQ(r.exit_code, 2) << c.lines[0];
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // The first newline must be the last character, so the whole error is a single line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  // A keep before the settings is no event; a relative file is the runner's own directory's.
  const testsupport::RunResult r = testsupport::RunProgram(
      {"/bin/sh", "-c",
       "cd '" + dir +
           "' && printf 'keep rel.kept\\ngame 5\\nkey x\\nkey F8\\nkey Esc\\n' > s && '" +
           testsupport::BinaryDir() + "/fishery-script' s '" + testsupport::DataDir() + "'"},
      dir);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  KeptGame read;
  std::string reason;
  ASSERT_EQ(app::ReadKeptGameFile(dir + "/rel.kept", read, reason), app::KeptFile::Read) << reason;
  // The script sets game 5 after its keep line, so this number shows that the setting was still
  // accepted there. Year 2 follows from the one year the script closes.
  EXPECT_EQ(read.game, 5u);
  EXPECT_EQ(read.state.Year, 2);
}

// ---- the decisions: what an editor of the text can change ----

using model::YearDecision;

// The game played through the windows with `years` (sales, then purchases, then the zones each
// year), `zone` chosen at the start of the next: its figures and draws, bit for bit.
std::string PlayedBits(uint32_t game, const std::vector<YearDecision>& years, int zone) {
  std::vector<std::string> script{"key x"};
  auto press = [&](const char* window, const std::vector<std::pair<const char*, int>>& keys) {
    script.push_back(std::string("key ") + window);
    for (const auto& [key, times] : keys) {
      if (times < 0) script.push_back(std::string("key ") + key);
      for (int i = 0; i < times; ++i) script.push_back(std::string("key ") + key);
    }
    script.push_back("key Esc");
  };
  for (const YearDecision& d : years) {
    if (d.sold > 0) press("F6", {{"Up", d.sold}});
    if (d.bought > 0) press("F5", {{"Up", d.bought}});
    press("F4", {{"Left", -1}, {"Up", d.zone_a}, {"Right", -1}, {"Up", d.zone_b}});
    script.insert(script.end(), {"key F8", "key Esc"});
  }
  press("F4", {{zone == 1 ? "Left" : "Right", -1}});
  app::GameStart start;
  start.game_number = game;
  EXPECT_EQ(RunInProcess(script, start), 0);
  return Bits(model::GameState) + std::to_string(platform::RandState());
}

std::string KeptBits(const KeptGame& k) {
  return Bits(k.state) + std::to_string(k.rand_state);
}

const std::vector<YearDecision> kThreeYears = {{0, 0, 1, 1}, {1, 0, 2, 2}, {0, 1, 1, 2}};

KeptGame ThreeYearsKept() {
  KeptGame k;
  std::string reason;
  EXPECT_TRUE(model::ReplayDecisions(417, kThreeYears, 1, k, reason)) << reason;
  k.name = "Иванов Пётр, 7Б";
  return k;
}

TEST(KeptGameText, ReadsBackAndTheLongestFitsASuspendedLesson) {
  const KeptGame k = ThreeYearsKept();
  const std::string text = model::EncodeKeptGame(k);
  EXPECT_EQ(text.substr(0, text.rfind("check=")),
            "fishery-kept 2\ngame=417\nname=Иванов Пётр, 7Б\nzone=1\nearlier=0\n"
            "year1=0 0 1 1\nyear2=1 0 2 2\nyear3=0 1 1 2\n");
  KeptGame back;
  std::string reason;
  ASSERT_TRUE(model::DecodeKeptGame(text, back, reason)) << reason;
  EXPECT_TRUE(SameBits(back, k));
  EXPECT_EQ(back.name, k.name);
  EXPECT_EQ(KeptBits(back), PlayedBits(417, kThreeYears, 1)) << "not the game the windows play";

  // Fourteen closed years of the largest fleets and the longest name, four bytes a character.
  KeptGame big = SampleGame();
  big.game = 99999;
  big.state.Year = model::LastYear;
  for (int y = 0; y < model::kYearSlots; ++y) {
    big.state.FleetByYear[y] = big.state.ShipsInZoneA[y] = big.state.ShipsInZoneB[y] =
        model::kMaxKeptShips;
    big.state.MoneyByYear[y] = -1e12 * (y % 2);
  }
  for (size_t i = 0; i < model::kMaxPlayerNameChars; ++i) big.name += "\xF0\x9F\x90\x9F";
  big.from_figures = true;
  const std::string longest = model::EncodeKeptGame(big);
  std::cout << "longest kept game: " << longest.size() << " characters\n";
  EXPECT_LE(longest.size(), model::kMaxKeptGameText);
  EXPECT_NE(longest.find("\nyear14="), std::string::npos);
}

TEST(KeptGameText, AnEditChangesNothingThePupilDidNotPlay) {
  const KeptGame kept = ThreeYearsKept();
  const std::string good = model::EncodeKeptGame(kept);
  std::vector<YearDecision> more = kThreeYears, fewer = kThreeYears, other = kThreeYears;
  more.push_back({0, 0, 0, 1});
  fewer.pop_back();
  other[1].zone_b = 1;
  struct Case {
    const char* what;
    std::string text;
    const char* refused;  // a part of the reason; nullptr: read, as the play below gives it
    uint32_t game = 417;
    std::vector<YearDecision> years = kThreeYears;
    int zone = 1;
    const char* name = "Иванов Пётр, 7Б";
    bool earlier = false;
  };
  auto edit = [&](const std::string& from, const std::string& to) {
    return Resigned(Replaced(good, from, to));
  };
  const Case cases[] = {
      {"as written", good, nullptr},
      {"another game", edit("game=417", "game=418"), nullptr, 418},
      {"another name", edit("name=Иванов", "name=Петров"), nullptr, 417, kThreeYears, 1,
       "Петров Пётр, 7Б"},
      {"no name", edit("name=Иванов Пётр, 7Б", "name="), nullptr, 417, kThreeYears, 1, ""},
      {"the other zone", edit("zone=1", "zone=2"), nullptr, 417, kThreeYears, 2},
      {"marked as of figures", edit("earlier=0", "earlier=1"), nullptr, 417, kThreeYears, 1,
       "Иванов Пётр, 7Б", true},
      {"a ship fewer in zone B", edit("year2=1 0 2 2", "year2=1 0 2 1"), nullptr, 417, other},
      {"a year more", edit("check=", "year4=0 0 0 1\ncheck="), nullptr, 417, more},
      {"a year less", edit("year3=0 1 1 2\n", ""), nullptr, 417, fewer},
      {"ships bought without money", edit("year1=0 0 1 1", "year1=5 0 1 1"),
       "year 1: ships bought"},
      {"a million ships", edit("year1=0 0 1 1", "year1=100000 0 1 1"), "year 1: ships bought"},
      {"more sold than owned", edit("year3=0 1", "year3=0 9"), "year 3: more ships sold"},
      {"more sent out than owned", edit("year2=1 0 2 2", "year2=1 0 3 2"),
       "year 2: more ships sent"},
      {"a negative count", edit("year2=1 0", "year2=-1 0"), "year2 -1 is outside"},
      {"a count too large", edit("year2=1 0", "year2=100001 0"), "year2 100001 is outside"},
      {"a year left out", edit("year2=1 0 2 2\n", ""), "year2= expected"},
      {"years swapped", edit("year1=", "year0="), "year1= expected"},
      {"three numbers", edit("year2=1 0 2 2", "year2=1 0 2"), "not four integers"},
      {"a fifteenth closed year",
       edit("check=", "year4=0 0 0 0\nyear5=0 0 0 0\nyear6=0 0 0 0\nyear7=0 0 0 0\n"
                      "year8=0 0 0 0\nyear9=0 0 0 0\nyear10=0 0 0 0\nyear11=0 0 0 0\n"
                      "year12=0 0 0 0\nyear13=0 0 0 0\nyear14=0 0 0 0\nyear15=0 0 0 0\ncheck="),
       "line 20: unexpected"},
      {"no year", edit("year1=0 0 1 1\nyear2=1 0 2 2\nyear3=0 1 1 2\n", ""), "no closed year"},
      {"figures added", edit("check=", "Money=900000\ncheck="), "year4= expected"},
      {"game 0", edit("game=417", "game=0"), "game 0 is outside 1..99999"},
      {"zone 3", edit("zone=1", "zone=3"), "zone 3 is outside"},
      {"a name with a line end", edit("name=Иванов", "name=a\rb Иванов"), "name is not a name"},
      {"a name with spaces around", edit("name=Иванов", "name= Иванов"), "name is not a name"},
      {"not signed again", Replaced(good, "year1=0 0 1 1", "year1=0 0 1 0"), "checksum"},
      {"cut short", good.substr(0, good.size() - 5), "cut short"},
  };
  for (const Case& c : cases) {
    KeptGame read;
    read.game = 1;
    std::string reason;
    const bool ok = model::DecodeKeptGame(c.text, read, reason);
    if (c.refused != nullptr) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_NE(reason.find(c.refused), std::string::npos) << c.what << ": " << reason;
      EXPECT_EQ(reason.find('\n'), std::string::npos) << c.what;
      EXPECT_EQ(read.game, 1u) << c.what << ": changed on refusal";
      continue;
    }
    ASSERT_TRUE(ok) << c.what << ": " << reason;
    EXPECT_EQ(read.game, c.game) << c.what;
    EXPECT_EQ(read.name, c.name) << c.what;
    EXPECT_EQ(read.from_figures, c.earlier) << c.what;
    EXPECT_EQ(KeptBits(read), PlayedBits(c.game, c.years, c.zone)) << c.what;
    EXPECT_EQ(model::EncodeKeptGame(read), c.text) << c.what;
  }
}

TEST(KeptGameText, AnEarlierVersionsFiguresGiveOnlyTheirPlay) {
  const KeptGame honest = ThreeYearsKept();
  const std::string figures = model::EncodeKeptFigures(honest);
  const std::string played = PlayedBits(417, kThreeYears, 1);
  auto edit = [&](const std::string& from, const std::string& to) {
    return Resigned(Replaced(figures, from, to));
  };
  struct Case {
    const char* what;
    std::string text;
    const char* refused;  // nullptr: read as the honest play
  };
  const Case cases[] = {
      {"as written", figures, nullptr},
      {"money of the running year", edit("\nMoney=", "\nMoney=900000\nX="), nullptr},
      {"the generator's state", edit("\nrand=", "\nrand=1\nX="), nullptr},
      {"other companies' ships", edit("\nOtherShipsA=", "\nOtherShipsA=0\nX="), nullptr},
      {"a stock", edit("\nPopulationA=", "\nPopulationA=0 3000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nX="),
       nullptr},
      {"a ship more in the fleet", edit("FleetByYear=0 3 4 3", "FleetByYear=0 3 5 3"),
       "no play of the game"},
      {"year 1", edit("\nYear=4", "\nYear=1"), "Year 1 is outside"},
  };
  for (const Case& c : cases) {
    // Each edit above replaces a field's line with its forged value and drops the old line.
    std::string text = c.text;
    if (const size_t x = text.find("\nX="); x != std::string::npos) {
      text.erase(x, text.find('\n', x + 1) - x);
      text = Resigned(text);
    }
    KeptGame read;
    std::string reason;
    const bool ok = model::DecodeKeptGame(text, read, reason);
    if (c.refused != nullptr) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_NE(reason.find(c.refused), std::string::npos) << c.what << ": " << reason;
      continue;
    }
    ASSERT_TRUE(ok) << c.what << ": " << reason << "\n" << text;
    EXPECT_TRUE(read.from_figures) << c.what;
    EXPECT_EQ(read.name, "") << c.what;
    EXPECT_EQ(KeptBits(read), played) << c.what;
    // Kept again, it is a text of decisions that still says where it came from.
    EXPECT_NE(model::EncodeKeptGame(read).find("\nearlier=1\nyear1=0 0 1 1\n"), std::string::npos);
  }
}

// ---- runner level: the name, the earlier version's mark, the files ----

std::string CardCsvIn(const std::string& cards) {
  Card c = CardIn(cards, cards);
  return c.csv;
}

TEST(KeptGameRunner, TheNameAndTheEarlierVersionsMarkStayWithTheGame) {
  const std::string dir = testsupport::MakeScratchDir("kept-name");
  const std::string kept = dir + "/game.kept";
  std::vector<std::string> first{"game 417", "name Иванов Пётр", "keep " + kept, "key x"};
  for (const std::string& l : DecisionsOf(1)) first.push_back(l);
  ASSERT_EQ(testsupport::RunScript(first).exit_code, 0);
  std::string text;
  ASSERT_TRUE(testsupport::ReadFileBytes(kept, text));
  EXPECT_NE(text.find("\nname=Иванов Пётр\n"), std::string::npos) << text;
  std::string figures;  // the same game as an earlier version kept it
  {
    KeptGame read;
    std::string reason;
    ASSERT_EQ(app::ReadKeptGameFile(kept, read, reason), app::KeptFile::Read) << reason;
    std::string error;
    ASSERT_TRUE(app::PublishFile(dir + "/old.kept", model::EncodeKeptFigures(read), error));
  }
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* name;  // the card's name row, nullptr: none
    bool marked;
  };
  const Case cases[] = {
      {"continued without a name", {"continue " + kept}, "Имя,\"Иванов Пётр\"", false},
      {"continued under another name", {"continue " + kept, "name Петров"}, "Имя,\"Иванов Пётр\"",
       false},
      {"an earlier version's, named now", {"continue " + dir + "/old.kept", "name Петров"},
       "Имя,\"Петров\"", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string cards = dir + "/cards" + std::to_string(++n);
    std::filesystem::create_directories(cards);
    std::vector<std::string> lines = c.lines;
    lines.push_back("key x");
    for (const std::string& l : Years(2, cards)) lines.push_back(l);
    const testsupport::RunResult r = testsupport::RunScript(lines, "", cards);
    ASSERT_EQ(r.exit_code, 0) << c.what << r.err;
    const std::string csv = CardCsvIn(cards);
    EXPECT_NE(csv.find(std::string("\r\n") + c.name + "\r\n"), std::string::npos) << c.what << csv;
    EXPECT_EQ(csv.find("Примечание,продолжена из сохранения прежней версии\r\n") !=
                  std::string::npos,
              c.marked)
        << c.what;
  }
}

TEST(KeptGameRunner, KeepDumpAndShotNeverGoThroughALinkOrOverWhatIsNoFile) {
  namespace fs = std::filesystem;
  const std::string dir = testsupport::MakeScratchDir("kept-targets");
  const std::string fifo = dir + "/fifo", target = dir + "/target";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  ASSERT_TRUE(app::PublishFile(target, "mine\n", error));
  fs::create_symlink(target, dir + "/link");
  fs::create_symlink(dir + "/none", dir + "/dangling");
  // A temporary of a writer long gone, and one of a writer alive (this test).
  const std::string stale = dir + "/.game.kept.999999999-1-1.tmp";
  const std::string live = dir + "/.game.kept." + std::to_string(::getpid()) + "-1-1.tmp";
  ASSERT_TRUE(app::PublishFile(stale, "x", error) && app::PublishFile(live, "x", error));
  for (const char* verb : {"keep", "dump", "shot"}) {
    for (const std::string& name : {fifo, dir + "/link", dir + "/dangling", dir, std::string("/dev/null")}) {
      const bool setting = std::string(verb) == "keep";
      const std::vector<std::string> lines =
          setting ? std::vector<std::string>{std::string(verb) + " " + name, "key x"}
                  : std::vector<std::string>{"key x", std::string(verb) + " " + name};
      const testsupport::RunResult r = testsupport::RunScript(lines);
      EXPECT_NE(r.exit_code, 0) << verb << " " << name;
      EXPECT_NE(r.err.find(": cannot write " + name), std::string::npos)
          << verb << " " << name << ": " << r.err;
    }
  }
  std::string mine;
  ASSERT_TRUE(testsupport::ReadFileBytes(target, mine));
  EXPECT_EQ(mine, "mine\n") << "written through the link";
  struct stat st {};
  EXPECT_TRUE(::lstat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
  EXPECT_TRUE(::lstat((dir + "/link").c_str(), &st) == 0 && S_ISLNK(st.st_mode));

  // A keep that names a place: the stale temporary goes, the live one stays.
  const testsupport::RunResult ok =
      testsupport::RunScript({"keep " + dir + "/game.kept", "key x", "key F8", "key Esc"});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_FALSE(Exists(stale));
  EXPECT_TRUE(Exists(live));
  EXPECT_TRUE(Exists(dir + "/game.kept"));
}

TEST(KeptGameRunner, AYearThatCannotBeKeptSaysSoOnTheLineAndTheRunFails) {
  const std::string dir = testsupport::MakeScratchDir("kept-fails");
  // No directory can be made there, not even by root.
  const testsupport::RunResult r = testsupport::RunScript(
      {"keep /proc/self/no-such/game.kept", "key x", "key F8", "dump " + dir + "/d.json"});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.err.find("fishery-script: cannot write /proc/self/no-such/game.kept: "),
            std::string::npos)
      << r.err;
  std::string dump;
  ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/d.json", dump));
  const nlohmann::json j = nlohmann::json::parse(dump, nullptr, false);
  ASSERT_TRUE(j.is_object() && j.contains("Notice")) << dump;
  EXPECT_EQ(j["Notice"].get<std::string>().rfind("Игра не сохранена: ", 0), 0u) << dump;
}

TEST(KeptGameFile, OneWindowPerKeptGame) {
  const std::string dir = testsupport::MakeScratchDir("kept-lock");
  const std::string path = dir + "/sub/game.kept";
  {
    const app::KeptGameLock first(path);
    EXPECT_FALSE(first.taken());
    const app::KeptGameLock second(path);
    EXPECT_TRUE(second.taken());
  }
  const app::KeptGameLock again(path);
  EXPECT_FALSE(again.taken()) << "the lock outlived its holder";
}

}  // namespace
namespace {

// The text keeps how many ships a year bought and sold, not in which order: the play again
// sells first. A pupil who bought first and sold after must still get the very same figures.
TEST(KeptGameText, AYearOfPurchasesThenSalesPlaysAgainToTheBit) {
  for (uint32_t game = 1; game <= 40; ++game) {
    std::vector<std::string> script{"key x"};
    std::vector<YearDecision> years;
    for (int y = 1; y <= 12; ++y) {
      const bool mixed = y >= 2 && (y + static_cast<int>(game)) % 3 != 0;
      if (mixed) {
        script.insert(script.end(),
                      {"key F5", "key Up", "key Esc", "key F6", "key Up", "key Esc"});
      }
      script.insert(script.end(), {"key F4", "key Left", "key Up", "key Right", "key Up",
                                   "key Esc", "key F8", "key Esc"});
      years.push_back({mixed ? 1 : 0, mixed ? 1 : 0, 1, 1});
    }
    app::GameStart start;
    start.game_number = game;
    ASSERT_EQ(RunInProcess(script, start), 0);
    const std::string played = Bits(model::GameState) + std::to_string(platform::RandState());
    KeptGame k;
    std::string reason;
    ASSERT_TRUE(model::ReplayDecisions(game, years, 2, k, reason)) << reason;
    EXPECT_EQ(KeptBits(k), played) << "game " << game;
  }
}

}  // namespace
