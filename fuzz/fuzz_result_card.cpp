// sources: tools/fishery-results/class_table.cpp src/model/*.cpp src/platform/*.cpp
// src/winmgr/*.cpp src/resources/*.cpp src/game/*.cpp src/content/*.cpp src/shell/*.cpp
// src/services/*.cpp
//
// Any file given to the class table must be read as a card or refused with a reason; a card
// read must hold figures in their ranges, and splitting and quoting CSV fields must round-trip.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tools/fishery-results/class_table.h"
#include "platform/graph.h"

// The game's text is never drawn here: blank glyphs stand in for the generated tables.
const uint8_t graph::kLowGlyphs8x8[128 * 8] = {};
const uint8_t graph::kHighGlyphs8x8[128 * 8] = {};
#include "model/card_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  classtable::Card card;
  const std::string why = classtable::ReadCard(text, card);
  if (why.empty()) {
    if (card.game < 1 || card.game > 99999) std::abort();
    if (card.fall_a < 0 || card.fall_a > 100 || card.fall_b < 0 || card.fall_b > 100) std::abort();
  }
  // Fields without line ends survive a quote and a split.
  std::vector<std::string> fields = model::SplitCsvLine(text.substr(0, text.find_first_of("\r\n")));
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i)
    line += (i > 0 ? "," : "") + model::CsvField(fields[i]);
  if (model::SplitCsvLine(line) != fields) std::abort();
  return 0;
}
