// The server's settings: the command line, the settings file it names and the defaults they
// leave, checked before anything starts.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace seaserver {

struct Options {
  std::string listen = "0.0.0.0:8417";
  std::string page;
  std::string db;
  std::string key_file;
  std::string trusted_proxy;  // the one peer whose X-Forwarded-For names the client
  std::string config;
  double exit_after = 0;
  size_t max_connections = 500;
  size_t max_per_address = 0;  // play connections from one client address; 0: any number
  bool help = false;
  bool version = false;
  std::vector<std::string> command;  // the words that are no options: "teacher", "add", NAME
};

// The command line, after the settings file it names (--config FILE), whose lines the command
// line overrides. False with `why`, one line naming the option, or the file and its line.
bool LoadSettings(const std::vector<std::string>& args, Options& o, std::string& why);

// A settings file's text: lines "key = value" with the long options' names as keys, empty lines
// and lines starting with '#' left out.
bool ParseSettingsFile(const std::string& text, const std::string& file, Options& o,
                       std::string& why);

std::string UsageText();
std::string VersionText();

// A regular file of at most `limit` bytes; anything else (a FIFO, a device, a larger file) is
// refused before it can block or swell the start, with its reason on standard error. A missing
// file is false without a word.
bool ReadLimitedFile(const std::string& path, std::string& out, size_t limit);

// The database where a service keeps its state ($STATE_DIRECTORY, set by systemd), else in the
// user's state directory (made 0700 as needed); empty when it cannot be.
std::string DefaultDb();

}  // namespace seaserver
