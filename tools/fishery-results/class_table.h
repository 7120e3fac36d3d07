// Reading result cards for the class table.
#pragma once
#include <string>

#include "model/card_format.h"

namespace classtable {

struct Card {
  std::string file;
  long game = 0;
  long long capital = 0;
  long fall_a = 0;
  long fall_b = 0;
  model::Grade grade = model::Grade::Unsatisfactory;
  long long steady_capital = 0;
};

// Why `text` is not a whole result card, or "" when it is one and `card` holds its figures.
std::string ReadCard(const std::string& text, Card& card);

}  // namespace classtable
