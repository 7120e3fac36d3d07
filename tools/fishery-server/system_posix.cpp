#include "system.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "addresses.h"
#include "entropy.h"
#include "http_routes.h"
#include "settings.h"

#ifndef FISHERY_INSTALLED_PAGE
#define FISHERY_INSTALLED_PAGE "/usr/share/fishery/web/fishery.html"
#endif

namespace seaserver {
namespace {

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

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    if ((a->ifa_flags & IFF_LOOPBACK) != 0 || (a->ifa_flags & IFF_UP) == 0) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr) out.push_back(text);
  }
  freeifaddrs(list);
  return out;
}

bool RandomBytes(void* out, size_t n) {
  auto* p = static_cast<unsigned char*>(out);
  while (n > 0) {
    const ssize_t got = getrandom(p, n, 0);
    if (got < 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

std::vector<std::string> DefaultPages() {
  std::vector<std::string> pages = {FISHERY_INSTALLED_PAGE};
  char exe[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n > 0) {
    std::string dir(exe, static_cast<size_t>(n));
    dir.erase(dir.rfind('/') + 1);
    pages.push_back(dir + "../build-web/fishery.html");
  }
  return pages;
}

std::string DefaultDb() {
  // systemd's StateDirectory= may name several, separated by colons: the first is ours.
  const char* service = std::getenv("STATE_DIRECTORY");
  if (service != nullptr && service[0] == '/') {
    const std::string dirs = service;
    std::string dir = dirs.substr(0, dirs.find(':'));
    // A dynamic user's state directory is a link to the private one, and the database is
    // never opened through a link: the directory systemd made, as it is.
    if (char* real = ::realpath(dir.c_str(), nullptr); real != nullptr) {
      dir = real;
      std::free(real);
    }
    return dir + "/server.db";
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

bool CreatePrivateFile(const std::string& path, std::string& why) {
  // Created private before SQLite opens it: it holds the pupils' names.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    why = "cannot open " + path;
    return false;
  }
  // Root adding a teacher to a service's database must not take the file from the service's
  // user: a new file goes to its directory's owner.
  struct stat file {};
  struct stat dir {};
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::geteuid() == 0 && ::fstat(fd, &file) == 0 && file.st_size == 0 &&
      ::stat(parent.c_str(), &dir) == 0 && dir.st_uid != 0 &&
      ::fchown(fd, dir.st_uid, dir.st_gid) != 0) {
    why = "cannot give " + path + " to its directory's owner";
    ::close(fd);
    return false;
  }
  ::close(fd);
  return true;
}

bool CreatePrivateFileHolding(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return ok;
}

std::string BuiltInPage() { return std::string(); }  // the installed page serves

const char* PlacesHelp() {
  return "  --page FILE              the pupils' page (the installed one, else build-web's)\n"
         "  --db FILE                the database ($STATE_DIRECTORY/server.db for a service,\n"
         "                           else $XDG_STATE_HOME/fishery/server.db)\n";
}

void OpenInBrowser(const std::string&) {}  // a terminal's or a service's server opens nothing

}  // namespace seaserver
