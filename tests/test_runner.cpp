// The headless runner itself: script errors, the end of a script, shots in the palette's colours.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support.h"

// The first shot is taken before any key, the second after "key x" has left the title page. Only
// the second is examined.
TEST(Runner, ShotsArePagesInThePalettesColours) {
  const std::string dir = testsupport::MakeScratchDir("runner");
  const testsupport::RunResult r =
      testsupport::RunScript({"shot " + dir + "/title.png", "key x", "shot " + dir + "/main.png"});
  EXPECT_EQ(r.exit_code, 0);
  // The script never ends the game, so the runner reports that its lines ran out. That is a normal
  // end with exit code 0.
  EXPECT_EQ(r.out, "script ended\n");
  const testsupport::Image main = testsupport::ReadPng(dir + "/main.png");
  ASSERT_NE(main.width, 0) << "cannot read main.png";
  EXPECT_EQ(main.width, 640);
  EXPECT_EQ(main.height, 350);
  // The money field: white ground (index 0 = 63), figures in red (index 2 = 4 = #AA0000).
  bool red = false;
  // Each pixel of the field must be one of the two colours, and the red flag makes sure that
  // figures were drawn at all: a blank white field would pass the colour check alone.
  for (int x = 77; x <= 148; ++x) {
    for (int y = 323; y <= 332; ++y) {
      const uint32_t c = main.At(x, y);
      EXPECT_TRUE(c == 0xFFFFFF || c == 0xAA0000) << x << "," << y << " " << std::hex << c;
      red = red || c == 0xAA0000;
    }
  }
  EXPECT_TRUE(red);
  // Every colour in the picture is one of the start-up palette's sixteen.
  const uint32_t palette[16] = {0xFFFFFF, 0xFFFF55, 0xAA0000, 0x00AA00, 0xFF55FF, 0x55FFFF,
                                0x555555, 0x5555FF, 0x0000AA, 0xAAAAAA, 0x00AAAA, 0xAA00AA,
                                0x55FF55, 0xFF5555, 0xAAAA55, 0x000000};
  // Samples a grid of 50 rows by 214 columns. std::find returns palette + 16 when the colour is
  // not in the table.
  for (int y = 0; y < 350; y += 7) {
    for (int x = 0; x < 640; x += 3) {
      const uint32_t c = main.At(x, y);
      EXPECT_NE(std::find(palette, palette + 16, c), palette + 16) << x << "," << y;
    }
  }
}

