// The desktop entry's option parsing and data directory search (the binary itself is run by
// tests/entry_cli.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/data_search.h"
#include "app/options.h"
#include "app/start_flow.h"
#include "platform/data_file.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using app::Action;

// One command line and what it must parse to. The last two fields are read in turn, never
// together: a Refuse row is checked against error alone, each other row against game_number alone,
// so the 0 in the refused rows is only a filler.
struct OptionCase {
  std::vector<std::string> args;
  Action action;
  // 0 also stands for a command line without --game, since the numbers accepted start at 1.
  uint32_t game_number;
  const char* error;  // the start of the refusal, for Action::Refuse
};

// The rows fix several rules at once. The last --game wins (7 then 8 gives 8), leading zeros stay
// decimal (00042 is 42), --help beats --version in either order, and an unknown option refuses the
// whole line even after --help. 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and pass
// as a valid game, so the range must be checked before narrowing.
const OptionCase kOptionCases[] = {
    {{}, Action::Play, 0, ""},
    {{"--game", "1"}, Action::Play, 1, ""},
    {{"--game", "99999"}, Action::Play, 99999, ""},
    {{"--game=00042"}, Action::Play, 42, ""},
    {{"--game", "7", "--game", "8"}, Action::Play, 8, ""},
    {{"--help"}, Action::Help, 0, ""},
    {{"-h"}, Action::Help, 0, ""},
    {{"--version"}, Action::Version, 0, ""},
    {{"--version", "--help"}, Action::Help, 0, ""},
    {{"--game", "5", "--version"}, Action::Version, 5, ""},
    {{"--game", "0"}, Action::Refuse, 0, "--game needs a number from 1 to 99999, not '0'"},
    {{"--game", "100000"}, Action::Refuse, 0, "--game needs a number from 1 to 99999"},
    {{"--game", "4294967297"}, Action::Refuse, 0, "--game needs a number"},
    {{"--game", "-5"}, Action::Refuse, 0, "--game needs a number"},
    {{"--game", "+5"}, Action::Refuse, 0, "--game needs a number"},
    {{"--game", "12x"}, Action::Refuse, 0, "--game needs a number"},
    {{"--game", " 12"}, Action::Refuse, 0, "--game needs a number"},
    {{"--game", ""}, Action::Refuse, 0, "--game needs a number"},
    {{"--game="}, Action::Refuse, 0, "--game needs a number"},
    {{"--game"}, Action::Refuse, 0, "--game needs a value"},
    {{"--help=yes"}, Action::Refuse, 0, "--help takes no value"},
    {{"--bogus"}, Action::Refuse, 0, "unknown option '--bogus'"},
    {{"--help", "--bogus"}, Action::Refuse, 0, "unknown option '--bogus'"},
    {{"-x"}, Action::Refuse, 0, "unknown option '-x'"},
    {{"--Help"}, Action::Refuse, 0, "unknown option"},
    {{"data"}, Action::Refuse, 0, "unexpected argument 'data'"},
    {{"-"}, Action::Refuse, 0, "unexpected argument '-'"},
};

TEST(EntryOptions, EachCommandLineGivesItsActionOrOneRefusal) {
  for (const OptionCase& c : kOptionCases) {
    std::string line;
    // The brackets keep empty arguments and stray spaces visible in a failure: the row with " 12"
    // prints as [--game] [ 12].
    for (const std::string& a : c.args) line += "[" + a + "] ";
    const app::Options o = app::ParseOptions(c.args);
    EXPECT_EQ(o.action, c.action) << line;
    if (c.action == Action::Refuse) {
      // rfind with position 0 can match only at the very start, so a result of 0 means the refusal
      // begins with the expected text; the table may therefore give just its opening words.
      EXPECT_EQ(o.error.rfind(c.error, 0), 0u) << line << "-> " << o.error;
      EXPECT_EQ(o.error.find('\n'), std::string::npos) << line;
    } else {
      EXPECT_EQ(o.game_number, c.game_number) << line;
    }
  }
}

TEST(EntryOptions, NewStartsAfreshAndTakesNoValue) {
  EXPECT_TRUE(app::ParseOptions({"--new"}).new_game);
  EXPECT_TRUE(app::ParseOptions({"--game", "5", "--new"}).new_game);
  EXPECT_FALSE(app::ParseOptions({"--game", "5"}).new_game);
  EXPECT_FALSE(app::ParseOptions({"--help"}).new_game);
  // The =value form is refused even for 1, because the option is a bare switch; the same holds for
  // --help=yes in the table above.
  EXPECT_EQ(app::ParseOptions({"--new=1"}).error, "--new takes no value");
  EXPECT_EQ(app::ParseOptions({"--new", "--help"}).action, Action::Help);
}

