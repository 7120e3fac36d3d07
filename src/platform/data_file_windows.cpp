#include "platform/data_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/windows_text.h"

namespace platform {

std::FILE* OpenRegularFile(const std::string& name, OpenStatus& status) {
  status = OpenStatus::Missing;
  // Shared for writing and deleting, so that reading never stands in another program's way; a
  // directory, a pipe or a device is refused by its type before anything is read.
  const HANDLE h = ::CreateFileW(Utf16(name).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = ErrnoOfLastError();
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    ::CloseHandle(h);
    status = OpenStatus::NotAFile;
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    status = OpenStatus::NotAFile;
    return nullptr;
  }
  std::FILE* f = ::_fdopen(fd, "rb");
  if (f == nullptr) {
    ::_close(fd);
    status = OpenStatus::NotAFile;
    return nullptr;
  }
  status = OpenStatus::Opened;
  return f;
}

}  // namespace platform