// Every bad line is refused before the game starts: nothing runs, not even the lines above it.
TEST(Runner, BadLinesStopBeforeTheGameWithTheLineAndCodeTwo) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;  // after "fishery-script: line N: "
  };
  // 111 characters, longer than the 80 that a message quotes. The expected text is the first 80
  // followed by "...".
  const std::string long_line = "frobnicate " + std::string(100, 'a');
  // The NUL is added as a char because a string literal converted to std::string would stop at it.
  const std::string nul_line = std::string("key x") + '\0';
  const Case cases[] = {
      {{"frobnicate"}, "line 1: unknown command: \"frobnicate\""},
      {{"key x", "Key F4"}, "line 2: unknown command: \"Key F4\""},
      {{long_line}, "line 1: unknown command: \"" + long_line.substr(0, 80) + "...\""},
      {{"mouse 10"}, "line 1: missing argument (mouse X Y): \"mouse 10\""},
      {{"mouse 10 20 30 junk"}, "line 1: extra argument (mouse X Y): \"mouse 10 20 30 junk\""},
      {{"nomouse please"}, "line 1: extra argument (nomouse): \"nomouse please\""},
      {{"key x", "down now"}, "line 2: extra argument (down): \"down now\""},
      {{"key"}, "line 1: missing argument (key NAME): \"key\""},
      {{"key F4 F5"}, "line 1: extra argument (key NAME): \"key F4 F5\""},
      {{"shot"}, "line 1: missing argument (shot FILE.png): \"shot\""},
      {{"text"}, "line 1: missing argument (text CHARACTERS): \"text\""},
      {{"key NoSuchKey"}, "line 1: unknown key: \"key NoSuchKey\""},
      {{"key €"}, "line 1: character outside code page 866: \"key €\""},
      {{"text ab€"}, "line 1: character outside code page 866: \"text ab€\""},
      {{"text \xFF"}, "line 1: character outside code page 866: \"text \\xFF\""},
      // Bytes that are no UTF-8 are escaped one by one and count towards the quote's limit.
      {{"text " + std::string(200, '\xB3')},
       "line 1: character outside code page 866: \"text " +
           [] {
             std::string q;
             // "text " uses 5 of the 80 bytes quoted, which leaves room for 75 of the 200. The
             // limit counts bytes before escaping, since each of them prints as four characters.
             for (int i = 0; i < 75; ++i) q += "\\xB3";
             return q;
           }() +
           "...\""},
      {{nul_line}, "line 1: NUL byte: \"key x\\x00\""},
      {{"key\x01x"}, "line 1: control character: \"key\\x01x\""},
      {{"scrolllock maybe"}, "line 1: not on or off: \"scrolllock maybe\""},
      {{"wait soon"}, "line 1: not a number of milliseconds from 0 to 86400000: \"wait soon\""},
      {{"wait -5"}, "line 1: not a number of milliseconds from 0 to 86400000: \"wait -5\""},
      {{"wait 86400001"},
       "line 1: not a number of milliseconds from 0 to 86400000: \"wait 86400001\""},
      {{"wait 100000000000"},
       "line 1: not a number of milliseconds from 0 to 86400000: \"wait 100000000000\""},
      {{"heap 4294967396"}, "line 1: not a number of bytes from 1 to 350000: \"heap 4294967396\""},
      {{"heap -1"}, "line 1: not a number of bytes from 1 to 350000: \"heap -1\""},
      {{"heap 0"}, "line 1: not a number of bytes from 1 to 350000: \"heap 0\""},
      {{"wheel 0"}, "line 1: not a number of turns from -1000 to 1000 other than 0: \"wheel 0\""},
      {{"wheel +3"}, "line 1: not a number of turns from -1000 to 1000 other than 0: \"wheel +3\""},
      {{"wheel -1001"},
       "line 1: not a number of turns from -1000 to 1000 other than 0: \"wheel -1001\""},
      {{"wheel --1"},
       "line 1: not a number of turns from -1000 to 1000 other than 0: \"wheel --1\""},
      {{"wheel"}, "line 1: missing argument (wheel N): \"wheel\""},
      {{"wheel 1 2"}, "line 1: extra argument (wheel N): \"wheel 1 2\""},
      {{"heap 350001"}, "line 1: not a number of bytes from 1 to 350000: \"heap 350001\""},
      {{"game 0"}, "line 1: not a game number from 1 to 99999: \"game 0\""},
      {{"game 100000"}, "line 1: not a game number from 1 to 99999: \"game 100000\""},
      {{"game +5"}, "line 1: not a game number from 1 to 99999: \"game +5\""},
      {{"mouse -1 0"}, "line 1: X is not a number from 0 to 639: \"mouse -1 0\""},
      {{"click 640 0"}, "line 1: X is not a number from 0 to 639: \"click 640 0\""},
      {{"mouse 0 350"}, "line 1: Y is not a number from 0 to 349: \"mouse 0 350\""},
      {{"mouse 1e3 5"}, "line 1: X is not a number from 0 to 639: \"mouse 1e3 5\""},
      {{"clock 25:00:00.00"},
       "line 1: not a time of day from 0:00:00.00 to 23:59:59.99: \"clock 25:00:00.00\""},
      {{"clock 10:00:00.00junk"},
       "line 1: not a time of day from 0:00:00.00 to 23:59:59.99: \"clock 10:00:00.00junk\""},
      {{"key x", "heap 1000"}, "line 2: allowed only before the first event: \"heap 1000\""},
      {{"wait 10", "clock 10:00:00"},
       "line 2: allowed only before the first event: \"clock 10:00:00\""},
      {{"# setting up", "game 5", "key x", "", "game 6"},
       "line 5: allowed only before the first event: \"game 6\""},
      {{"key x", "nomouse"}, "line 2: allowed only before the first event: \"nomouse\""},
  };
  for (const Case& c : cases) {
    const testsupport::RunResult r = testsupport::RunScript(c.lines);
    // Code 2 means refused before the start. Standard output must be empty too: a script that had
    // run to its end would have printed "script ended".
    EXPECT_EQ(r.exit_code, 2) << c.lines.front();
    EXPECT_EQ(r.err, "fishery-script: " + c.message + "\n");
    EXPECT_EQ(r.out, "") << c.lines.front();
  }
  // The lines above the bad one never ran.
  const std::string scratch = testsupport::MakeScratchDir("runner-bad");
  // The shot stands above the bad line and is valid in itself, so the missing file proves that the
  // whole script is checked before any of it is played.
  const testsupport::RunResult r =
      testsupport::RunScript({"key x", "shot " + scratch + "/started.png", "wait 10", "bogus"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "fishery-script: line 4: unknown command: \"bogus\"\n");
  std::string bytes;
  EXPECT_FALSE(testsupport::ReadFileBytes(scratch + "/started.png", bytes));
}

// A script that cannot be read is not taken for an empty one.
TEST(Runner, AnUnreadableScriptIsRefused) {
  const std::string scratch = testsupport::MakeScratchDir("runner-script");
  // The first path is the scratch directory itself. It exists, so it needs a refusal of its own,
  // apart from the system's message for a missing file.
  for (const std::string& script : {scratch, scratch + "/missing.script"}) {
    // Starts the program directly because RunScript takes the lines of a script and not a path to
    // one.
    const testsupport::RunResult r = testsupport::RunProgram(
        {testsupport::BinaryDir() + "/fishery-script", script, testsupport::DataDir()}, scratch);
    EXPECT_EQ(r.exit_code, 2) << script;
    EXPECT_EQ(r.err, "fishery-script: cannot read " + script + ": " +
                         (script == scratch ? "not a regular file" : "No such file or directory") +
                         "\n");
  }
}

