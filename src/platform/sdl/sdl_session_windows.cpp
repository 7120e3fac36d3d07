#include "platform/sdl/sdl_session.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <cstdio>

#include "platform/publish_file.h"
#include "platform/sdl/sdl_quiet_stderr.h"
#include "platform/windows_text.h"

namespace sdlhost {
namespace {

volatile std::sig_atomic_t end_signalled = 0;

extern "C" void OnEndSignal(int) {
  end_signalled = 1;
}

// Ctrl+C, closing the console, logging off and shutting down raise the same flag; the handler
// runs on a thread of its own, and the process ends when it returns, so it waits for the game
// to leave (at most the few seconds Windows allows).
BOOL WINAPI OnConsoleEvent(DWORD) {
  end_signalled = 1;
  for (int waited_ms = 0; waited_ms < 4000; waited_ms += 50) ::Sleep(50);
  return TRUE;
}

bool Alive(DWORD pid) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;  // someone else's
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

}  // namespace

void CatchEndSignals() {
  std::signal(SIGINT, OnEndSignal);
  std::signal(SIGTERM, OnEndSignal);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool EndSignalled() {
  return end_signalled != 0;
}

void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) return;
  const std::string dir = path.substr(0, slash + 1);
  const std::string final_name = path.substr(slash + 1);
  WIN32_FIND_DATAW entry{};
  const HANDLE find = ::FindFirstFileW(platform::Utf16(dir + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    const std::string name = platform::Utf8(entry.cFileName);
    const long pid = platform::PendingFileWriter(name, final_name);
    // A live writer's file is its own; one whose writer is gone is only litter.
    if (pid <= 0 || Alive(static_cast<DWORD>(pid))) continue;
    ::DeleteFileW(platform::Utf16(dir + name).c_str());
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
}

void ReportStartFault(const std::string& line) {
  std::fprintf(stderr, "fishery: %s\n", line.c_str());
  ::MessageBoxW(nullptr, platform::Utf16(line).c_str(), L"Рыбный промысел", MB_OK | MB_ICONERROR);
}

void KeepNoShaderCache() {}  // Windows' drivers keep their caches where they always do

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  saved_ = ::_dup(2);
  const int null_fd = ::_open("NUL", _O_WRONLY);
  if (saved_ >= 0 && null_fd >= 0) ::_dup2(null_fd, 2);
  if (null_fd >= 0) ::_close(null_fd);
}

QuietStderr::~QuietStderr() {
  std::fflush(stderr);
  if (saved_ >= 0) {
    ::_dup2(saved_, 2);
    ::_close(saved_);
  }
}

}  // namespace sdlhost
