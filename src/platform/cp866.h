// Code page 866 <-> UTF-8.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to code page 866; characters outside the code page become '?'.
std::string Cp866(std::string_view utf8);
std::string Utf8FromCp866(std::string_view cp866);
// Unicode code point of a code page 866 byte.
char32_t UnicodeOfCp866(unsigned char c);

}  // namespace platform
