/*
 * Writes a file under a temporary name beside its destination and moves it into place only when it
 * is complete. The calls go in the order Create, Write, Finish, then PublishAs or ReplaceAs; both
 * moves refuse until Finish has succeeded. temp_ names the file the object still owns: a
 * successful move clears it, and whatever it still names is deleted by the destructor or the next
 * Create. Failures reach the caller through errno, with Windows errors translated first.
 * RemoveStaleTemporaries deletes what writers that have since ended left behind.
 */
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "platform/publish_file.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

size_t LastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

void Remove(const std::string& path) {
  ::DeleteFileW(Utf16(path).c_str());
}

}  // namespace

PendingFile::~PendingFile() {
  // The stream is closed before the file is removed, because Windows refuses to delete a file held
  // open without delete sharing, as Create opens it.
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temp_.empty()) Remove(temp_);
}

bool PendingFile::Create(const std::string& final_path) {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temp_.empty()) Remove(temp_);
  stream_ = nullptr;
  temp_.clear();
  finished_ = false;
  // Shared by all PendingFile objects of the process, and advanced on every attempt, so two files
  // begun at the same clock reading differ and a retry gets a new name.
  static std::atomic<uint32_t> counter{0};
  const size_t slash = LastSeparator(final_path);
  // The separator stays with dir: "saves/a.dat" gives "saves/" and "a.dat", and a temporary
  // "saves/.a.dat.<tag>.tmp". Being in the same directory matters, since the later move does not
  // allow copying to another volume.
  const std::string dir = slash == std::string::npos ? "" : final_path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
  const auto clock =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[64] = {};
    std::snprintf(tag, sizeof tag, "%lu-%u-%llx",
                  static_cast<unsigned long>(::GetCurrentProcessId()), counter.fetch_add(1),
                  static_cast<unsigned long long>(clock % 0xFFFFFFFFull));
    const std::string temp = dir + "." + name + "." + tag + ".tmp";
    // CREATE_NEW fails on an existing name, so another writer's temporary is never opened or
    // truncated.
    const HANDLE h = ::CreateFileW(Utf16(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const int error = ErrnoOfLastError();
      if (error == EEXIST) continue;
      errno = error;
      return false;
    }
    // Ownership passes from the handle to fd and then to the stream, so on failure only the last
    // owner made is closed; closing fd closes the handle too.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
    std::FILE* stream = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
      if (fd >= 0) {
        ::_close(fd);
      } else {
        ::CloseHandle(h);
      }
      // temp_ is not set yet, so the destructor would not delete this file.
      Remove(temp);
      errno = EIO;
      return false;
    }
    stream_ = stream;
    temp_ = temp;
    return true;
  }
  errno = EEXIST;
  return false;
}

bool PendingFile::Write(const std::string& bytes) {
  if (stream_ == nullptr) {
    errno = EBADF;
    return false;
  }
  // True means that the stream took the bytes, not that they are on disk. A failed write also sets
  // the stream's error flag, which Finish checks.
  return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
}

bool PendingFile::Finish() {
  if (stream_ == nullptr) {
    if (errno == 0) errno = EBADF;
    return false;
  }
  // Cleared so that a value found below comes from this call. When only an earlier write failed it
  // may stay 0, and EIO is reported.
  errno = 0;
  bool ok = std::ferror(stream_) == 0;
  // The flush stands left of && so that it runs even after an earlier failure; the same holds for
  // fclose below, which must release the stream in every case.
  ok = std::fflush(stream_) == 0 && ok;
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream_)));
  // fflush only hands the bytes to Windows; this forces them to disk, and must come before fclose,
  // which closes the handle.
  if (ok && !::FlushFileBuffers(h)) {
    errno = ErrnoOfLastError();
    ok = false;
  }
  int error = errno;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  if (error == 0) error = errno != 0 ? errno : EIO;
  if (!ok) errno = error;
  finished_ = ok;
  return ok;
}

PublishOutcome PendingFile::PublishAs(const std::string& final_path) {
  if (!finished_) {
    errno = EBADF;
    return PublishOutcome::Failed;
  }
  // Without MOVEFILE_REPLACE_EXISTING the move refuses any existing name, a directory too.
  if (!::MoveFileExW(Utf16(temp_).c_str(), Utf16(final_path).c_str(), MOVEFILE_WRITE_THROUGH)) {
    errno = ErrnoOfLastError();
    // A directory in the way is refused as denied rather than as existing.
    if (errno != EEXIST &&
        ::GetFileAttributesW(Utf16(final_path).c_str()) != INVALID_FILE_ATTRIBUTES) {
      errno = EEXIST;
    }
    // After Taken, temp_ and finished_ are unchanged, so the caller can try again with another
    // name.
    return errno == EEXIST ? PublishOutcome::Taken : PublishOutcome::Failed;
  }
  temp_.clear();
  return PublishOutcome::Published;
}

bool PendingFile::ReplaceAs(const std::string& final_path) {
  if (!finished_) {
    errno = EBADF;
    return false;
  }
  if (!::MoveFileExW(Utf16(temp_).c_str(), Utf16(final_path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    errno = ErrnoOfLastError();
    return false;
  }
  temp_.clear();
  return true;
}

bool ReplaceableName(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Utf16(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    // A missing name can be used, but other errors, such as denied access, count as not
    // replaceable.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  return (attributes &
          (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
}

void RemoveStaleTemporaries(const std::string& path,
                            long (*earlier)(const std::string&, const std::string&)) {
  const size_t sep = LastSeparator(path);
  const std::string final_name = sep == std::string::npos ? path : path.substr(sep + 1);
  // A path that ends in a separator names no file to match temporaries against.
  if (final_name.empty()) return;
  const std::string dir = sep == std::string::npos ? std::string(".") : path.substr(0, sep);
  WIN32_FIND_DATAW found{};
  const HANDLE find = ::FindFirstFileW(Utf16(dir + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const std::string name = Utf8(found.cFileName);
    long pid = PendingFileWriter(name, final_name);
    // The caller's own matcher is asked only about names that PendingFileWriter does not
    // recognise.
    if (pid == 0 && earlier != nullptr) pid = earlier(name, final_name);
    if (pid <= 0) continue;
    // A live writer's file is its own; one whose writer is gone is only litter.
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // Opening the process does not prove that it runs, since its object outlives it while handles
    // remain; a zero wait times out only while it is running. With no handle,
    // ERROR_INVALID_PARAMETER means that no process has this id.
    if (process != nullptr) {
      const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
      ::CloseHandle(process);
      if (running) continue;
    } else if (::GetLastError() != ERROR_INVALID_PARAMETER) {
      continue;  // there, but not ours to look at
    }
    Remove(dir + "\\" + name);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
}

}  // namespace platform
