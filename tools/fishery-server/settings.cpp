/*
 * Turns the command line and an optional settings file into one Options value, and supplies the
 * usage text, the version line and the default database path. LoadSettings first gathers the
 * options as pairs, applies --config, passes the file's text to ParseSettingsFile and then applies
 * the pairs again, so that the last write wins. Both sources go through Set, which knows the keys
 * and checks the values before the server uses them. On false, Options may already hold the
 * settings accepted so far, so the caller should use only `why`.
 */
#include "settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "addresses.h"
#include "platform/data_file.h"

#ifndef FISHERY_VERSION
// Must expand to a string literal or another string, because VersionText appends it to one.
#define FISHERY_VERSION "unknown"
#endif

namespace seaserver {

namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;

// Reads plain decimal digits only, so signs, spaces and "0x" are refused. Nine digits at most keep
// the number below 2^32, so strtoul cannot overflow even where unsigned long has 32 bits. `out`
// keeps its old value on false.
bool Count(const std::string& value, size_t lo, size_t hi, size_t& out) {
  if (value.empty() || value.size() > 9) return false;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
  }
  const size_t n = std::strtoul(value.c_str(), nullptr, 10);
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// One setting by its long option's name; false with what is wrong with it.
bool Set(const std::string& key, const std::string& value, bool from_file, Options& o,
         std::string& why) {
  // These two are unknown to a settings file, so a file can neither name a further file nor stop
  // the server after a time.
  static const char* const kCommandLineOnly[] = {"exit-after", "config"};
  static const char* const kKeys[] = {"listen",         "trusted-proxy",    "db",
                                      "page",           "teacher-key-file", "max-connections",
                                      "max-per-address"};
  bool known = false;
  for (const char* k : kKeys) known = known || key == k;
  for (const char* k : kCommandLineOnly) known = known || (key == k && !from_file);
  if (!known) {
    why = from_file ? "unknown setting \"" + key + "\"" : "unknown option --" + key;
    return false;
  }
  // Also catches an option given as the last word of the command line, for which LoadSettings
  // passes an empty value.
  if (value.empty()) {
    why = key + " wants a value";
    return false;
  }
  if (key == "listen") {
    // Parsed only as a check: the text itself is stored, and `l` is dropped.
    Listen l;
    if (!ParseListen(value, l)) {
      why = "listen wants ADDR:PORT, e.g. 0.0.0.0:8417";
      return false;
    }
    o.listen = value;
  } else if (key == "trusted-proxy") {
    o.trusted_proxy = CanonicalAddress(value);
    if (o.trusted_proxy.empty()) {
      why = "trusted-proxy wants the proxy's IP address, e.g. 127.0.0.1";
      return false;
    }
  } else if (key == "db") {
    o.db = value;
  } else if (key == "page") {
    o.page = value;
  } else if (key == "teacher-key-file") {
    o.key_file = value;
  } else if (key == "max-connections") {
    if (!Count(value, 1, 100000, o.max_connections)) {
      why = "max-connections wants a number from 1 to 100000";
      return false;
    }
  } else if (key == "max-per-address") {
    if (!Count(value, 0, 100000, o.max_per_address)) {
      why = "max-per-address wants a number from 0 to 100000";
      return false;
    }
  } else if (key == "exit-after") {
    char* end = nullptr;
    o.exit_after = std::strtod(value.c_str(), &end);
    // The whole value must be read, so "5s" fails at the 's' while "1e3" gives 1000 seconds. The
    // range is written as a negated test so that NaN, for which both comparisons are false, is
    // refused too.
    if (*end != '\0' || !(o.exit_after > 0 && o.exit_after <= 1e7)) {
      why = "exit-after wants a number of seconds above 0";
      return false;
    }
  } else {
    // Only "config" gets here, since the check of known keys has turned away every other name
    // without a branch. A new key needs both an entry in the list and a branch, or its value would
    // land in o.config.
    o.config = value;
  }
  return true;
}

// The '\r' lets a file with CRLF line ends read like one with LF. A blank string returns early, as
// there is no first character to cut from.
std::string Trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return std::string();
  return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// Makes each parent in turn, as mkdir makes one level only: "/a/b" gives "/a" at i = 2 and "/a/b"
// at i = 4. Starting at 1 skips the empty part before a leading slash. Directories already there
// keep their mode.
bool MakeDirs(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      const std::string part = dir.substr(0, i);
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

}  // namespace

bool ParseSettingsFile(const std::string& text, const std::string& file, Options& o,
                       std::string& why) {
  size_t line_no = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    // A last line without a newline still counts; `at` then moves past the end and stops the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    // Counted before blank lines and comments are skipped, so that the number in `why` matches the
    // one an editor shows.
    ++line_no;
    if (line.empty() || line[0] == '#') continue;
    // Only the first '=' divides the line: "db = a=b" sets db to "a=b". A '#' after the value
    // likewise stays part of it.
    const size_t eq = line.find('=');
    std::string what;
    if (eq == std::string::npos) {
      what = "wants \"key = value\"";
    } else if (Set(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), true, o, what)) {
      continue;
    }
    why = file + ":" + std::to_string(line_no) + ": " + what;
    return false;
  }
  return true;
}