// The name is free text, taken as given (the card cleans it), also when it looks like an option.
TEST(EntryOptions, TheNameIsTakenAsGiven) {
  // The value after --name is consumed whatever it looks like: "--game" becomes the name, not a
  // second option, and "a=b" is not split at its equals sign. An empty name is accepted in the =
  // form, and 10000 characters come back uncut.
  const struct {
    std::vector<std::string> args;
    std::string name;
  } cases[] = {
      {{"--name", "Иванов Пётр, 7Б"}, "Иванов Пётр, 7Б"},
      {{"--name=<script>"}, "<script>"},
      {{"--name", "--game"}, "--game"},
      {{"--name", "a=b", "--game", "3"}, "a=b"},
      {{"--name="}, ""},
      {{"--name", std::string(10000, 'x')}, std::string(10000, 'x')},
  };
  for (const auto& c : cases) {
    const app::Options o = app::ParseOptions(c.args);
    EXPECT_EQ(o.action, Action::Play) << c.args[0];
    EXPECT_EQ(o.player_name, c.name);
  }
  EXPECT_EQ(app::ParseOptions({"--name"}).error, "--name needs a value");
  EXPECT_NE(app::UsageText({}).find("--name TEXT"), std::string::npos);
}

TEST(EntryOptions, ARefusalQuotesAtMostAShortPieceOfTheArgument) {
  const app::Options o = app::ParseOptions({"--" + std::string(5000, 'z')});
  EXPECT_EQ(o.action, Action::Refuse);
  // The limit counts bytes of the whole message, fixed words included, so only a small part of the
  // 5002-byte argument can be quoted.
  EXPECT_LT(o.error.size(), 80u);
}

