// SHA-256 of a byte string (Nettle's), for keeping tokens and keys as hashes only.
#pragma once
#include <string>

namespace seaserver {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& bytes);

// Bytes as lower-case hexadecimal digits, two a byte.
std::string HexOf(const std::string& bytes);

}  // namespace seaserver
