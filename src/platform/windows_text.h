// UTF-8, the programs' own encoding of text and paths, and UTF-16, the Windows API's.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

inline std::wstring Utf16(const std::string& text) {
  if (text.empty()) return std::wstring();
  // With an explicit length the count covers no terminator, so wide gets exactly the converted
  // units; 0 means failure and leads to an empty string.
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  }
  return wide;
}

inline std::string Utf8(const wchar_t* wide, int length = -1) {
  if (wide == nullptr || length == 0) return std::string();
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string text(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, length, text.data(), n, nullptr, nullptr);
  // A length of -1 converts the terminator too: L"abc" gives n = 4, and dropping the zero leaves 3
  // bytes. With an explicit length a final zero belongs to the text and stays.
  if (length < 0 && !text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

inline std::string Utf8(const std::wstring& wide) {
  // The explicit size keeps embedded zeros, and an empty string returns early as length 0.
  return Utf8(wide.data(), static_cast<int>(wide.size()));
}

// errno for the calling thread's last Windows error.
inline int ErrnoOfLastError() {
  // Call this straight after the failed call, as a later API call may overwrite the thread's error
  // code.
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    default:
      return EIO;
  }
}

}  // namespace platform
