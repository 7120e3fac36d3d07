/*
 * Builds a file under a unique temporary name in the target's directory, then moves it to its
 * final name. The calls go Create, Write, Finish and then one of the publishing methods, which
 * refuse until Finish has succeeded. A non-empty temp_ means the object still owns a file on disk:
 * publishing clears it, otherwise the destructor or the next Create unlinks that file. Failures
 * are told through errno, so cleanup that could overwrite it is often bracketed by a save and
 * restore. Temporaries of killed writers are found again by the process id in their names.
 */
#include "platform/publish_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace platform {
namespace {

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the new name itself durable, not only the contents behind it.
void SyncDirectoryOf(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the file already has its final name by now, so a failure here is not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// rename that fails with EEXIST rather than replace; ENOSYS or EINVAL where the kernel or the
// file system lacks it.
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(SYS_renameat2)
  constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
  return static_cast<int>(
      ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kNoReplace));
#else
  (void)from;
  (void)to;
  errno = ENOSYS;
  return -1;
#endif
}

// The last way, for file systems without either: a copy into a name created exclusively.
bool CopyExclusive(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL makes an existing name fail with EEXIST, which PublishAs reports as Taken.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    // write may take only part of the buffer, so the loop goes on from `done` until all n bytes
    // are out.
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      done += w > 0 ? w : 0;
    }
    if (!ok) break;
  }
  ok = ok && ::fsync(out) == 0;
  // Saved before the closes and the unlink below can change it.
  const int error = errno;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) {
    ::unlink(to.c_str());  // ours: it was created exclusively above
    errno = error != 0 ? error : EIO;
  }
  return ok;
}

// The decimal number that `text` is wholly (at most nine digits), or 0.
long DecimalOf(const std::string& text) {
  // Nine digits at most keep n within a 32-bit long: 999999999 is below 2147483647.
  if (text.empty() || text.size() > 9) return 0;
  long n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

long PendingFileWriter(const std::string& entry, const std::string& final_name) {
  // ".NAME.PID-COUNT-CLOCK.tmp", as Create makes it.
  const std::string head = "." + final_name + ".";
  const std::string tail = ".tmp";
  // The entry must be longer than head and tail together, so that the two cannot overlap and the
  // tag is not empty. For "save.dat", the entry ".save.dat.1234-0-5f.tmp" leaves the tag
  // "1234-0-5f" and the result 1234.
  if (final_name.empty() || entry.size() <= head.size() + tail.size() ||
      entry.compare(0, head.size(), head) != 0 ||
      entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0) {
    return 0;
  }
  const std::string tag = entry.substr(head.size(), entry.size() - head.size() - tail.size());
  const size_t dash = tag.find('-');
  if (dash == std::string::npos || tag.find('-', dash + 1) == std::string::npos) return 0;
  return DecimalOf(tag.substr(0, dash));
}

PendingFile::~PendingFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool PendingFile::Create(const std::string& final_path) {
  // An object may be used again: whatever an earlier Create left unpublished is dropped first.
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
  stream_ = nullptr;
  temp_.clear();
  finished_ = false;
  // Shared by all objects of the process and atomic, so that threads creating files for the same
  // target get different names.
  static std::atomic<uint32_t> counter{0};
  const std::string dir = DirectoryOf(final_path);
  const size_t slash = final_path.rfind('/');
  const std::string name = slash == std::string::npos ? final_path : final_path.substr(slash + 1);
  const auto clock =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tag[64] = {};
    std::snprintf(tag, sizeof tag, "%ld-%u-%llx", static_cast<long>(::getpid()),
                  counter.fetch_add(1), static_cast<unsigned long long>(clock % 0xFFFFFFFFull));
    const std::string temp =
        (slash == std::string::npos ? std::string() : dir + "/") + "." + name + "." + tag + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      // The next attempt differs by its counter value alone; the clock was read once, before the
      // loop.
      if (errno == EEXIST) continue;
      return false;
    }
    stream_ = ::fdopen(fd, "wb");
    // temp_ is not set yet, so the destructor would not remove this file: it is unlinked here.
    if (stream_ == nullptr) {
      const int error = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = error;
      return false;
    }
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
  // The bytes may still sit in the stream's buffer, so a full disk may show only in Finish.
  return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
}

