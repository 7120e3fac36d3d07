// The pupil's name as a front end hands it over: typed into a page or taken from a learning
// platform, so any bytes at all.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

constexpr size_t kMaxPlayerName = 200;  // characters (code points)

// Valid UTF-8 only (stray bytes dropped), every control or line-breaking character a space,
// runs of spaces made one, no space at either end, at most kMaxPlayerName characters.
std::string CleanPlayerName(std::string_view raw);

}  // namespace app
