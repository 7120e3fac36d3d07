// The one rule for a game number typed by a person, wherever it is given (the desktop's
// --game, the runner's `game N`, the web page's #game=N).
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// Decimal digits only, leading zeros allowed, of value 1 to kMaxGameNumber. False, and
// `number` untouched, for anything else.
bool ParseGameNumber(std::string_view text, uint32_t& number);

}  // namespace platform
