// The server's settings: the command line and what it names, checked before anything starts.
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
  double exit_after = 0;
  size_t max_connections = 500;
  size_t places_per_address = 8;  // connections of one address, its consoles apart
};

// False for an unknown option, a missing value or a bad number.
bool ParseOptions(const std::vector<std::string>& args, Options& o);
void PrintUsage();

// A regular file of at most `limit` bytes; anything else (a FIFO, a device, a larger file) is
// refused before it can block or swell the start, with its reason on standard error. A missing
// file is false without a word.
bool ReadLimitedFile(const std::string& path, std::string& out, size_t limit);

// The database kept in the user's state directory (made 0700 as needed); empty when it cannot be.
std::string DefaultDb();

}  // namespace seaserver