// A shot or dump that cannot be written stops the run at its line; what follows never runs.
TEST(Runner, AnUnwritableShotOrDumpStopsTheRunWithItsLine) {
  const std::string scratch = testsupport::MakeScratchDir("runner-unwritable");
  std::string ignored;
  { std::ofstream plain(scratch + "/plain-file"); }
  // Three ways for a write to fail: the directory is missing, a plain file stands in its place, or
  // the target is itself a directory.
  const std::string targets[] = {scratch + "/no-such-dir/out", scratch + "/plain-file/out",
                                 scratch};
  for (const char* verb : {"shot", "dump"}) {
    for (const std::string& target : targets) {
      const std::string after = scratch + "/after.json";
      const testsupport::RunResult r =
          testsupport::RunScript({"key x", "", std::string(verb) + " " + target, "dump " + after});
      // Code 3 marks a failure while the game is running, unlike code 2 for a script refused
      // beforehand.
      EXPECT_EQ(r.exit_code, 3) << verb << " " << target;
      EXPECT_EQ(r.err, "fishery-script: line 3: cannot write " + target + "\n");
      EXPECT_EQ(r.out, "");
      // The dump after the failing command must not exist. All six runs share this path, which
      // holds only as long as none of them writes it.
      EXPECT_FALSE(testsupport::ReadFileBytes(after, ignored));
    }
  }
}

// `game N` fixes the random draws whatever the clock: the other ships of the next years agree.
TEST(Runner, AGameNumberGivesTheSameGameAtAnyTime) {
  // Plays three years and returns the part of the dump that holds the other ships. An empty game
  // argument leaves out the "game" line, so the number then comes from the clock.
  auto other_ships = [](const std::string& game, const std::string& clock) {
    const std::string scratch = testsupport::MakeScratchDir("runner-game");
    std::vector<std::string> lines = {"clock " + clock, "key x"};
    // Goes to the front because a game number is accepted only before the first event, here "key
    // x".
    if (!game.empty()) lines.insert(lines.begin(), "game " + game);
    for (int year = 0; year < 3; ++year) {
      lines.insert(lines.end(), {"key F8", "wait 3000", "key Esc"});
    }
    lines.push_back("dump " + scratch + "/d.json");
    const testsupport::RunResult r = testsupport::RunScript(lines);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::string text;
    EXPECT_TRUE(testsupport::ReadFileBytes(scratch + "/d.json", text));
    // Cuts the raw text from the OtherShipsA key up to FleetByYear, so the dump must keep these
    // keys in that order. If either is missing the result is empty.
    const size_t a = text.find("\"OtherShipsA\"");
    const size_t b = text.find("\"FleetByYear\"");
    return a == std::string::npos || b == std::string::npos ? std::string() : text.substr(a, b - a);
  };
  const std::string seven = other_ships("7", "10:00:00.00");
  // Without this check two failed dumps would compare as equal empty strings.
  ASSERT_FALSE(seven.empty());
  EXPECT_EQ(other_ships("7", "17:45:12.34"), seven);
  EXPECT_NE(other_ships("8", "10:00:00.00"), seven);
  // With no number given, 10:00:00.00 is 3600000 hundredths and makes game 37, while 17:45:12.34
  // is 6391234 and makes game 91298.
  EXPECT_NE(other_ships("", "10:00:00.00"), other_ships("", "17:45:12.34"));
}

TEST(Runner, DumpsCarryTheVirtualClockAndTheHeapCapacity) {
  const std::string dir = testsupport::MakeScratchDir("runner");
  const testsupport::RunResult r =
      testsupport::RunScript({"clock 23:59:59.00", "heap 200000", "key x", "wait 2000", "key F4",
                              "dump " + dir + "/d.json"});
  std::string text;
  ASSERT_TRUE(testsupport::ReadFileBytes(dir + "/d.json", text)) << r.out;
  EXPECT_NE(text.find("\"Capacity\": 200000"), std::string::npos);
  // Window 4 is the one that F4 opens.
  EXPECT_NE(text.find("\"ActiveWindow\": 4"), std::string::npos);
  // F4 came after midnight: its click time restarted from 0.
  const size_t at = text.find("\"ClickTime\": ");
  ASSERT_NE(at, std::string::npos);
  // The searched key with its quotes, colon and space is 13 characters long, so the number starts
  // at + 13, and stol stops at the first character that is not a digit. A clock still counting
  // from the previous midnight would be past 86400 seconds, far above the bound.
  EXPECT_LT(std::stol(text.substr(at + 13)), 1000);
}
