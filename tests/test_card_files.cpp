// Files read and written around the game: result cards that appear whole or not at all under
// names nobody else holds, small files read without blocking or swelling, the runner's outputs,
// and the one rule for game numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "model/result_card.h"
#include "platform/data_file.h"
#include "platform/game_number.h"
#include "platform/machine.h"
#include "platform/publish_file.h"
#include "platform/user_dirs.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

std::string ResultCardScript() {
  return testsupport::SourceDir() + "/tests/web/result_card.script";  // game 321, to its end
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

testsupport::RunResult Shell(const std::string& command, const std::string& scratch) {
  return testsupport::RunProgram({"/bin/bash", "-c", command}, scratch);
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string TodaysBase(int copy = 1) {
  const platform::CalendarDate today = platform::Today();
  return model::CardBaseName(321, model::CardDate{today.year, today.month, today.day}, copy);
}

// Thirty games of one number ending together into one directory: each keeps a whole card of
// its own, round after round.
TEST(CardFiles, GamesEndingTogetherEachKeepAWholeCard) {
  constexpr int kGames = 30, kRounds = 20;
  const std::string runner = testsupport::BinaryDir() + "/fishery-script";
  for (int round = 0; round < kRounds; ++round) {
    const std::string scratch = testsupport::MakeScratchDir("card-race");
    const std::string cards = scratch + "/cards";
    fs::create_directory(cards);
    const std::string one = "FISHERY_CARD_DIR=" + Quote(cards) + " " + Quote(runner) + " " +
                            Quote(ResultCardScript()) + " " + Quote(testsupport::DataDir());
    const testsupport::RunResult r = Shell(
        "for i in $(seq " + std::to_string(kGames) + "); do " + one + " & done; wait", scratch);
    ASSERT_EQ(Count(r.out, "записана"), static_cast<size_t>(kGames)) << r.out << r.err;
    const std::vector<std::string> names = Names(cards);
    ASSERT_EQ(names.size(), 2u * kGames) << "round " << round;
    std::vector<std::string> csvs;
    for (const std::string& n : names) {
      const std::string path = cards + "/" + n;
      ASSERT_EQ(n.rfind("fishery-00321-", 0), 0u) << n;  // no temporary file is left
      if (fs::path(n).extension() == ".png") {
        EXPECT_EQ(testsupport::ReadPng(path).width, 640) << path;
        EXPECT_TRUE(fs::exists(cards + "/" + fs::path(n).stem().string() + ".csv")) << n;
      } else {
        csvs.push_back(path);
      }
    }
    // Every CSV is a whole card of game 321 that the class table takes.
    std::vector<std::string> table = {testsupport::BinaryDir() + "/fishery-results"};
    table.insert(table.end(), csvs.begin(), csvs.end());
    const testsupport::RunResult t = testsupport::RunProgram(table, scratch);
    ASSERT_EQ(t.exit_code, 0) << t.err;
    EXPECT_EQ(Count(t.out, "\n"), static_cast<size_t>(kGames) + 1);
  }
}

// A full disk (here a file size limit) leaves no file behind, and the game goes on to its end.
TEST(CardFiles, AWriteThatFailsLeavesNothingAndSaysSo) {
  const struct {
    int kilobytes;
    const char* failed;  // the file whose writing fails
  } cases[] = {{1, ".csv"}, {8, ".png"}};
  for (const auto& c : cases) {
    const std::string scratch = testsupport::MakeScratchDir("card-full");
    const std::string cards = scratch + "/cards";
    fs::create_directory(cards);
    // Ignored, the limit's signal turns into a failed write the program sees.
    const testsupport::RunResult r =
        Shell("trap '' XFSZ; ulimit -f " + std::to_string(c.kilobytes) + "; FISHERY_CARD_DIR=" +
                  Quote(cards) + " exec " + Quote(testsupport::BinaryDir() + "/fishery-script") +
                  " " + Quote(ResultCardScript()) + " " + Quote(testsupport::DataDir()),
              scratch);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Карточку игры 321 записать не удалось: " + cards + "/" + TodaysBase() +
                         c.failed + ": " + std::strerror(EFBIG) + "\n");
    EXPECT_EQ(r.err, "");  // the one line above is all that is said
    EXPECT_TRUE(Names(cards).empty()) << c.kilobytes;
  }
}

// A disk that is really full: a small tmpfs of a mount namespace of the test's own, where the
// kernel lets an unprivileged test make one.
TEST(CardFiles, AFullDiskLeavesNothingAndSaysSo) {
  const std::string scratch = testsupport::MakeScratchDir("card-tmpfs");
  const std::string cards = scratch + "/cards";
  fs::create_directory(cards);
  const std::string mount = "mount -t tmpfs -o size=4k tmpfs " + Quote(cards);
  if (Shell("unshare -rm sh -c " + Quote(mount), scratch).exit_code != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here (the file size limit case covers a full disk)";
  }
  // One page: the CSV fits, the picture does not.
  const testsupport::RunResult r = Shell(
      "unshare -rm sh -c " + Quote(mount + " && FISHERY_CARD_DIR=" + Quote(cards) + " " +
                                   Quote(testsupport::BinaryDir() + "/fishery-script") + " " +
                                   Quote(ResultCardScript()) + " " + Quote(testsupport::DataDir()) +
                                   " && ls -A " + Quote(cards)),
      scratch);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Карточку игры 321 записать не удалось: " + cards + "/" + TodaysBase() +
                       ".png: " + std::strerror(ENOSPC) + "\n");
  EXPECT_EQ(r.err, "");
}

