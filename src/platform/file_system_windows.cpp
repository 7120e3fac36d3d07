/*
 * Does the same work as the POSIX side through the wide Windows API: each path goes in through
 * Utf16 and comes back through Utf8, so callers handle UTF-8 alone. Path questions are answered on
 * the text itself, with both slashes taken as separators, and the other path functions build on
 * those answers. ProgramArguments also changes process-wide state, the stream modes and the
 * console code page, so it belongs before any output.
 */
#include "platform/file_system.h"

// windows.h before the headers that build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdlib>

#include "platform/windows_text.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A program started without a console (from Explorer, as a window) has no standard handles, and
// the C library no streams to change.
void BinaryMode(DWORD which, std::FILE* stream) {
  const HANDLE h = ::GetStdHandle(which);
  if (h != nullptr && h != INVALID_HANDLE_VALUE) ::_setmode(::_fileno(stream), _O_BINARY);
}

}  // namespace

std::string ExecutablePath(const char* argv0) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A result equal to the buffer size means the path was cut, so the buffer doubles (260, 520,
    // ...) until the length is smaller than it.
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return argv0 != nullptr ? AbsolutePath(argv0) : "";
    if (n < path.size()) {
      path.resize(n);
      return Utf8(path);
    }
    path.resize(path.size() * 2);
  }
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // Bytes out, as on every other system: no newline translation on the standard streams.
  BinaryMode(STD_INPUT_HANDLE, stdin);
  BinaryMode(STD_OUTPUT_HANDLE, stdout);
  BinaryMode(STD_ERROR_HANDLE, stderr);
  ::SetConsoleOutputCP(CP_UTF8);  // and a console shows those bytes as the text they are
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // The wide list is used only when it agrees with argc; otherwise the caller gets argv as the C
  // runtime split it.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) ::LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

std::string EnvironmentValue(const char* name) {
  const wchar_t* value = ::_wgetenv(Utf16(name).c_str());
  return value != nullptr ? Utf8(value) : "";
}

std::FILE* OpenNewFile(const std::string& path) {
  return ::_wfopen(Utf16(path).c_str(), L"wb");
}

bool RemoveFile(const std::string& path) {
  if (::DeleteFileW(Utf16(path).c_str())) return true;
  errno = ErrnoOfLastError();
  return false;
}

bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(Utf16(dir).c_str());
  // An existing name settles the answer: true for a directory, false for a file in its place.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::string parent = ParentPath(dir);
  // The parent's result is ignored because a missing parent makes the creation below fail anyway.
  // A root is its own parent, which ends the recursion.
  if (!parent.empty() && parent != dir) MakeDirectories(parent);
  return ::CreateDirectoryW(Utf16(dir).c_str(), nullptr) ||
         ::GetLastError() == ERROR_ALREADY_EXISTS;
}

std::string CurrentDirectory() {
  // This call counts the terminating null and the next one does not: for "C:\sea" n is 7 and got
  // is 6. If got reaches n, the directory changed to a longer one in between, and the buffer holds
  // no usable path.
  const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return "";
  std::wstring dir(n, L'\0');
  const DWORD got = ::GetCurrentDirectoryW(n, dir.data());
  if (got == 0 || got >= n) return "";
  dir.resize(got);
  return Utf8(dir);
}

bool ChangeDirectory(const std::string& dir) {
  return ::SetCurrentDirectoryW(Utf16(dir).c_str()) != 0;
}

bool IsAbsolutePath(const std::string& path) {
  // "C:\…", "\\server\…" and "\…" (the current drive's root): none depends on the working
  // directory's folder.
  if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2])) return true;
  return !path.empty() && IsSeparator(path[0]);
}

std::string PathUnder(const std::string& dir, const std::string& path) {
  if (IsAbsolutePath(path) || dir.empty()) return path;
  // "saves" and "saves\" both give "saves\a" for "a".
  return dir + (IsSeparator(dir.back()) ? "" : "\\") + path;
}

std::string ParentPath(const std::string& path) {
  // For "C:\sea" the last separator is at 2, so the root "C:\" keeps its separator; "a\\b" loses
  // the whole run and gives "a".
  size_t end = path.find_last_of("/\\");
  if (end == std::string::npos) return "";
  while (end > 0 && IsSeparator(path[end - 1])) --end;
  if (end == 0 || (end == 2 && path[1] == ':')) return path.substr(0, end + 1);  // a root
  return path.substr(0, end);
}

std::string AbsolutePath(const std::string& path) {
  const std::wstring wide = Utf16(path);
  const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  // The size from the first call includes the null, as in CurrentDirectory; when the second does
  // not fit, the path is returned as it was given.
  const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return Utf8(full);
}

FileIdentity IdentifyFile(const std::string& path) {
  FileIdentity id;
  // Asking for no access rights still lets the attributes be read, and backup semantics are what
  // allow a directory to be opened.
  const HANDLE h = ::CreateFileW(Utf16(path).c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Busy or locked is still there.
    id.exists = ::GetFileAttributesW(Utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    // Device and file stay 0 here, so such an identity cannot tell two files apart.
    return id;
  }
  id.exists = true;
  BY_HANDLE_FILE_INFORMATION info{};
  // A pipe or a device exists but is neither regular nor a directory.
  if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info)) {
    id.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    id.regular = !id.directory;
    id.device = info.dwVolumeSerialNumber;
    id.file = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  ::CloseHandle(h);
  return id;
}

intptr_t LockFile(const std::string& path, bool& taken) {
  taken = false;
  // No sharing: a second opening of the same file is the lock's refusal.
  const HANDLE h = ::CreateFileW(Utf16(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Any program that has the file open, even just for reading, causes this violation and counts
    // as a holder; other errors leave taken false.
    taken = ::GetLastError() == ERROR_SHARING_VIOLATION;
    return -1;
  }
  return reinterpret_cast<intptr_t>(h);
}

void UnlockFile(intptr_t handle) {
  // Closing the handle ends the lock; the file itself stays on disk.
  if (handle != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace platform
