// Any file given to the class table is checked against the game it names or refused with a
// reason, without crashing or running on; whatever it holds, what is printed of it is inert.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tools/fishery-results/class_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  classtable::Card card;
  const std::string why = classtable::ReadAndCheckCard(text, card);
  if (why.empty() && (card.game < 1 || card.game > 99999)) std::abort();
  const std::string shown = classtable::Printable(text);
  for (unsigned char c : shown) {
    if (c < 0x20 || c == 0x7F) std::abort();
  }
  // Written as a text cell, it reads back whole, and no part a spreadsheet may split it into
  // starts a formula.
  const std::vector<std::string> cells = model::SplitCsvLine(model::CsvText(shown));
  if (cells.size() != 1 || model::TextOfCsvCell(cells[0]) != shown) std::abort();
  const std::string& cell = cells[0];
  for (size_t i = 0; i < cell.size(); ++i) {
    const bool part = i == 0 || std::strchr(",;\t|", cell[i - 1]) != nullptr;
    const size_t first = cell.find_first_not_of(' ', i);
    if (part && first != std::string::npos && std::strchr("=+-@", cell[first]) != nullptr &&
        cell[first] != '\0') {
      std::abort();
    }
  }
  return 0;
}
