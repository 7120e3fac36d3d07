// Any font file, of any size and with any amount of free memory, must load whole (up to the
// 16-bit size) or end the program in order; and then every character code, drawn at the edges
// of the page and beyond them, with any glyph height, must stay inside page 0.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "resources/font.h"

// The library's glyph tables are generated at build time; no library text is drawn here.
const uint8_t graph::kLowGlyphs8x8[128 * 8] = {};
const uint8_t graph::kHighGlyphs8x8[128 * 8] = {};

namespace {

// The first input byte: bits 0-5 a glyph height (0..63, 14 for values above 40), bit 6 a heap
// too small for the file, bit 7 the file stretched past 64 KiB.
constexpr uint8_t kHeightBits = 0x3F;
constexpr uint8_t kSmallHeap = 0x40;
constexpr uint8_t kOversize = 0x80;

const std::string& TempPath() {
  static const std::string path = "/tmp/fuzz_font." + std::to_string(getpid()) + ".fnt";
  return path;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size, bool oversize) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (oversize && truncate(path.c_str(), 70000 + static_cast<off_t>(size)) != 0) std::abort();
}

const int16_t kColumns[] = {-32768, -300, -1, 0, 1, 2, 40, 73, 79, 80, 81, 32767};
const int16_t kRows[] = {-32768, -14, -13, -1, 0, 1, 175, 336, 337, 349, 350, 32767};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  ++data;
  --size;
  platform::ResetMachine();
  resources::ResetFont();
  const int height = options & kHeightBits;
  resources::GlyphHeight = static_cast<int16_t>(height > 40 ? 14 : height);
  platform::HeapReset((options & kSmallHeap) != 0 ? size / 2 : platform::kDefaultHeapCapacity);
  const bool oversize = (options & kOversize) != 0;
  WriteFile(TempPath(), data, size, oversize);
  bool ended = false;
  try {
    resources::LoadFont(TempPath());
  } catch (const platform::ProgramEnd& end) {
    if (end.code != 1) std::abort();  // a stopped start-up is a failure
    ended = true;
  }
  std::remove(TempPath().c_str());
  if (ended) {
    // Only a lack of memory may stop this load, and then nothing is kept.
    if ((options & kSmallHeap) == 0 || platform::HeapInUse() != 0) std::abort();
    return 0;
  }
  const size_t file_size = oversize ? 70000 + size : size;
  const size_t expected = file_size > 0xFFFF ? 0xFFFF : file_size;
  if (resources::FontSize != expected || platform::HeapInUse() != expected) std::abort();
  if (expected > 0 && std::memcmp(resources::FontData, data, size < expected ? size : expected))
    std::abort();

  std::memset(platform::Display.planes[1], 0xA5, sizeof platform::Display.planes[1]);
  std::string every_code(256, '\0');
  for (int c = 0; c < 256; ++c) every_code[c] = static_cast<char>(c);
  for (int16_t column : kColumns) {
    for (int16_t y : kRows) {
      resources::DrawFontText(column, y, every_code);
    }
  }
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int i = 0; i < platform::kPlaneBytes; ++i) {
      if (platform::Display.planes[1][p][i] != 0xA5) std::abort();
    }
  }
  return 0;
}