// Names held by anything (a dangling or a live symbolic link, a file of either kind, copies up
// to any number) are passed by; nothing they lead to is touched.
TEST(CardFiles, TakenNamesAreLeftAloneAndCopiesHaveNoLimit) {
  const std::string scratch = testsupport::MakeScratchDir("card-names");
  const std::string cards = scratch + "/cards", kept = scratch + "/kept.txt";
  fs::create_directory(cards);
  std::ofstream(kept) << "kept";
  fs::create_symlink(scratch + "/nowhere.csv", cards + "/" + TodaysBase(1) + ".csv");
  fs::create_symlink(kept, cards + "/" + TodaysBase(2) + ".png");
  for (int copy = 3; copy <= 1000; ++copy) std::ofstream(cards + "/" + TodaysBase(copy) + ".csv");
  const testsupport::RunResult r =
      Shell("FISHERY_CARD_DIR=" + Quote(cards) + " " +
                Quote(testsupport::BinaryDir() + "/fishery-script") + " " +
                Quote(ResultCardScript()) + " " + Quote(testsupport::DataDir()),
            scratch);
  const std::string base = cards + "/" + TodaysBase(1001);
  EXPECT_EQ(r.out, "Карточка игры 321 записана: " + base + ".csv, " + base + ".png\n");
  EXPECT_FALSE(fs::exists(scratch + "/nowhere.csv"));
  std::string bytes;
  ASSERT_TRUE(testsupport::ReadFileBytes(kept, bytes));
  EXPECT_EQ(bytes, "kept");
  EXPECT_TRUE(fs::is_symlink(cards + "/" + TodaysBase(1) + ".csv"));
  EXPECT_FALSE(fs::exists(cards + "/" + TodaysBase(2) + ".csv"));
  EXPECT_EQ(testsupport::ReadPng(base + ".png").width, 640);
  EXPECT_EQ(Names(cards).size(), 1002u);
}

TEST(CardFiles, APendingFileIsPublishedOnceAndNeverOverAnything) {
  const std::string scratch = testsupport::MakeScratchDir("publish");
  const std::string target = scratch + "/a.txt";
  {
    platform::PendingFile f;
    ASSERT_TRUE(f.Create(target) && f.Write("one") && f.Finish());
    EXPECT_EQ(f.PublishAs(target), platform::PublishOutcome::Published);
  }
  {
    platform::PendingFile f;  // the name is taken: nothing replaced, the temporary file removed
    ASSERT_TRUE(f.Create(target) && f.Write("two") && f.Finish());
    EXPECT_EQ(f.PublishAs(target), platform::PublishOutcome::Taken);
  }
  {
    platform::PendingFile f;  // given up before publishing: nothing stays
    ASSERT_TRUE(f.Create(scratch + "/b.txt") && f.Write("three"));
  }
  {
    platform::PendingFile f;  // settings of our own are replaced whole
    ASSERT_TRUE(f.Create(scratch + "/c.txt") && f.Write("four") && f.Finish());
    EXPECT_TRUE(f.ReplaceAs(target));
  }
  std::string bytes;
  ASSERT_TRUE(testsupport::ReadFileBytes(target, bytes));
  EXPECT_EQ(bytes, "four");
  EXPECT_EQ(Names(scratch), (std::vector<std::string>{"a.txt"}));
  platform::PendingFile nowhere;
  EXPECT_FALSE(nowhere.Create(scratch + "/missing/dir/x.txt"));
}

