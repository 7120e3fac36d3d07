/*
 * Hashes a whole byte string in one pass with Nettle and spells the raw 32-byte digest in
 * hexadecimal through HexOf, the high half of each byte first.
 */
#include "sha256.h"

#include <nettle/sha2.h>

namespace seaserver {

std::string HexOf(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  // Unsigned, so that bytes from 0x80 up still give an index from 0 to 15.
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::string Sha256Hex(const std::string& bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  std::string digest(SHA256_DIGEST_SIZE, '\0');
  sha256_digest(&ctx, digest.size(), reinterpret_cast<uint8_t*>(digest.data()));
  return HexOf(digest);
}

}  // namespace seaserver
