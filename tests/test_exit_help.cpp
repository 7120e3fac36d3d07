// The exit question and the key help, played through the runner.
#include <gtest/gtest.h>

#include "support.h"

namespace {

std::string Shot(const testsupport::RunResult& r, const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(testsupport::ReadFileBytes(r.scratch + "/" + name, bytes)) << name << ": " << r.out;
  return bytes;
}

// Runs the lines after a key on the title; $OUT names the scratch directory.
testsupport::RunResult Play(std::vector<std::string> lines) {
  const std::string scratch = testsupport::MakeScratchDir("play");
  lines.insert(lines.begin(), "key x");
  for (std::string& l : lines) {
    for (size_t p = l.find("$OUT"); p != std::string::npos; p = l.find("$OUT")) l.replace(p, 4, scratch);
  }
  testsupport::RunResult r = testsupport::RunScript(lines);
  r.scratch = scratch;
  return r;
}

}  // namespace

TEST(ConfirmExit, KeysDecide) {
  struct Case {
    std::vector<std::string> keys;
    bool ends;
  } const cases[] = {
      {{"key F9", "key Enter"}, true},
      {{"key F9", "key Right", "key Enter"}, false},
      {{"key F9", "key Right", "key Left", "key Enter"}, true},
      {{"key F9", "text M", "key Enter"}, false},
      {{"key F9", "text M", "text K", "key Enter"}, true},
      {{"key F9", "text M", "text x", "key Enter"}, false},  // x keeps the meaning of M
      {{"click 390 330", "key Enter"}, true},                 // the exit button
      {{"key F9", "click 260 185"}, true},                    // inside "Да"
      {{"key F9", "click 370 185"}, false},                   // inside "Нет"
  };
  for (const Case& c : cases) {
    const testsupport::RunResult r = Play(c.keys);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.find("script ended") == std::string::npos, c.ends) << c.keys.back();
  }
}

TEST(ConfirmExit, NoPutsTheScreenBackExactly) {
  const testsupport::RunResult r =
      Play({"shot $OUT/before.png", "key F9", "shot $OUT/box.png", "key Right", "key Enter",
            "shot $OUT/after.png"});
  EXPECT_EQ(Shot(r, "before.png"), Shot(r, "after.png"));
  EXPECT_NE(Shot(r, "before.png"), Shot(r, "box.png"));
}

TEST(ConfirmExit, ClicksOnTheFrameLinesDoNothing) {
  const testsupport::RunResult r =
      Play({"key F9", "shot $OUT/box.png", "click 245 185", "click 287 185", "click 400 185",
            "click 370 177", "shot $OUT/still.png"});
  EXPECT_NE(r.out.find("script ended"), std::string::npos);
  EXPECT_EQ(Shot(r, "box.png"), Shot(r, "still.png"));
}

TEST(KeyHelp, EveryPageIsPutBackAndItsKeySwallowed) {
  // No window, then the same with Esc closing the box: Esc must not reach the main loop.
  const testsupport::RunResult r = Play({"shot $OUT/before.png", "key ctrl+F1", "shot $OUT/box.png",
                                         "key Esc", "shot $OUT/after.png", "dump $OUT/d.json"});
  EXPECT_EQ(Shot(r, "before.png"), Shot(r, "after.png"));
  EXPECT_NE(Shot(r, "before.png"), Shot(r, "box.png"));
  const testsupport::RunResult click = Play({"shot $OUT/before.png", "key ctrl+F1", "click 600 300",
                                             "shot $OUT/after.png"});
  EXPECT_EQ(Shot(click, "before.png"), Shot(click, "after.png"));
}

TEST(NoMemory, TheBoxWaitsForAKeyThatThenActsNormally) {
  const std::string scratch = testsupport::MakeScratchDir("nomem");
  const testsupport::RunResult r = testsupport::RunScript(
      {"heap 60000", "key x", "shot " + scratch + "/before.png", "key F1",
       "shot " + scratch + "/box.png", "key F9", "dump " + scratch + "/d.json", "key Enter"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.find("script ended"), std::string::npos) << "F9 after the box must ask to leave";
  std::string before, box, dump;
  ASSERT_TRUE(testsupport::ReadFileBytes(scratch + "/before.png", before));
  ASSERT_TRUE(testsupport::ReadFileBytes(scratch + "/box.png", box));
  ASSERT_TRUE(testsupport::ReadFileBytes(scratch + "/d.json", dump));
  EXPECT_NE(before, box);
  // Once the box is gone the window has not opened and the one before is active again.
  EXPECT_NE(dump.find("\"ActiveWindow\": 0"), std::string::npos);
  EXPECT_NE(dump.find("\"OpenCount\": 0"), std::string::npos);
}
