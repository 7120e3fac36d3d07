// seeds: tests/e2e
//
// Any script text must parse or be refused with "line N: ..." naming one of its lines, without a
// raw control byte and with a bounded quote; a parsed script keeps every number in its range and
// every setting before the first event.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  std::vector<headless::ScriptCommand> commands;
  std::string error;
  if (!headless::ParseScript(lines, commands, error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    const long n = std::strtol(error.c_str() + 5, nullptr, 10);
    if (n < 1 || static_cast<size_t>(n) > lines.size()) std::abort();
    for (char c : error) {
      if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    // The message, then at most 80 characters of up to 4 bytes each (or an escape), and "...".
    if (error.size() > 120 + 80 * 4 + 3) std::abort();
    return 0;
  }
  bool event_seen = false;
  for (const headless::ScriptCommand& c : commands) {
    using headless::ScriptVerb;
    const bool setting = c.verb == ScriptVerb::Clock || c.verb == ScriptVerb::Heap ||
                         c.verb == ScriptVerb::NoMouse || c.verb == ScriptVerb::Game ||
                         c.verb == ScriptVerb::Continue || c.verb == ScriptVerb::Name;
    if (setting && event_seen) std::abort();
    event_seen = event_seen || (!setting && c.verb != ScriptVerb::Keep);
    if (c.line < 1 || static_cast<size_t>(c.line) > lines.size()) std::abort();
    if (c.x < 0 || c.x > 639 || c.y < 0 || c.y > 349) std::abort();
    if (c.verb == ScriptVerb::Wait && c.number > headless::kMaxWaitMs) std::abort();
    if (c.verb == ScriptVerb::Clock && c.number >= 86400000) std::abort();
    if (c.verb == ScriptVerb::Heap && (c.number < 1 || c.number > 350000)) std::abort();
    if (c.verb == ScriptVerb::Game && (c.number < 1 || c.number > 99999)) std::abort();
    if ((c.verb == ScriptVerb::Shot || c.verb == ScriptVerb::Dump || c.verb == ScriptVerb::Text ||
         c.verb == ScriptVerb::Keep || c.verb == ScriptVerb::Continue) &&
        c.text.empty()) {
      std::abort();
    }
  }
  return 0;
}
