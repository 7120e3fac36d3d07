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

TEST(RulesWindow, TwentyLinesScrollOnlyPastTheLastRow) {
  const std::vector<std::string> downs(22, "key Down");
  const std::vector<nlohmann::json> d = Play(DataWithText(Lines(20, 30)), downs);
  EXPECT_EQ(d[0]["LineCount"], 20);
  EXPECT_EQ(d[0]["SelLine"], 1);
  EXPECT_EQ(d[12]["SelLine"], 13);
  EXPECT_EQ(d[12]["TopLine"], 1);
  EXPECT_EQ(d[13]["TopLine"], 2);
  EXPECT_EQ(d[13]["SelLine"], 13);
  EXPECT_EQ(d[19]["TopLine"], 8);  // line 20 in row 13
  EXPECT_EQ(d[22]["TopLine"], 8);
  EXPECT_EQ(d[22]["SelLine"], 13);
  // Up on row 1 scrolls back, keeping the row.
  std::vector<std::string> keys(19, "key Down");
  for (int i = 0; i < 12; ++i) keys.push_back("key Up");  // back to row 1, TopLine 8
  keys.push_back("key Up");
  const std::vector<nlohmann::json> u = Play(DataWithText(Lines(20, 30)), keys);
  EXPECT_EQ(u[31]["SelLine"], 1);
  EXPECT_EQ(u[31]["TopLine"], 8);
  EXPECT_EQ(u[32]["TopLine"], 7);
  EXPECT_EQ(u[32]["SelLine"], 1);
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
