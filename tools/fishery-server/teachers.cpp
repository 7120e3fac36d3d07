#include "teachers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "entropy.h"
#include "settings.h"

namespace seaserver {

bool TeacherKey(const std::string& path, std::string& key) {
  if (path.empty()) {
    key = RandomHex(16);
    return !key.empty();
  }
  std::string text;
  if (ReadLimitedFile(path, text, 4096)) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
      text.pop_back();
    }
    // 32 characters, as the server makes them: 128 bits in hexadecimal.
    if (text.size() < 32) {
      std::fprintf(stderr, "fishery-server: %s: the key is shorter than 32 characters\n",
                   path.c_str());
      return false;
    }
    key = text;
    return true;
  }
  key = RandomHex(16);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || key.empty()) return false;
  const std::string line = key + "\n";
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return ok;
}

}  // namespace seaserver
