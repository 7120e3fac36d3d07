/*
 * Runs the game from short input scripts and checks how it starts: with data files missing or
 * broken, by exit code and printed text, and with the data complete, by the state it dumps as
 * JSON. The tests for missing files give the run an altered copy of the data directory, so the
 * original stays whole. The dump tests make their scratch directory before the run, because the
 * script has to name the file that is read back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support.h"

namespace {

namespace fs = std::filesystem;

// A copy of the data directory without the named file (or with it replaced).
std::string DataWithout(const std::string& name, const std::string& replacement = "",
                        bool replace = false) {
  const std::string dir = testsupport::MakeScratchDir("data");
  for (const auto& e : fs::directory_iterator(testsupport::DataDir())) {
    if (e.path().filename() == name) continue;
    // copy_file reports an error for a subdirectory or an existing target, so the data directory
    // must be flat and the scratch one empty.
    fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
  }
  // The flag tells an empty replacement from none: without it the named file stays absent.
  if (replace) {
    std::FILE* f = std::fopen((fs::path(dir) / name).c_str(), "wb");
    std::fwrite(replacement.data(), 1, replacement.size(), f);
    std::fclose(f);
  }
  return dir;
}

// ASSERT needs a void function, so a failed read is recorded with EXPECT and an empty text gives a
// null value, not a parse exception.
nlohmann::json Dump(const testsupport::RunResult& r, const std::string& name) {
  std::string text;
  EXPECT_TRUE(testsupport::ReadFileBytes(r.scratch + "/" + name, text)) << r.out;
  return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
}

}  // namespace

TEST(StartUp, MissingOrBrokenMessageFileStopsWithItsMessage) {
  std::string lines;
  // Eleven lines of "x" make a file that exists but is refused with the same message as an absent
  // one.
  for (int i = 0; i < 11; ++i) lines += "x\r\n";
  for (const std::string& dir : {DataWithout("Message.txt"), DataWithout("Message.txt", lines, true)}) {
    const testsupport::RunResult r = testsupport::RunScript({"key x", "key F4"}, dir);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "Ошибка при загрузке файла сообщений\n");
  }
}

TEST(StartUp, MissingFontStopsWithItsMessage) {
  const testsupport::RunResult r = testsupport::RunScript({"key x"}, DataWithout("ega!font.fnt"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "Файл не найден\n");
}

TEST(StartUp, MissingRulesTextStopsWithItsMessage) {
  const testsupport::RunResult r = testsupport::RunScript({"key x"}, DataWithout("Thelp.cmp"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "Не найден файл Thelp.cmp\n");
}

TEST(StartUp, MissingPicturesLeaveThePagesAndTheGameRuns) {
  const std::string dir = DataWithout("karta.pic");
  // DataWithout leaves out one name, so the second picture is deleted from the copy.
  fs::remove(fs::path(dir) / "fish_pic.pic");
  const testsupport::RunResult r = testsupport::RunScript({"key x", "key F4", "key Esc"}, dir);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("script ended"), std::string::npos);
}

TEST(StartUp, AKeyOnTheTitleStartsTheGameWithItsInitialFigures) {
  testsupport::RunResult r;
  {
    const std::string scratch = testsupport::MakeScratchDir("startup");
    r = testsupport::RunScript({"clock 10:11:00.00", "key x", "dump " + scratch + "/d.json"});
    // Dump builds its path from r.scratch, which must therefore name the directory the script
    // wrote to.
    r.scratch = scratch;
  }
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const nlohmann::json d = Dump(r, "d.json");
  const nlohmann::json& g = d["GameState"];
  EXPECT_EQ(g["Year"], 1);
  EXPECT_EQ(g["Money"], 15000);
  EXPECT_EQ(g["ShipPrice"], 15000);
  EXPECT_EQ(g["Ships"], 3);
  EXPECT_EQ(g["PopulationA"][0], 3000);
  EXPECT_EQ(g["PopulationB"][0], 3500);
  EXPECT_EQ(g["FleetByYear"][0], 3);
  EXPECT_EQ(g["SelectedZone"], 1);
  EXPECT_EQ(d["VisualPage"], 0);
  EXPECT_EQ(d["Input"]["LastKeyCode"], 'x');
  EXPECT_EQ(d["Input"]["InputMode"], 4);
  // The time is in hundredths of a second: 10:11:00 is 36660 s, hence 3666000, and the run gets
  // less than one second to reach the key.
  EXPECT_GE(d["Input"]["ClickTime"].get<int>(), 3666000);
  EXPECT_LT(d["Input"]["ClickTime"].get<int>(), 3666000 + 100);
  EXPECT_EQ(d["Windows"]["ActiveWindow"], 0);
  EXPECT_EQ(d["Mouse"]["CursorVisible"], 1);
}

// A click ends the title as a key does; it is spent there, so the window button under it (the
// rules' one at 200, 270) does not open, while a key is carried into the game.
TEST(StartUp, AClickEndsTheTitleAndActsOnNothingBelow) {
  struct Case {
    std::vector<std::string> lines;
    // 1 while the title is still up, 0 once the game has started.
    int visual_page;
    int open_count;
  };
  const Case cases[] = {
      {{"click 200 270"}, 0, 0},
      {{"mouse 200 270", "down", "wait 300", "up"}, 0, 0},
      {{"click 200 270", "click 200 270"}, 0, 1},  // the second click is the game's
      {{"key F1"}, 0, 1},
      {{"mouse 200 270"}, 1, 0},  // moving the pointer is no click
  };
  for (const Case& c : cases) {
    // The line count tells apart cases that begin alike, such as one click and two.
    SCOPED_TRACE(c.lines.front() + ", " + std::to_string(c.lines.size()) + " lines");
    const std::string scratch = testsupport::MakeScratchDir("startup");
    std::vector<std::string> lines = c.lines;
    // The dump goes last, so it shows the state after all the input.
    lines.push_back("dump " + scratch + "/d.json");
    const testsupport::RunResult r = testsupport::RunScript(lines);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    std::string text;
    ASSERT_TRUE(testsupport::ReadFileBytes(scratch + "/d.json", text)) << r.out;
    const nlohmann::json d = nlohmann::json::parse(text);
    EXPECT_EQ(d["VisualPage"], c.visual_page);
    EXPECT_EQ(d["Windows"]["OpenCount"], c.open_count);
  }
}
