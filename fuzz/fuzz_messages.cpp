// Any message file must load or fail with one of its codes, and the table must then hold at
// most ten lines of at most 70 characters, none with a line end or the end-of-file mark in it,
// marked loaded only after a successful load; and nothing after the end-of-file mark counts.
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

uint8_t Load(const std::string& bytes) {
  std::FILE* f = std::fopen(TempPath().c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  resources::MessageFile.MessagesLoaded = true;  // must be cleared by the load
  uint8_t error = 0xEE;
  resources::LoadMessages(TempPath(), error);
  std::remove(TempPath().c_str());
  return error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const uint8_t error = Load(bytes);
  if (error != 0 && error != 1 && error != 8) std::abort();
  if (resources::MessageFile.MessagesLoaded != (error == 0)) std::abort();
  for (int k = 1; k <= 10; ++k) {
    const std::string& m = resources::MessageFile.Messages[k];
    if (m.size() > 70 || m.find_first_of("\r\n\x1a") != std::string::npos) std::abort();
  }
  // The end-of-file mark ends the file: whatever follows it changes nothing.
  const size_t mark = bytes.find('\x1a');
  if (mark != std::string::npos) {
    const resources::MessageTable before = resources::MessageFile;
    const std::string cut = bytes.substr(0, mark) + '\x1a' + "\r\nmore\r\n\r\n";
    if (Load(cut) != error) std::abort();
    for (int k = 0; k <= 10; ++k) {
      if (resources::MessageFile.Messages[k] != before.Messages[k]) std::abort();
    }
  }
  return 0;
}
