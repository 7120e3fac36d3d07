#include "platform/publish_file.h"

#include <string>

namespace platform {
namespace {

// The decimal number that `text` is wholly (at most nine digits), or 0.
long DecimalOf(const std::string& text) {
  if (text.empty() || text.size() > 9) return 0;
  long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

long PendingFileWriter(const std::string& entry, const std::string& final_name) {
  // ".NAME.PID-COUNT-CLOCK.tmp", as Create makes it.
  const std::string head = "." + final_name + ".";
  const std::string tail = ".tmp";
  if (final_name.empty() || entry.size() <= head.size() + tail.size() ||
      entry.compare(0, head.size(), head) != 0 ||
      entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0) {
    return 0;
  }
  const std::string tag = entry.substr(head.size(), entry.size() - head.size() - tail.size());
  const size_t dash = tag.find('-');
  if (dash == std::string::npos || tag.find('-', dash + 1) == std::string::npos) return 0;
  return DecimalOf(tag.substr(0, dash));
}

}  // namespace platform
