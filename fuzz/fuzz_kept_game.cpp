// Any text must be read as a kept game or refused with a one-line reason; a game read lies in its
// ranges and is written back to the very same text (the decisions of an earlier version's
// figures to a text of decisions), which reads again to the same game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/kept_game.h"

namespace {

// The input with a right checksum line after it, so that the fields' reader is reached too.
std::string Signed(const std::string& body) {
  uint32_t h = 2166136261u;
  for (const char c : body) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  char line[24];
  std::snprintf(line, sizeof line, "check=%08x\n", h);
  return body + line;
}

void Check(const std::string& text) {
  model::KeptGame kept;
  std::string reason;
  if (!model::DecodeKeptGame(text, kept, reason)) {
    if (reason.empty() || reason.find('\n') != std::string::npos || reason.size() > 200) {
      std::abort();
    }
    return;
  }
  if (!model::CheckKeptGame(kept).empty()) std::abort();
  if (kept.state.Year < 2 || kept.state.Year > model::LastYear) std::abort();
  // A text of decisions is written back as it stands; one of an earlier version's figures
  // becomes the decisions read from them.
  const std::string again = model::EncodeKeptGame(kept);
  if (text.rfind("fishery-kept 2\n", 0) == 0 && again != text) std::abort();
  if (text.rfind("fishery-kept 1\n", 0) == 0 && !kept.from_figures) std::abort();
  model::KeptGame twice;
  if (!model::DecodeKeptGame(again, twice, reason)) std::abort();
  if (model::EncodeKeptGame(twice) != again) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(text);
  Check(Signed(text));
  return 0;
}
