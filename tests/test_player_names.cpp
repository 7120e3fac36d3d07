// The player's name is a pupil's free text: hostile names go through the runner into the card's
// CSV, its file name and its picture's caption, and through the class table into its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "model/card_format.h"
#include "model/player_text.h"
#include "model/result_card.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kHostileNames = {
    "Иванов Пётр, 7Б",
    std::string(10000, 'Z'),  // 10 KB
    std::string("Nul\0in\r\nthe\tmiddle", 18),
    "\xE2\x80\xAE"
    "evil.exe\xE2\x80\xAC txt",  // right-to-left override
    "x;=cmd|' /C calc'!A0;y",
    "a;=1+1;b",
    "-1",
    "<script>alert('x')</script>",
    "../../x",
    "\xFF\xFE\xC3(broken \xED\xA0\x80 UTF-8",
    "@SUM(1+1)",
    "  ",
};

// Printable escapes every byte that is no UTF-8, every control and reordering mark (and '\\').
bool ValidUtf8WithoutControls(std::string s) {
  // Printable escapes backslashes too, so they go first; after that, any difference between input
  // and output means a bad byte or a control.
  s.erase(std::remove(s.begin(), s.end(), '\\'), s.end());
  return model::Printable(s) == s;
}

TEST(PlayerNames, CleanedNamesAndFileNamePartsAreSafe) {
  for (const std::string& raw : kHostileNames) {
    SCOPED_TRACE(model::Printable(raw.substr(0, 60)));
    const std::string name = model::CleanPlayerName(raw);
    EXPECT_TRUE(ValidUtf8WithoutControls(name)) << model::Printable(name);
    EXPECT_LE(model::CharCount(name), model::kMaxPlayerNameChars);
    EXPECT_EQ(name.find("\xE2\x80\xAE"), std::string::npos);
    EXPECT_EQ(model::CleanPlayerName(name), name) << "cleaning twice changes nothing";
    const std::string part = model::FileNamePart(raw);
    EXPECT_LE(model::CharCount(part), model::kMaxFileNameChars);
    EXPECT_EQ(part.find_first_of("/\\.:*?\"<>| '\0", 0, 13), std::string::npos) << part;
    EXPECT_TRUE(ValidUtf8WithoutControls(part));
    EXPECT_TRUE(part.empty() || (part.front() != '_' && part.back() != '_')) << part;
    // The name is whole in the card when it fits, cut at a character otherwise.
    EXPECT_EQ(model::NameOfCell(model::SplitCsvLine(model::CsvText(name))[0]), name);
  }
  EXPECT_EQ(model::FileNamePart("Иванов Пётр, 7Б"), "Иванов_Пётр_7Б");
  EXPECT_EQ(model::FileNamePart("../../x"), "x");
  std::string hundred, forty;
  for (int i = 0; i < 100; ++i) (i < 40 ? forty : hundred) += "Я";
  EXPECT_EQ(model::FileNamePart(hundred + forty), forty) << "40 characters, cut between them";
  EXPECT_EQ(model::CleanPlayerName(" \t Ан\x01на \r\n"), "Ан на");
  EXPECT_EQ(model::CleanPlayerName("\xFFx"), "\xEF\xBF\xBDx");
  // Invisible format characters go, wherever they stand; the joiner stays only inside a word.
  const struct {
    const char* raw;
    const char* clean;
  } format_cases[] = {
      {"\u202EАня\u202C", "Аня"},              // right-to-left override
      {"\u2067Боря\u2069 7Б", "Боря 7Б"},      // isolates
      {"Ва\u200Bся", "Вася"},                  // zero-width space
      {"Ва\u200Cся\u00AD", "Вася"},            // non-joiner, soft hyphen
      {"\u2060Гена\u2063\uFEFF", "Гена"},      // word joiner, invisible separator, BOM
      {"\U000E0041Дина\U000E007F", "Дина"},    // tags
      {"👩\u200D💻 Ира", "👩\u200D💻 Ира"},        // the joiner inside a word
      {"\u200DИра\u200D", "Ира"},              // not at a word's ends
      {"Ира \u200D Оля", "Ира Оля"},           // nor between words
      {"Ира\u200D\u200D\u202EОля", "ИраОля"},  // nor before other marks
  };
  for (const auto& c : format_cases) {
    EXPECT_EQ(model::CleanPlayerName(c.raw), c.clean) << model::Printable(c.raw);
  }
  // Copies of one day's card of one name never share a name.
  std::set<std::string> bases;
  for (int copy = 1; copy <= 3; ++copy) {
    bases.insert(model::CardBaseName(417, {2026, 12, 25}, copy, "Иванов Пётр, 7Б"));
  }
  bases.insert(model::CardBaseName(417, {2026, 12, 25}, 1, ""));
  EXPECT_EQ(bases.size(), 4u);
  EXPECT_EQ(*bases.begin(), "fishery-00417-2026-12-25");
}

