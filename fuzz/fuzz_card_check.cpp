// Any file given to the class table is checked against the game it names or refused with a
// reason, without crashing or running on; whatever it holds, what is printed of it is inert.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tools/fishery-results/class_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  classtable::Card card;
  const std::string why = classtable::ReadAndCheckCard(text, card);
  if (why.empty() && (card.game < 1 || card.game > 99999)) std::abort();
  for (const std::string& shown :
       {classtable::Printable(text), classtable::SpreadsheetCell(text)}) {
    for (unsigned char c : shown) {
      if (c < 0x20 || c == 0x7F) std::abort();
    }
  }
  const std::string cell = classtable::SpreadsheetCell(text);
  if (!cell.empty() && (cell[0] == '=' || cell[0] == '@' || cell[0] == '+')) std::abort();
  return 0;
}