bool LoadSettings(const std::vector<std::string>& args, Options& o, std::string& why) {
  // The options first, so that the file they name is read before they override it.
  std::vector<std::pair<std::string, std::string>> given;
  bool words_only = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A word with a single dash, such as "-x", also counts as a command word, as does everything
    // after "--".
    if (words_only || arg.rfind("--", 0) != 0) {
      o.command.push_back(arg);
    } else if (arg == "--") {
      words_only = true;
    } else if (arg == "--help") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else {
      // The next word is taken as the value whatever it looks like, even if it starts with "--".
      // The form "--db=FILE" is not split: its key would be "db=FILE", which Set refuses as
      // unknown.
      given.emplace_back(arg.substr(2), i + 1 < args.size() ? args[++i] : std::string());
    }
  }
  // With several --config options the last one wins, and only that file is read.
  for (const auto& [key, value] : given) {
    if (key == "config" && !Set(key, value, false, o, why)) return false;
  }
  if (!o.config.empty()) {
    std::string text;
    std::string problem;
    if (!platform::ReadSmallFile(o.config, kMaxSettingsBytes, text, problem)) {
      why = o.config + ": " + problem;
      return false;
    }
    if (!ParseSettingsFile(text, o.config, o, why)) return false;
  }
  // Every pair is applied again, over the file: max-connections 100 in the file and 200 on the
  // command line leave 200. Setting config once more changes nothing.
  for (const auto& [key, value] : given) {
    if (!Set(key, value, false, o, why)) return false;
  }
  return true;
}

std::string UsageText() {
  return "Usage: fishery-server [OPTIONS]\n"
         "       fishery-server teacher add NAME | teacher list | teacher remove ID|NAME\n"
         "                      [--config FILE] [--db FILE]\n"
         "The shared sea of «Рыбный промысел» for a class: the pupils' page, the teachers'\n"
         "console and the sea they play, over HTTP and WebSocket.\n"
         "\n"
         "  --listen ADDR:PORT       where to listen (0.0.0.0:8417: every interface, port 8417)\n"
         "  --page FILE              the pupils' page (the installed one, else build-web's)\n"
         "  --db FILE                the database ($STATE_DIRECTORY/server.db for a service,\n"
         "                           else $XDG_STATE_HOME/fishery/server.db)\n"
         "  --teacher-key-file FILE  keep the one teacher's key (no teachers added) in FILE\n"
         "  --trusted-proxy ADDR     believe X-Forwarded-For from this proxy, from nobody else\n"
         "  --max-connections N      at most N connections at once (500)\n"
         "  --max-per-address N      at most N play connections from one address (0: any)\n"
         "  --config FILE            settings, one \"key = value\" a line, the keys the long\n"
         "                           options' names; the command line overrides them\n"
         "  --exit-after SECONDS     stop by itself after SECONDS (for tests)\n"
         "  --help                   show this text\n"
         "  --version                show the version\n"
         "\n"
         "teacher add NAME prints the new teacher's key once; only its hash is kept. With any\n"
         "teacher added, the server prints no key of its own: each teacher signs in with theirs\n"
         "and sees only the seas they made.\n";
}

std::string VersionText() {
  return std::string("fishery-server ") + FISHERY_VERSION + "\n";
}

bool ReadLimitedFile(const std::string& path, std::string& out, size_t limit) {
  std::string why;
  bool missing = false;
  if (platform::ReadSmallFile(path, limit, out, why, &missing)) return true;
  if (!missing) std::fprintf(stderr, "fishery-server: %s: %s\n", path.c_str(), why.c_str());
  return false;
}

std::string DefaultDb() {
  // systemd's StateDirectory= may name several, separated by colons: the first is ours.
  const char* service = std::getenv("STATE_DIRECTORY");
  // Anything but an absolute path is passed over, here and for XDG_STATE_HOME below.
  if (service != nullptr && service[0] == '/') {
    const std::string dirs = service;
    // "/var/lib/a:/var/lib/b" gives "/var/lib/a/server.db"; without a colon, find returns npos and
    // the whole value is kept. The directory is not created here, unlike in the user's case below.
    return dirs.substr(0, dirs.find(':')) + "/server.db";
  }
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string dir;
  if (state != nullptr && state[0] == '/') {
    dir = state;
  } else {
    const char* home = std::getenv("HOME");
    dir = std::string(home != nullptr ? home : ".") + "/.local/state";
  }
  dir += "/fishery";
  return MakeDirs(dir) ? dir + "/server.db" : std::string();
}

}  // namespace seaserver
