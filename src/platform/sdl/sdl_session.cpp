#include "platform/sdl/sdl_session.h"

#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/publish_file.h"

namespace sdlhost {
namespace {

volatile std::sig_atomic_t end_signalled = 0;

extern "C" void OnEndSignal(int) {
  end_signalled = 1;
}

// Earlier versions wrote NAME.tmpPID: the process id of such a name, 0 for a bare NAME.tmp,
// -1 when the name is no such temporary.
long EarlierWriter(const std::string& entry, const std::string& final_name) {
  const std::string prefix = final_name + ".tmp";
  if (entry.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string rest = entry.substr(prefix.size());
  if (rest.empty()) return 0;
  if (rest.size() > 9) return -1;
  long pid = 0;
  for (const char c : rest) {
    if (c < '0' || c > '9') return -1;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool EndSignalled() {
  return end_signalled != 0;
}

void RemoveStaleTemporaries(const std::string& path) {
  platform::RemoveStaleTemporaries(path, &EarlierWriter);
}

void KeepNoShaderCache() {
  // Not overriding a choice the user made.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  setenv("MESA_GLSL_CACHE_DISABLE", "true", 0);
}

}  // namespace sdlhost
