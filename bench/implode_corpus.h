// Inputs the implode codec is measured and checked on: the rules text as the game gets it, two
// large synthetic payloads, and the streams of the compression library in the shared fixtures.
#pragma once
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/cp866.h"

namespace implode_corpus {

inline bool ReadAll(const std::string& path, std::string& bytes) {
  bytes.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return true;
}

// The rules text as Thelp.cmp holds it: code page 866, CR LF line ends; "" when not found.
inline std::string RulesText(const std::string& source_dir) {
  std::string utf8;
  if (!ReadAll(source_dir + "/data/rules.txt", utf8)) return "";
  std::string text;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += platform::Cp866(line) + "\r\n";
    start = end + 1;
  }
  return text;
}

constexpr size_t kLargeSize = 4 << 20;

inline std::string Repeated(const std::string& piece, size_t size) {
  std::string s;
  if (piece.empty()) return s;
  while (s.size() < size) s += piece;
  return s;
}

// Random bytes, runs of a few byte values, and blocks repeated at various distances.
inline std::string MixedBinary(size_t size) {
  std::mt19937 rng(1);
  std::string s;
  while (s.size() < size) {
    const size_t n = 64 + rng() % 4000;
    switch (rng() % 3) {
      case 0:
        for (size_t i = 0; i < n; ++i) s += static_cast<char>(rng());
        break;
      case 1:
        for (size_t i = 0; i < n; ++i) s += static_cast<char>(rng() % 4);
        break;
      default: {
        const size_t distance = 1 + rng() % (s.empty() ? 1 : (s.size() < 4096 ? s.size() : 4096));
        for (size_t i = 0; i < n; ++i) s += s.empty() ? '\0' : s[s.size() - distance];
        break;
      }
    }
  }
  return s;
}

// Runs of one byte: `kind` 0 gives runs of 1..127 bytes of three values, 1 runs of 60..159 'a's
// each ended by a random byte, 2 blocks of 2000 spaces between short lines of text.
inline std::string ByteRuns(size_t size, int kind) {
  std::mt19937 rng(3);
  std::string s;
  while (s.size() < size) {
    if (kind == 0) {
      const size_t n = 1 + rng() % 127;
      s += std::string(n, static_cast<char>(rng() % 3));
    } else if (kind == 1) {
      const size_t n = 60 + rng() % 100;
      s += std::string(n, 'a');
      s += static_cast<char>(rng());
    } else {
      s += std::string(2000, ' ');
      s += "text here " + std::to_string(rng());
    }
  }
  return s;
}

// A stream of the compression library and what it decodes to.
struct Fixture {
  std::string name;
  std::string stream;
  std::string decoded;
};

inline const char* const kFixtureNames[] = {"blast-test", "sb-small",       "sb-medium",
                                            "sb-large",   "sb-large-ascii", "sb-binary"};

// The fixtures found in fixtures_dir/implode; empty when the directory is absent.
inline std::vector<Fixture> Fixtures(const std::string& fixtures_dir) {
  std::vector<Fixture> found;
  for (const char* name : kFixtureNames) {
    Fixture f;
    f.name = name;
    const std::string base = fixtures_dir + "/implode/" + name;
    if (ReadAll(base + ".pk", f.stream) && ReadAll(base + ".out", f.decoded) &&
        f.stream.size() >= 2) {
      found.push_back(f);
    }
  }
  return found;
}

}  // namespace implode_corpus
