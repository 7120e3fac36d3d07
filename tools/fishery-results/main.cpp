// fishery-results [--csv | --html PAGE] FILE.csv…: the class table of result cards, sorted by
// grade and then capital, printed or written as a printable page with a chart. Files that are
// not whole cards of a game played by its rules are named on standard error and skipped; cards
// of different games and copies of one card are pointed out.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "class_table.h"
#include "html_report.h"
#include "model/card_format.h"
#include "platform/data_file.h"
#include "platform/file_system.h"
#include "platform/publish_file.h"

namespace {

// Counts code points, not bytes, by skipping UTF-8 continuation bytes, which have the bit form
// 10xxxxxx. "Имя" is six bytes long but has width 3; padding by size() would push Cyrillic columns
// out of line.
size_t Width(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Columns of words; the others hold numbers, written as numbers below the header row.
bool IsWords(size_t column, size_t columns) {
  return column == 0 || column == 5 || column + 1 == columns;
}

void PrintTable(const std::vector<std::vector<std::string>>& rows, bool csv) {
  if (csv) {
    std::fputs("\xEF\xBB\xBF", stdout);
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::vector<std::string>& r = rows[k];
      for (size_t i = 0; i < r.size(); ++i) {
        std::fputs((i > 0 ? "," : ""), stdout);
        const bool words = k == 0 || IsWords(i, r.size());
        std::fputs((words ? model::CsvText(classtable::Printable(r[i])) : r[i]).c_str(), stdout);
      }
      std::fputs("\r\n", stdout);
    }
    return;
  }
  std::vector<std::vector<std::string>> shown = rows;
  for (auto& r : shown) {
    for (std::string& cell : r) cell = classtable::Printable(cell);
  }
  std::vector<size_t> widths(rows[0].size(), 0);
  for (const auto& r : shown) {
    for (size_t i = 0; i < r.size(); ++i) widths[i] = std::max(widths[i], Width(r[i]));
  }
  for (const auto& r : shown) {
    std::string line;
    for (size_t i = 0; i < r.size(); ++i) {
      const std::string pad(widths[i] - Width(r[i]), ' ');
      // Numbers stand right-aligned, words left-aligned; the last column carries no padding.
      const bool words = IsWords(i, r.size());
      if (i > 0) line += "  ";
      line += words ? r[i] + (i + 1 == r.size() ? "" : pad) : pad + r[i];
    }
    std::puts(line.c_str());
  }
}

// A class plays one game number; another number or the same card twice is worth a word. Returns
// the same for the class page, in Russian.
std::vector<std::string> WarnAboutMixedCards(const std::vector<classtable::Card>& cards) {
  std::vector<std::string> notes;
  // An ordered map, so the games are listed by ascending number: two cards of game 5 and one of
  // game 7 give "5 (2 cards), 7 (1 card)".
  std::map<long, int> games;
  for (const classtable::Card& c : cards) ++games[c.game];
  if (games.size() > 1) {
    std::string list, russian;
    for (const auto& [game, count] : games) {
      list += (list.empty() ? "" : ", ") + std::to_string(game) + " (" + std::to_string(count) +
              (count == 1 ? " card)" : " cards)");
      russian +=
          (russian.empty() ? "" : ", ") + std::to_string(game) + " (" + std::to_string(count) + ")";
    }
    std::fprintf(stderr, "fishery-results: warning: cards of different games: %s\n", list.c_str());
    notes.push_back("Внимание: карточки разных игр — " + russian +
                    ". У разных игр разные условия, их результаты сравнивать нельзя.");
  }
  std::map<std::string, const classtable::Card*> first;
  for (const classtable::Card& c : cards) {
    // emplace leaves an existing entry alone, so a third copy is also compared with the first
    // card, not with the second. The map holds pointers into cards, which stay valid because the
    // vector is not changed while the map lives.
    const auto [at, fresh] = first.emplace(c.figures, &c);
    if (!fresh) {
      std::fprintf(stderr, "fishery-results: warning: %s holds the same figures as %s\n",
                   classtable::Printable(c.file).c_str(),
                   classtable::Printable(at->second->file).c_str());
      notes.push_back("Внимание: у карточек " + classtable::Printable(c.file) + " и " +
                      classtable::Printable(at->second->file) + " одинаковые цифры.");
    }
  }
  return notes;
}

// The page whole under `path` or nothing: false with the reason on standard error.
bool WritePage(const std::string& path, const std::string& html) {
  platform::PendingFile page;
  // Cleared so that a step failing without setting errno is reported as EIO and not with a stale
  // reason from an earlier call.
  errno = 0;
  // Each step runs only if the one before it succeeded, so ReplaceAs is not reached with a page
  // that was not completely written.
  if (page.Create(path) && page.Write(html) && page.Finish() && page.ReplaceAs(path)) return true;
  std::fprintf(stderr, "fishery-results: cannot write %s: %s\n",
               classtable::Printable(path).c_str(), std::strerror(errno != 0 ? errno : EIO));
  return false;
}

}  // namespace

constexpr const char* kUsage = "usage: fishery-results [--csv | --html PAGE.html] FILE.csv...\n";

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  bool csv = false;
  std::string html;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string& a = args[i];
    if (a == "--csv") {
      csv = true;
    } else if (a == "--html") {
      if (i + 1 == argc) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      html = args[++i];
    } else if (a == "--help" || a == "-h") {
      std::printf(
          "%s"
          "Prints the class table of the result cards, best grade and capital first; with\n"
          "--html writes it instead as a printable page with a chart of the class.\n"
          "Exit code 0: every file was a card; 1: a file was skipped or the page could not be\n"
          "written; 2: wrong arguments.\n",
          kUsage);
      return 0;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty() || (csv && !html.empty())) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<classtable::Card> cards;
  bool skipped = false;
  for (const std::string& path : files) {
    std::string text, why;
    classtable::Card card;
    if (platform::ReadSmallFile(path, platform::kCardFileLimit, text, why)) {
      why = classtable::ReadAndCheckCard(text, card);
    }
    if (!why.empty()) {
      std::fprintf(stderr, "fishery-results: %s: %s, skipped\n",
                   classtable::Printable(path).c_str(), why.c_str());
      skipped = true;
      continue;
    }
    card.file = path;
    cards.push_back(card);
  }
  const std::vector<std::string> notes = WarnAboutMixedCards(cards);
  classtable::SortForTable(cards);
  if (!html.empty()) {
    const bool written = WritePage(html, classtable::ClassPageHtml(cards, notes));
    return skipped || !written ? 1 : 0;
  }
  std::vector<std::vector<std::string>> rows = {{"Имя", "Игра", "Капитал", "Сокращение в А, %",
                                                 "Сокращение в Б, %", "Оценка",
                                                 "Постоянная политика: капитал", "Файл"}};
  for (const classtable::Card& c : cards) {
    rows.push_back({c.name, std::to_string(c.game), std::to_string(c.capital),
                    std::to_string(c.fall_a), std::to_string(c.fall_b), model::GradeWords(c.grade),
                    std::to_string(c.steady_capital), c.file});
  }
  PrintTable(rows, csv);
  return skipped ? 1 : 0;
}
