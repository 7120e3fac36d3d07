// Code page 866 <-> UTF-8.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to code page 866; characters outside the code page become '?'.
std::string Cp866(std::string_view utf8);
std::string Utf8FromCp866(std::string_view cp866);
// Unicode code point of a code page 866 byte.
char32_t UnicodeOfCp866(unsigned char c);
// Bytes of the UTF-8 sequence that a lead byte starts (1 for ASCII and stray bytes).
size_t Utf8Length(unsigned char lead);
// The code page 866 byte of one typed character (UTF-8), or 0 where the text is not exactly one
// printable character of the code page.
uint8_t TypedCp866(std::string_view one);

}  // namespace platform