// Every text cell is quoted, and each part a spreadsheet may split it into (at , ; tab | or a line
// end, whatever its locale's separator) that would start a formula gets an apostrophe, which our
// reader takes off again.
TEST(PlayerNames, TextCellsHoldNoFormulaWhereverASpreadsheetSplits) {
  const struct {
    std::string text, cell;
  } cases[] = {
      {"Иванов", "\"Иванов\""},
      {"=1+1", "\"'=1+1\""},
      {"-1", "\"'-1\""},
      {"+1", "\"'+1\""},
      {"@SUM(1+1)", "\"'@SUM(1+1)\""},
      {"a;=1+1;b", "\"a;'=1+1;b\""},
      {"x;=cmd|' /C calc'!A0;y", "\"x;'=cmd|'' /C calc'!A0;y\""},
      {"a, -b", "\"a,' -b\""},
      {"a\t=1\r\n+2|@3", "\"a\t'=1\r\n'+2|'@3\""},
      {"'quoted'", "\"''quoted'\""},
      {"say \"hi\" - ok", "\"say \"\"hi\"\" - ok\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(model::Printable(c.text));
    EXPECT_EQ(model::CsvText(c.text), c.cell);
    const std::string inside = c.cell.substr(1, c.cell.size() - 2);
    std::string unquoted;
    for (size_t i = 0; i < inside.size(); ++i) {
      if (inside[i] == '"') ++i;
      unquoted += inside[i];
    }
    EXPECT_EQ(model::TextOfCsvCell(unquoted), c.text);
  }
  // Read back as the text cells of older cards: an apostrophe before anything else stays.
  EXPECT_EQ(model::TextOfCsvCell("'abc"), "'abc");
  EXPECT_EQ(model::NameOfCell("'=1+1"), "=1+1");
}

// Puts the name line ahead of the recorded game; an empty name leaves the script unchanged, which
// gives the unnamed baseline.
std::vector<std::string> NamedGame(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(testsupport::SourceDir() + "/tests/web/result_card.script");
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  if (!name.empty()) lines.insert(lines.begin(), "name " + name);
  return lines;
}

// Whole games under hostile names (as a script line can hold them: no line ends, no NUL) give cards
// the class table takes, with one quoted, defused name row, a safe file name and a captioned
// picture whose upper part is the final page; the class page shows no name as markup.
TEST(PlayerNames, HostileNamesReachCardsCaptionsAndTheClassPageDefused) {
  const std::string cards = testsupport::MakeScratchDir("names");
  const testsupport::RunResult plain = testsupport::RunScript(NamedGame(""), "", cards);
  ASSERT_EQ(plain.exit_code, 0) << plain.out;
  std::string plain_png;
  for (const auto& e : fs::directory_iterator(cards)) {
    if (e.path().extension() == ".png") plain_png = e.path().string();
  }
  const testsupport::Image unnamed = testsupport::ReadPng(plain_png);
  ASSERT_EQ(unnamed.width, 640);
  std::vector<std::string> csvs;
  for (const std::string& raw : kHostileNames) {
    std::string name = raw;
    for (char& c : name) {
      if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    }
    if (model::CleanPlayerName(name).empty()) continue;
    SCOPED_TRACE(model::Printable(name.substr(0, 60)));
    const std::string dir = testsupport::MakeScratchDir("named");
    const testsupport::RunResult r = testsupport::RunScript(NamedGame(name), "", dir);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);
    const std::string base = "fishery-00321-";
    for (const fs::path& f : files) {
      const std::string file = f.filename().string();
      EXPECT_EQ(file.rfind(base, 0), 0u) << file;
      EXPECT_LE(model::CharCount(file), base.size() + 11 + 1 + model::kMaxFileNameChars + 4);
      EXPECT_EQ(file.find_first_of("\\:*?\"<>| '"), std::string::npos) << file;
      EXPECT_EQ(f.parent_path(), fs::path(dir));
    }
    const fs::path csv = files[0].extension() == ".csv" ? files[0] : files[1];
    const fs::path png = files[0].extension() == ".png" ? files[0] : files[1];
    std::string text;
    ASSERT_TRUE(testsupport::ReadFileBytes(csv.string(), text));
    size_t rows = 0;
    std::string cell;
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find("\r\n", at), text.size());
      const std::string line = text.substr(at, end - at);
      if (line.rfind("\"Имя\",", 0) == 0) {
        ++rows;
        EXPECT_EQ(line.rfind("\"Имя\",\"", 0), 0u) << "always quoted";
        const std::vector<std::string> f = model::SplitCsvLine(line);
        ASSERT_EQ(f.size(), 2u);
        cell = f[1];
      }
      at = end + 2;
    }
    ASSERT_EQ(rows, 1u);
    EXPECT_TRUE(std::strchr("=+-@\t\r", cell[0]) == nullptr) << cell;
    EXPECT_EQ(model::NameOfCell(cell), model::CleanPlayerName(name));
    csvs.push_back(csv.string());

    const testsupport::Image card = testsupport::ReadPng(png.string());
    ASSERT_EQ(card.width, 640);
    ASSERT_GT(card.height, unnamed.height) << "the name's lines lengthen the band";
    EXPECT_TRUE(std::equal(card.rgb.begin(), card.rgb.begin() + 640 * 480 * 3, unnamed.rgb.begin()))
        << "the page above the band is the final page";
    size_t ground = 0, ink = 0;
    for (int y = 482; y < card.height; ++y) {
      for (int x = 0; x < 640; ++x) (card.At(x, y) == 0xF4F1E8 ? ground : ink) += 1;
    }
    EXPECT_GT(ground, ink * 4) << "a light band";
    EXPECT_GT(ink, 2000u) << "with text on it";
  }
  ASSERT_GE(csvs.size(), 8u);

  const std::string scratch = testsupport::MakeScratchDir("names-page");
  const std::string page = scratch + "/class.html";
  std::vector<std::string> args = {testsupport::BinaryDir() + "/fishery-results", "--html", page};
  args.insert(args.end(), csvs.begin(), csvs.end());
  const testsupport::RunResult r = testsupport::RunProgram(args, scratch);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string html;
  ASSERT_TRUE(testsupport::ReadFileBytes(page, html));
  EXPECT_NE(html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(html.find("\xE2\x80\xAE"), std::string::npos);
  // Parsed as a browser would: only the page's own elements, no script, nothing external.
  const std::string check =
      "import sys, html.parser\n"
      "tags = set()\n"
      "class P(html.parser.HTMLParser):\n"
      "  def handle_starttag(self, t, a):\n"
      "    tags.add(t)\n"
      "    for k, v in a:\n"
      "      if k in ('src', 'href') or (v or '').lower().startswith('javascript'): print('ext', "
      "k)\n"
      "P().feed(open(sys.argv[1], encoding='utf-8').read())\n"
      "print(' '.join(sorted(tags)))\n";
  const testsupport::RunResult parsed =
      testsupport::RunProgram({"/usr/bin/env", "python3", "-c", check, page}, scratch);
  if (parsed.exit_code != 0) GTEST_SKIP() << "no python3: " << parsed.err;
  EXPECT_EQ(parsed.out,
            "bdi body circle div figcaption figure g h1 head html line meta p rect span style svg "
            "table tbody td text th thead title tr\n");
}

}  // namespace
