/*
 * Collects the environment variables, the text of user-dirs.dirs and the password entry, and
 * passes them to the string-only functions that decide the result. Only the documents directory is
 * checked on disk; the configuration and state paths are returned whether or not they exist.
 */
#include "platform/user_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/data_file.h"

namespace platform {
namespace {

bool IsDirectory(const std::string& path) {
  // stat follows symbolic links, so a link to a directory counts as one.
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An unset variable reads as "", since a std::string must not be built from a null pointer.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

}  // namespace

std::string DocumentsDirectory() {
  const std::string home = Env("HOME");
  const std::string config = ConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  std::string text;
  // A FIFO or a device in its place is refused unread, as is anything of settings' size.
  if (std::string why; !config.empty()) {
    ReadSmallFile(config + "/user-dirs.dirs", kSettingsFileLimit, text, why);
  }
  std::string dir = DocumentsDirectoryFrom(Env("XDG_DOCUMENTS_DIR"), home, text);
  if (!IsDirectory(dir)) dir = !home.empty() ? home : ".";
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
  return ec ? dir : absolute.string();
}

std::string UserConfigHome() {
  return ConfigHome(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string UserStateHome() { return StateHome(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }

std::string AccountName() {
  // The entry lies in storage that a later getpwuid may overwrite, so its fields are turned into a
  // string at once.
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr ? AccountNameFrom(entry->pw_gecos, entry->pw_name) : std::string();
}

}  // namespace platform
