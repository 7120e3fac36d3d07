#include "platform/publish_file.h"

#include <cerrno>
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

bool PendingFile::ReplaceRegularAs(const std::string& final_path) {
  if (!ReplaceableName(final_path)) {
    errno = ENOTSUP;
    return false;
  }
  return ReplaceAs(final_path);
}

bool ReplaceRegularFile(const std::string& path, const std::string& bytes) {
  PendingFile file;
  errno = 0;
  if (!ReplaceableName(path)) {  // before a temporary is left in a directory that is no place
    errno = ENOTSUP;
    return false;
  }
  return file.Create(path) && file.Write(bytes) && file.Finish() && file.ReplaceRegularAs(path);
}

}  // namespace platform
