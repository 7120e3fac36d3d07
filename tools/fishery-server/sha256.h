// SHA-256 of a byte string, for storing the companies' tokens as hashes only.
#pragma once
#include <string>

namespace seaserver {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace seaserver
