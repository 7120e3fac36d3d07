// Any picture data must decode into its own page only, and any picture file, of any size and
// with any amount of free memory, must load or fail with one of its codes, leave the adapter in
// its normal state and give back every byte it took; a file whose data fits must load and draw
// exactly what the decoder draws from the same data in memory.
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
#include "resources/picture.h"

// The library's glyph tables are generated at build time; no text is drawn here.
const uint8_t graph::kLowGlyphs8x8[128 * 8] = {};
const uint8_t graph::kHighGlyphs8x8[128 * 8] = {};

namespace {

// Options taken from the first input byte.
constexpr uint8_t kAsFile = 0x01;     // LoadPicture on a file rather than DecodePicture
constexpr uint8_t kPageOne = 0x02;    // destination page 1
constexpr uint8_t kAddHeader = 0x04;  // prepend a 2048-byte header to the rest of the input
constexpr uint8_t kOversize = 0x08;   // stretch the file past the 64 KiB data limit
constexpr uint8_t kSmallHeap = 0x10;  // a heap too small for most data

const std::string& TempPath() {
  static const std::string path = "/tmp/fuzz_picture." + std::to_string(getpid()) + ".pic";
  return path;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size, bool header,
               bool oversize) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (header) {
    static const uint8_t zeros[resources::kPictureHeaderBytes] = {};
    std::fwrite(zeros, 1, sizeof zeros, f);
  }
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (oversize) {
    // Zeros after the data: literal packets of 65536 bytes each, so the picture stays decodable.
    const off_t big = resources::kPictureHeaderBytes + resources::kPictureDataLimit + 1 + size;
    if (truncate(path.c_str(), big) != 0) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  ++data;
  --size;
  platform::ResetMachine();
  platform::HeapReset((options & kSmallHeap) != 0 ? 100 + size / 2
                                                  : platform::kDefaultHeapCapacity);
  const int page = (options & kPageOne) != 0 ? 1 : 0;
  const int other = 1 - page;
  // A known pattern on the other page shows any stray write.
  std::memset(platform::Display.planes[other], 0xA5, sizeof platform::Display.planes[other]);

  if ((options & kAsFile) != 0) {
    WriteFile(TempPath(), data, size, (options & kAddHeader) != 0, (options & kOversize) != 0);
    uint8_t error = 0xEE;
    resources::LoadPicture(TempPath(), static_cast<int16_t>(page), error);
    std::remove(TempPath().c_str());
    if (error != 0 && error != 1 && error != 2 && error != 7) std::abort();
    if (platform::HeapInUse() != 0) std::abort();
    if (error == 0 && platform::Display.map_mask != 0x0F) std::abort();
    if ((options & (kAddHeader | kOversize | kSmallHeap)) == kAddHeader) {
      // Data that fits must load, and exactly as the decoder draws it from memory.
      if (error != 0) std::abort();
      static uint8_t loaded[platform::kPlanes][platform::kPlaneBytes];
      std::memcpy(loaded, platform::Display.planes[page], sizeof loaded);
      std::memset(platform::Display.planes[page], 0, sizeof loaded);
      resources::DecodePicture(static_cast<int16_t>(page), data, static_cast<uint32_t>(size));
      if (std::memcmp(loaded, platform::Display.planes[page], sizeof loaded) != 0) std::abort();
    }
  } else {
    resources::DecodePicture(static_cast<int16_t>(page), data, static_cast<uint32_t>(size));
  }
  for (int p = 0; p < platform::kPlanes; ++p) {
    for (int i = 0; i < platform::kPlaneBytes; ++i) {
      if (platform::Display.planes[other][p][i] != 0xA5) std::abort();
    }
  }
  return 0;
}
