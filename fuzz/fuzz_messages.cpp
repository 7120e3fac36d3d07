// sources: src/resources/messages.cpp
//
// Any message file must load or fail with one of its codes, and the table must then hold at
// most ten lines of at most 70 characters, none with a line end or the end-of-file mark in it,
// marked loaded only after a successful load.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/messages.h"

namespace {

const std::string& TempPath() {
  static const std::string path = "/tmp/fuzz_messages." + std::to_string(getpid()) + ".txt";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(TempPath().c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  resources::MessageFile.MessagesLoaded = true;  // must be cleared by the load
  resources::MessageFile.Messages[0] = "stale";
  uint8_t error = 0xEE;
  resources::LoadMessages(TempPath(), error);
  std::remove(TempPath().c_str());
  if (error != 0 && error != 1 && error != 8) std::abort();
  if (resources::MessageFile.MessagesLoaded != (error == 0)) std::abort();
  if (!resources::MessageFile.Messages[0].empty()) std::abort();
  for (int k = 1; k <= 10; ++k) {
    const std::string& m = resources::MessageFile.Messages[k];
    if (m.size() > 70 || m.find_first_of("\r\n\x1a") != std::string::npos) std::abort();
  }
  return 0;
}