// A sweep of stale temporaries recognises exactly the names a PendingFile makes, and their writer.
TEST(CardFiles, APendingFilesTemporaryNameTellsItsWriter) {
  const std::string scratch = testsupport::MakeScratchDir("pending-names");
  {
    platform::PendingFile f;
    ASSERT_TRUE(f.Create(scratch + "/window.conf"));
    const std::vector<std::string> names = Names(scratch);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(platform::PendingFileWriter(names[0], "window.conf"), static_cast<long>(::getpid()));
    EXPECT_EQ(platform::PendingFileWriter(names[0], "window"), 0);
    EXPECT_EQ(platform::PendingFileWriter(names[0], "indow.conf"), 0);
  }
  const struct {
    const char* entry;
    long writer;
  } cases[] = {
      {".window.conf.123-0-1f.tmp", 123},
      {".window.conf.123-0-1f", 0},
      {"window.conf.123-0-1f.tmp", 0},
      {".window.conf.123.tmp", 0},
      {".window.conf.12a-0-1f.tmp", 0},
      {".window.conf.-0-1f.tmp", 0},
      {".window.conf.1234567890-0-1f.tmp", 0},
      {".window.conf..tmp", 0},
      {".window.conf.tmp", 0},
      {"window.conf", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::PendingFileWriter(c.entry, "window.conf"), c.writer) << c.entry;
  }
  EXPECT_EQ(platform::PendingFileWriter("..1-2-3.tmp", ""), 0);
}

