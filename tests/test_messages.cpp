/*
 * Checks the message file loader against small files written for each case and against the file
 * shipped with the data. LoadMessages reports through its error argument and fills the global
 * MessageFile, so each load must also replace what the one before it stored.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/cp866.h"
#include "resources/messages.h"
#include "support.h"

namespace {

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = testsupport::MakeScratchDir("messages") + "/" + name;
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before the
  // path is used. Binary mode keeps the line ends and the 0x1A byte as given.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string Lines(int n, const std::string& eol = "\r\n") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + eol;
  return s;
}

}  // namespace

TEST(LoadMessages, Table) {
  struct Case {
    const char* name;
    std::string bytes;
    uint8_t error;
    bool loaded;
    int filled;  // lines stored
  };
  const Case cases[] = {
      {"empty file", "", 0, true, 0},
      {"ten lines", Lines(10), 0, true, 10},
      {"ten lines without final line end", Lines(9) + "line 10", 0, true, 10},
      {"eleven lines", Lines(11), 8, false, 10},
      {"eleventh line empty", Lines(10) + "\r\n", 8, false, 10},
      {"ctrl-z at the start of line 3", Lines(2) + "\x1Aline 3\r\n", 0, true, 2},
  };
  for (const Case& c : cases) {
    // 99 is none of the expected codes, so a loader that left error untouched would fail.
    uint8_t error = 99;
    resources::LoadMessages(WriteTemp("m.txt", c.bytes), error);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(resources::MessageFile.MessagesLoaded, c.loaded) << c.name;
    for (int i = 1; i <= 10; ++i) {
      // Slots past the filled count must be empty even when the previous case filled all ten. With
      // eleven lines the first ten stay stored although the load counts as failed.
      EXPECT_EQ(resources::MessageFile.Messages[i].empty(), i > c.filled) << c.name << " " << i;
    }
  }
}

TEST(LoadMessages, CutsLongLinesAndKeepsEmptyOnes) {
  uint8_t error = 99;
  resources::LoadMessages(WriteTemp("m.txt", "a\r\nb\r\nc\r\n\r\n" + std::string(100, 'x') + "\r\n"),
                          error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(resources::MessageFile.Messages[4], "");
  EXPECT_EQ(resources::MessageFile.Messages[5], std::string(70, 'x'));
}

TEST(LoadMessages, MissingFile) {
  uint8_t error = 99;
  resources::LoadMessages("/nonexistent/Message.txt", error);
  EXPECT_EQ(error, 1);
  EXPECT_FALSE(resources::MessageFile.MessagesLoaded);
}

TEST(LoadMessages, TheBuiltFileExplainsTheThreeFatalErrors) {
  uint8_t error = 99;
  resources::LoadMessages(testsupport::DataDir() + "/Message.txt", error);
  ASSERT_EQ(error, 0);
  for (int k = 4; k <= 6; ++k) {
    EXPECT_GT(resources::MessageFile.Messages[k].size(), 20u) << k;
    EXPECT_EQ(resources::MessageFile.Messages[k].find('?'), std::string::npos) << k;  // all in cp866
  }
}
