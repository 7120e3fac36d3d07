// The one conversion of every number shown on screen: decimal, right-aligned in a minimum width.
#pragma once
#include <cstdint>
#include <string>

namespace model {

// Leading spaces up to `width` characters; a longer number is never cut; negatives take "-".
std::string FormatInt(int64_t value, int width);
// Rounded to a whole number, halves away from zero, then as FormatInt.
std::string FormatReal(double value, int width);
// Whole number nearest to value, halves away from zero.
int64_t RoundHalfAway(double value);

}  // namespace model