// Every small file is read only when it is a regular file within its limit.
TEST(SmallFiles, OnlyRegularFilesWithinTheLimitAreRead) {
  const std::string scratch = testsupport::MakeScratchDir("small-files");
  const std::string file = scratch + "/file", big = scratch + "/big", fifo = scratch + "/fifo";
  std::ofstream(file) << "text";
  std::ofstream(big) << std::string(1025, 'x');
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(file, scratch + "/to-file");
  fs::create_symlink("/dev/zero", scratch + "/to-zero");
  fs::create_symlink(fifo, scratch + "/to-fifo");
  fs::create_symlink(scratch + "/none", scratch + "/dangling");
  const struct {
    std::string name;
    const char* why;
  } cases[] = {
      {file, ""},
      {scratch + "/to-file", ""},
      {fifo, "not a regular file"},
      {scratch + "/to-fifo", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {scratch + "/to-zero", "not a regular file"},
      {scratch, "not a regular file"},
      {big, "larger than 1 KB"},
      {scratch + "/dangling", "No such file or directory"},
      {scratch + "/none", "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string text = "old", why;
    bool missing = false;
    const bool read = platform::ReadSmallFile(c.name, 1024, text, why, &missing);
    EXPECT_EQ(read, *c.why == '\0') << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_EQ(text, read ? "text" : "") << c.name;
    EXPECT_EQ(missing, std::string(c.why) == "No such file or directory") << c.name;
  }
  // A FIFO or /dev/zero as user-dirs.dirs costs nothing: the documents go to $HOME.
  for (const char* target : {"/dev/zero", "fifo"}) {
    const std::string config = testsupport::MakeScratchDir("small-files-config");
    fs::create_symlink(std::string(target) == "fifo" ? fifo : target, config + "/user-dirs.dirs");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("HOME", scratch.c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(platform::DocumentsDirectory(), scratch) << target;
  }
}

TEST(GameNumbers, OneRuleForEveryWayOfGivingThem) {
  const struct {
    const char* text;
    uint32_t want;  // 0: refused
  } cases[] = {
      {"1", 1},         {"007", 7},         {"000001", 1},
      {"99999", 99999}, {"0099999", 99999}, {"00000000000000000000000000000417", 417},
      {"0", 0},         {"000", 0},         {"100000", 0},
      {"", 0},          {"-1", 0},          {"+5", 0},
      {"1.0", 0},       {"12a", 0},         {"18446744073709551617", 0},
  };
  for (const auto& c : cases) {
    uint32_t n = 12345;
    EXPECT_EQ(platform::ParseGameNumber(c.text, n), c.want != 0) << c.text;
    EXPECT_EQ(n, c.want != 0 ? c.want : 12345u) << c.text;
    // The runner's `game` line follows it.
    const testsupport::RunResult r =
        testsupport::RunScript({std::string("game ") + c.text, "key x", "key F9", "key Enter"});
    EXPECT_EQ(r.exit_code, c.want != 0 ? 0 : 2) << c.text << r.err;
  }
  EXPECT_EQ(platform::DistinctDirectories({"/usr/share/fishery", "", "/opt/x/../x/", "/opt/x",
                                           "/usr/lib/../share/fishery", "data"}),
            (std::vector<std::string>{"/usr/share/fishery", "/opt/x/../x/", "data"}));
}

// The runner's script is one of the small files; its outputs go where its caller is, never
// into a FIFO, a device or one of the game's data files.
TEST(RunnerFiles, ScriptsAndOutputsAreTakenSafely) {
  const std::string scratch = testsupport::MakeScratchDir("runner-files");
  const std::string runner = testsupport::BinaryDir() + "/fishery-script";
  const std::string fifo = scratch + "/fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    std::ofstream big(scratch + "/big.script");
    big << std::string(16 * 1024 * 1024 + 1, '#');
  }
  fs::create_symlink("/dev/zero", scratch + "/zero.script");
  for (const std::string& script : {fifo, scratch + "/zero.script", scratch + "/big.script"}) {
    const testsupport::RunResult r =
        testsupport::RunProgram({"timeout", "20", runner, script, testsupport::DataDir()}, scratch);
    EXPECT_EQ(r.exit_code, 2) << script;
    EXPECT_EQ(r.err.rfind("fishery-script: cannot read " + script + ": ", 0), 0u) << r.err;
  }

  const std::string data = testsupport::DataDir();
  const std::string message = data + "/Message.txt";
  std::string message_before;
  ASSERT_TRUE(testsupport::ReadFileBytes(message, message_before));
  fs::create_symlink(message, scratch + "/link-to-message.png");
  const struct {
    std::vector<std::string> lines;
    int exit_code;
    std::string err;
  } cases[] = {
      {{"\xEF\xBB\xBFgame 5", "key x"}, 0, ""},
      {{"\xEF\xBB\xBF# a comment first", "key x"}, 0, ""},
      {{"key x", "\xEF\xBB\xBFkey x"}, 2, "line 2: unknown command: \"\xEF\xBB\xBFkey x\"\n"},
      {{"key \x7F"}, 2, "line 1: control character: \"key \\x7F\"\n"},
      {{"text a\x7F"
        "b"},
       2,
       "line 1: control character: \"text a\\x7Fb\"\n"},
      {{"shot a\x7F.png"}, 2, "line 1: control character: \"shot a\\x7F.png\"\n"},
      {{"key x", "shot " + fifo}, 3, "line 2: cannot write " + fifo + "\n"},
      {{"key x", "dump " + scratch}, 3, "line 2: cannot write " + scratch + "\n"},
      {{"key x", "shot /dev/null"}, 3, "line 2: cannot write /dev/null\n"},
      {{"key x", "shot Message.txt"}, 0, ""},  // the caller's directory: a new file there
      {{"key x", "shot " + message}, 3, "line 2: cannot write " + message + "\n"},
      {{"key x", "dump link-to-message.png"},
       3,
       "line 2: cannot write " + scratch + "/link-to-message.png\n"},
  };
  for (const auto& c : cases) {
    std::string script = scratch + "/case.script", text;
    for (const std::string& l : c.lines) text += l + "\n";
    std::ofstream(script, std::ios::binary) << text;
    // Started in scratch, the game in the data directory.
    const testsupport::RunResult r =
        Shell("cd " + Quote(scratch) + " && exec timeout 20 " + Quote(runner) + " " +
                  Quote(script) + " " + Quote(data),
              scratch);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.lines.back() << r.err;
    EXPECT_EQ(r.err, c.err.empty() ? "" : "fishery-script: " + c.err) << c.lines.back();
  }
  EXPECT_EQ(testsupport::ReadPng(scratch + "/Message.txt").width, 640);
  std::string message_after;
  ASSERT_TRUE(testsupport::ReadFileBytes(message, message_after));
  EXPECT_EQ(message_after, message_before);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
