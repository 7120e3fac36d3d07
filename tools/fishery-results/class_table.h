// Reading result cards for the class table, and making what it prints safe to show.
#pragma once
#include <string>
#include <vector>

#include "model/card_format.h"
#include "model/player_text.h"

namespace classtable {

struct Card {
  std::string file;
  std::string name;  // cleaned (model::CleanPlayerName); "" on cards without one
  std::string note;  // how the game came about, e.g. continued from an earlier version's keeping
  long game = 0;
  long long capital = 0;
  long fall_a = 0;
  long fall_b = 0;
  model::Grade grade = model::Grade::Unsatisfactory;
  long long steady_capital = 0;
  long steady_fall_a = 0;
  long steady_fall_b = 0;
  // The card's rows without their line ends: the same figures give the same text.
  std::string figures;
};

// Why `text` is not a whole result card, or "" when it is one and `card` holds its figures.
// Only the form is checked: one row per label, numbers in their ranges.
std::string ReadCard(const std::string& text, Card& card);

// The same, and then every figure checked against the game: the years played again from the
// card's fleets and allocations must give its catches, money, populations and other ships, and
// the final figures and the steady policy must be those the game gives for them.
std::string ReadAndCheckCard(const std::string& text, Card& card);

// The table's order: by grade, then by capital, the cards' own order kept between equals.
void SortForTable(std::vector<Card>& cards);

// The escapes of what the table prints (see model/player_text.h).
using model::Printable;

}  // namespace classtable
