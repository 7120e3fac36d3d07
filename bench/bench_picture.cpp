// Decoding the game's pictures straight into display memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "resources/picture.h"

namespace {

// Returns the bytes after the picture header, which is what DecodePicture is given here. On
// failure data keeps its old contents.
bool ReadDataPicture(const char* name, std::vector<uint8_t>& data) {
  const std::string path = std::string(FISHERY_BINARY_DIR) + "/data/" + name;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::vector<uint8_t> bytes;
  uint8_t buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  // In a shorter file the iterator past the header would lie beyond the end. A file of exactly the
  // header's size passes and gives empty data.
  if (bytes.size() < resources::kPictureHeaderBytes) return false;
  data.assign(bytes.begin() + resources::kPictureHeaderBytes, bytes.end());
  return true;
}

void BM_DecodePicture(benchmark::State& state, const char* name) {
  std::vector<uint8_t> data;
  if (!ReadDataPicture(name, data)) {
    state.SkipWithError("picture not built");
    return;
  }
  platform::ResetMachine();
  for (auto _ : state) {
    resources::DecodePicture(0, data.data(), static_cast<uint32_t>(data.size()));
    // The last byte of the last plane: 80 bytes by 350 rows make 28000, so the highest index is
    // 27999.
    benchmark::DoNotOptimize(platform::Display.planes[0][3][27999]);
  }
  // Counts decoded picture bytes, not the file's size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * resources::kPictureBytes);
}

BENCHMARK_CAPTURE(BM_DecodePicture, karta, "karta.pic");
BENCHMARK_CAPTURE(BM_DecodePicture, title, "fish_pic.pic");

}  // namespace
