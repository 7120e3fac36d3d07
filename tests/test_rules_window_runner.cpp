// The help window played through the runner with small test texts in place of the rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "implode_encoder.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// A data directory whose Thelp.cmp holds the given text (code page 866 bytes, CR LF lines).
std::string DataWithText(const std::string& text) {
  const std::string dir = testsupport::MakeScratchDir("rules");
  for (const auto& e : fs::directory_iterator(testsupport::DataDir())) {
    fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
  }
  std::string stream;
  EXPECT_TRUE(makedata::Implode(text, resources::implode::LiteralMode::Ascii, 4096, stream));
  std::string file;
  file += static_cast<char>(text.size() & 0xFF);
  file += static_cast<char>(text.size() >> 8);
  file += std::string(2, '\0');
  file += stream;
  std::ofstream(fs::path(dir) / "Thelp.cmp", std::ios::binary | std::ios::trunc) << file;
  return dir;
}

std::string Lines(int count, int width) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    while (static_cast<int>(line.size()) < width) line += static_cast<char>('a' + line.size() % 26);
    text += line + "\r\n";
  }
  return text;
}

// Plays F1 then the keys, dumping after each; returns window 1's entry of every dump.
std::vector<nlohmann::json> Play(const std::string& dir, const std::vector<std::string>& keys) {
  const std::string out = testsupport::MakeScratchDir("rules-out");
  std::vector<std::string> lines = {"key x", "key F1", "dump " + out + "/0.json"};
  for (size_t i = 0; i < keys.size(); ++i) {
    lines.push_back(keys[i]);
    lines.push_back("dump " + out + "/" + std::to_string(i + 1) + ".json");
  }
  const testsupport::RunResult r = testsupport::RunScript(lines, dir);
  EXPECT_EQ(r.exit_code, 0) << r.out;
  std::vector<nlohmann::json> dumps;
  for (size_t i = 0; i <= keys.size(); ++i) {
    std::string text;
    EXPECT_TRUE(testsupport::ReadFileBytes(out + "/" + std::to_string(i) + ".json", text));
    dumps.push_back(text.empty() ? nlohmann::json() : nlohmann::json::parse(text)["Windows"]["1"]);
  }
  return dumps;
}

}  // namespace

// Every press that can move the view does, the (unseen) selection keeping its row.
TEST(RulesWindow, TwentyLinesScrollWithEveryPress) {
  std::vector<std::string> keys(9, "key Down");
  keys.insert(keys.end(), 9, "key Up");
  const std::vector<nlohmann::json> d = Play(DataWithText(Lines(20, 30)), keys);
  EXPECT_EQ(d[0]["LineCount"], 20);
  const int tops[] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1};
  for (int i = 0; i <= 18; ++i) {
    EXPECT_EQ(d[static_cast<size_t>(i)]["TopLine"], tops[i]) << "after " << i;
    EXPECT_EQ(d[static_cast<size_t>(i)]["SelLine"], 1) << "after " << i;
  }
}

// The page keys, the ends and the wheel over a text of 100 lines (13 rows in the window).
TEST(RulesWindow, PagesEndsAndTheWheel) {
  struct Step {
    const char* line;
    int top, row;
  };
  const Step steps[] = {
      {"key PgDn", 14, 1}, {"key PgDn", 27, 1}, {"key PgUp", 14, 1},    {"wheel 1", 17, 1},
      {"wheel 2", 23, 1},  {"wheel -1", 20, 1}, {"key End", 88, 13},    {"key PgDn", 88, 13},
      {"wheel 5", 88, 13}, {"key Up", 87, 13},  {"key PgUp", 74, 13},   {"key Home", 1, 1},
      {"key PgUp", 1, 1},  {"wheel -3", 1, 1},  {"key Down", 2, 1},     {"wheel 100", 88, 1},
      {"key Home", 1, 1},  {"key End", 88, 13}, {"wheel -1000", 1, 13},
  };
  std::vector<std::string> lines;
  for (const Step& s : steps) lines.push_back(s.line);
  const std::vector<nlohmann::json> d = Play(DataWithText(Lines(100, 30)), lines);
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(d[i + 1]["TopLine"], steps[i].top) << steps[i].line << " (step " << i << ")";
    EXPECT_EQ(d[i + 1]["SelLine"], steps[i].row) << steps[i].line << " (step " << i << ")";
  }
}

TEST(RulesWindow, SixtyColumnsStepRightFourteenTimes) {
  std::vector<std::string> keys(15, "key Right");
  keys.insert(keys.end(), 15, "key Left");
  const std::vector<nlohmann::json> d = Play(DataWithText(Lines(5, 60)), keys);
  EXPECT_EQ(d[0]["MaxLineLength"], 60);
  EXPECT_EQ(d[14]["FirstColumn"], 15);
  EXPECT_EQ(d[15]["FirstColumn"], 15);
  EXPECT_EQ(d[29]["FirstColumn"], 1);
  EXPECT_EQ(d[30]["FirstColumn"], 1);
}
