/*
 * Derives directory paths and the account's display name purely from the strings passed in;
 * nothing here reads the environment or touches the disk. An empty result means the inputs gave no
 * usable path or name, and the caller picks what to do then. For documents, an environment value
 * wins outright, then the last matching line of the settings text, then the home directory.
 */
#include "platform/user_dirs.h"

#include <sstream>

namespace platform {
namespace {

// Dropping "\r" too lets a line with a CRLF ending still end in its closing quote.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A value of user-dirs.dirs: "$HOME/…" or "/…", in double quotes; anything else is ignored,
// as xdg-user-dirs ignores it.
std::string ExpandedValue(const std::string& raw, const std::string& home) {
  std::string v = Trimmed(raw);
  // A lone quote is both first and last character, so the length is tested as well.
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return "";
  v = v.substr(1, v.size() - 2);
  if (v.rfind("$HOME", 0) == 0) {
    if (home.empty()) return "";
    const std::string rest = v.substr(5);
    // "$HOMEWORK/x" leaves "WORK/x" and is refused; "$HOME/Docs" leaves "/Docs", which is appended
    // to `home`.
    if (!rest.empty() && rest.front() != '/') return "";
    return rest.empty() || rest == "/" ? home : home + rest;
  }
  if (!v.empty() && v.front() == '/') return v;
  return "";
}

// An XDG base directory: the variable's value, else `fallback` under $HOME.
std::string BaseDirectory(const char* xdg_value, const char* home, const char* fallback) {
  if (xdg_value != nullptr && xdg_value[0] == '/') return xdg_value;
  if (home != nullptr && home[0] == '/') return std::string(home) + fallback;
  return "";
}

}  // namespace

std::string ConfigHome(const char* xdg_config_home, const char* home) {
  return BaseDirectory(xdg_config_home, home, "/.config");
}

std::string StateHome(const char* xdg_state_home, const char* home) {
  return BaseDirectory(xdg_state_home, home, "/.local/state");
}

std::string DocumentsDirectoryFrom(const std::string& env_value, const std::string& home,
                                   const std::string& user_dirs_text) {
  if (!env_value.empty()) return env_value;
  std::istringstream in(user_dirs_text);
  std::string found;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    // An ignored value also replaces an earlier good one, and the result is then `home`.
    found = ExpandedValue(line.substr(key.size()), home);  // the last one wins, as in a shell
  }
  return !found.empty() ? found : home;
}

std::string AccountNameFrom(const char* gecos, const char* login) {
  const auto trimmed = [](const char* text) {
    std::string s = text != nullptr ? text : "";
    // Without a comma find gives npos and the whole text stays; "Full Name,Room 5" becomes "Full
    // Name".
    s = s.substr(0, s.find(','));
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
  };
  const std::string full = trimmed(gecos);
  return full.empty() ? trimmed(login) : full;
}

}  // namespace platform