bool PendingFile::Finish() {
  if (stream_ == nullptr) {
    if (errno == 0) errno = EBADF;
    return false;
  }
  errno = 0;
  // Each step runs even after an earlier one failed, so the stream is closed in every case. fflush
  // goes before fsync, which reaches only what the kernel already has.
  bool ok = std::ferror(stream_) == 0;
  ok = std::fflush(stream_) == 0 && ok;
  ok = ::fsync(::fileno(stream_)) == 0 && ok;
  int error = errno;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  // An earlier failed write may have left only the stream's error flag; when no call here sets
  // errno, EIO stands in.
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
  // Three ways are tried in turn: the exclusive rename, a hard link, an exclusive copy. Only
  // ENOSYS or EINVAL leads past the rename, so a taken name ends the search at once. The errno of
  // the last way tried chooses between Taken and Failed.
  bool done = RenameNoReplace(temp_, final_path) == 0;
  if (!done && (errno == ENOSYS || errno == EINVAL)) {
    // A hard link refuses any existing name too, symbolic links included.
    if (::link(temp_.c_str(), final_path.c_str()) == 0) {
      ::unlink(temp_.c_str());
      done = true;
    } else if (errno != EEXIST) {
      if (CopyExclusive(temp_, final_path)) {
        ::unlink(temp_.c_str());
        done = true;
      }
    }
  }
  if (!done) return errno == EEXIST ? PublishOutcome::Taken : PublishOutcome::Failed;
  // The temporary name is gone or given up: the destructor must not unlink it.
  temp_.clear();
  SyncDirectoryOf(final_path);
  return PublishOutcome::Published;
}

bool ReplaceableName(const std::string& path) {
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link to a regular file is refused. An error other
  // than ENOENT counts as not replaceable.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

bool PendingFile::ReplaceRegularAs(const std::string& final_path) {
  if (!ReplaceableName(final_path)) {
    errno = ENOTSUP;
    return false;
  }
  return ReplaceAs(final_path);
}

bool ReplaceRegularFile(const std::string& path, const std::string& bytes) {
  PendingFile file;
  errno = 0;
  if (!ReplaceableName(path)) {  // before a temporary is left in a directory that is no place
    errno = ENOTSUP;
    return false;
  }
  // The first failure ends the chain, and the destructor of `file` removes any temporary left.
  return file.Create(path) && file.Write(bytes) && file.Finish() && file.ReplaceRegularAs(path);
}

void RemoveStaleTemporaries(const std::string& path,
                            long (*earlier)(const std::string&, const std::string&)) {
  namespace fs = std::filesystem;
  if (path.empty()) return;
  const fs::path final_path(path);
  const std::string final_name = final_path.filename().string();
  if (final_name.empty()) return;
  std::error_code ec;
  const fs::path parent = final_path.has_parent_path() ? final_path.parent_path() : ".";
  fs::directory_iterator it(parent, ec);
  // A directory that cannot be opened or read on just ends the loop; nothing is reported.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    long pid = PendingFileWriter(name, final_name);
    if (pid == 0 && earlier != nullptr) pid = earlier(name, final_name);
    // With `earlier` given, a 0 from it means a temporary whose writer is unknown, which is
    // removed with no process check; it must return -1 for unrelated names, or they are deleted
    // too.
    if (pid == 0 && earlier == nullptr) continue;
    if (pid < 0) continue;
    // A live writer's file is its own; one whose writer is gone is only litter.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    // Signal 0 only probes. EPERM, for one, means that the process exists under another user, so
    // only ESRCH lets the file go.
    if (pid > 0 && errno != ESRCH) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
}

bool PendingFile::ReplaceAs(const std::string& final_path) {
  if (!finished_) {
    errno = EBADF;
    return false;
  }
  // rename swaps the name in one step and replaces a symbolic link itself, not its target. On
  // failure temp_ stays set, so the file is still owned and the call can be repeated.
  if (std::rename(temp_.c_str(), final_path.c_str()) != 0) return false;
  temp_.clear();
  SyncDirectoryOf(final_path);
  return true;
}

}  // namespace platform