TEST(EntryOptions, UsageNamesTheGameItsDataDirectoriesAndKeys) {
  const std::string text = app::UsageText({"/one/data", "/two/data"});
  // The two directories are searched for as one piece, which also fixes their order, their indent
  // and one per line.
  for (const char* part : {"Рыбный промысел", "--game", "--version", "FISHERY_DATA_DIR",
                           "  /one/data\n  /two/data\n", "F1", "F9"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(app::VersionText().rfind("fishery ", 0), 0u);
}

// ---------------------------------------------------------------- data directory search

std::string DataDirWithout(const std::string& tag, const std::string& left_out) {
  // Fills a scratch directory with a one-byte file for each name in kDataFileNames except
  // left_out; a left_out that equals no name gives the complete set.
  const std::string dir = testsupport::MakeScratchDir(tag);
  for (const char* name : platform::kDataFileNames) {
    // The stream is a temporary, closed at the end of the statement, so each file is on disk
    // before the directory is returned.
    if (left_out != name) std::ofstream(fs::path(dir) / name) << "x";
  }
  return dir;
}

TEST(DesktopStart, TheCommandLineContinuesTheKeptGameOnlyWhenItAsksForIt) {
  using app::DesktopStart;
  struct Case {
    // A 0 means no number was given here, and no game is kept in the field kept below.
    uint32_t game;
    bool named, fresh;
    uint32_t kept;
    DesktopStart start;
  };
  // A fresh start never continues. Otherwise a number continues only the kept game it equals (417
  // with 417 kept, but not 418), and a name alone continues whatever is kept. With neither number
  // nor name the start page comes, kept game or not.
  const Case cases[] = {
      {0, false, false, 417, DesktopStart::StartPage},  // from the menu
      {0, false, false, 0, DesktopStart::StartPage},
      {0, false, true, 417, DesktopStart::StartPage},   // --new: the page, nothing kept offered
      {417, false, false, 417, DesktopStart::Continue},  // --game of the kept game
      {417, true, false, 417, DesktopStart::Continue},
      {417, false, true, 417, DesktopStart::NewGame},    // --game 417 --new
      {418, false, false, 417, DesktopStart::NewGame},
      {418, false, false, 0, DesktopStart::NewGame},
      {0, true, false, 417, DesktopStart::Continue},     // --name alone goes on
      {0, true, false, 0, DesktopStart::NewGame},
      {0, true, true, 417, DesktopStart::NewGame},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::DesktopStartOf(c.game, c.named, c.fresh, c.kept), c.start)
        << c.game << " " << c.named << " " << c.fresh << " " << c.kept;
  }
}

TEST(DataSearch, ADirectoryCountsOnlyWithEveryDataFile) {
  EXPECT_TRUE(app::HoldsDataFiles(DataDirWithout("whole", "")));
  for (const char* name : platform::kDataFileNames) {
    // Each name is left out in turn, so a search that forgot to look for one of the files would
    // fail here under that name.
    EXPECT_FALSE(app::HoldsDataFiles(DataDirWithout("lacking", name))) << name;
  }
  EXPECT_FALSE(app::HoldsDataFiles(testsupport::MakeScratchDir("empty")));
  EXPECT_FALSE(app::HoldsDataFiles(DataDirWithout("file", "") + "/Message.txt"));
  EXPECT_FALSE(app::HoldsDataFiles(""));
  EXPECT_FALSE(app::HoldsDataFiles("/nonexistent/fishery"));
}

// Only a variable that is set and names no directory is remarked on; an empty directory is one.
TEST(DataSearch, AVariableNamingNoDirectoryIsSaid) {
  const std::string empty = testsupport::MakeScratchDir("note-empty");
  const std::string file = DataDirWithout("note-file", "") + "/Message.txt";
  EXPECT_EQ(app::MissingDataDirNote(nullptr), "");
  EXPECT_EQ(app::MissingDataDirNote(""), "");
  EXPECT_EQ(app::MissingDataDirNote(empty.c_str()), "");
  EXPECT_EQ(app::MissingDataDirNote("/nonexistent/fishery"),
            "fishery: FISHERY_DATA_DIR names no directory ('/nonexistent/fishery'); looking "
            "further\n");
  // The path leads below a directory that exists but is no directory itself, so it must be
  // remarked on too.
  EXPECT_NE(app::MissingDataDirNote(file.c_str()), "");
}

TEST(DataSearch, TheFirstCandidateHoldingTheFilesWins) {
  // This relies on karta.pic being among kDataFileNames; otherwise directory a would be complete
  // and win the first check below.
  const std::string a = DataDirWithout("a", "karta.pic");
  const std::string b = DataDirWithout("b", "");
  const std::string c = DataDirWithout("c", "");
  EXPECT_EQ(app::FindDataDir({a, b, c}), b);
  // Both are complete here, so the order of the list alone decides.
  EXPECT_EQ(app::FindDataDir({c, b}), c);
  EXPECT_EQ(app::FindDataDir({a, "/nonexistent"}), "");
  EXPECT_EQ(app::FindDataDir({}), "");
}

TEST(DataSearch, CandidatesAreTheVariableThenBesideTheProgramThenInstalled) {
  const std::vector<std::string> with = app::DataCandidates("/from/env", "/opt/x/bin");
  ASSERT_GE(with.size(), 2u);
  EXPECT_EQ(with[0], "/from/env");
  EXPECT_EQ(with[1], "/opt/x/bin/data");
  // An unpacked tree, then the configured place: both end in the game's own directory.
  for (size_t i = 2; i < with.size(); ++i) {
    EXPECT_EQ(fs::path(with[i]).filename(), "fishery") << with[i];
    EXPECT_TRUE(fs::path(with[i]).is_absolute()) << with[i];
  }
  const std::vector<std::string> unset = app::DataCandidates(nullptr, "/opt/x/bin");
  const std::vector<std::string> empty = app::DataCandidates("", "/opt/x/bin");
  // An unset variable and an empty one must give the same list, with no blank candidate in front.
  EXPECT_EQ(unset, empty);
  ASSERT_EQ(unset.size(), with.size() - 1);
  EXPECT_EQ(unset[0], "/opt/x/bin/data");
  // An empty program directory shortens the list by exactly two entries.
  EXPECT_EQ(app::DataCandidates(nullptr, "").size(), unset.size() - 2);
}

TEST(DataSearch, TheBuildTreeIsFoundBesideTheTestPrograms) {
  // The tests live beside build/fishery, so build/data is what the game finds from here.
  const std::string exe_dir = app::ExecutableDir(nullptr);
  // Both sides are made canonical because the same directory may be spelled differently, through a
  // symbolic link for instance.
  EXPECT_EQ(fs::weakly_canonical(exe_dir), fs::weakly_canonical(testsupport::BinaryDir()));
  // The variable is passed as null so that the tester's own environment cannot redirect the
  // search. The result is compared as a plain string, so the found path must keep the spelling of
  // exe_dir.
  EXPECT_EQ(app::FindDataDir(app::DataCandidates(nullptr, exe_dir)),
            (fs::path(exe_dir) / "data").string());
}

}  // namespace
