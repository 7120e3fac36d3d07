/*
 * Answers questions about paths, files, the environment and the program itself through POSIX calls
 * and std::filesystem, passing path bytes on unchanged. Failures come back as an empty string,
 * false, null or -1 rather than as a thrown filesystem error where an error_code is taken. The
 * functions keep no state; a lock lives in the descriptor its caller holds.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string ExecutablePath(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // A bare name was found through PATH, so joining it to the working directory would name the
  // wrong file; ec then stays set and the result is "".
  if (ec && argv0 != nullptr && std::string(argv0).find('/') != std::string::npos) {
    exe = std::filesystem::absolute(argv0, ec);
  }
  return ec ? "" : exe.string();
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string EnvironmentValue(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

std::FILE* OpenNewFile(const std::string& path) { return std::fopen(path.c_str(), "wb"); }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool MakeDirectories(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Judged by the outcome, not by the creation's error, so a directory that was already there
  // counts as success.
  return std::filesystem::is_directory(dir, ec);
}

std::string CurrentDirectory() {
  std::string dir(4096, '\0');
  if (::getcwd(dir.data(), dir.size()) == nullptr) return "";
  dir.resize(std::char_traits<char>::length(dir.c_str()));
  return dir;
}

bool ChangeDirectory(const std::string& dir) { return ::chdir(dir.c_str()) == 0; }

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string PathUnder(const std::string& dir, const std::string& path) {
  return (std::filesystem::path(dir) / path).string();
}

std::string ParentPath(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.string();
}

FileIdentity IdentifyFile(const std::string& path) {
  FileIdentity id;
  struct stat st {};
  // stat follows links, so a link whose target is gone is reported as not existing.
  if (::stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.regular = S_ISREG(st.st_mode);
  id.directory = S_ISDIR(st.st_mode);
  id.device = static_cast<uint64_t>(st.st_dev);
  id.file = static_cast<uint64_t>(st.st_ino);
  return id;
}

intptr_t LockFile(const std::string& path, bool& taken) {
  taken = false;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may change errno. Other errors mean that locking failed here, not
    // that someone holds the file.
    taken = errno == EWOULDBLOCK;
    ::close(fd);
    return -1;
  }
  return fd;
}

void UnlockFile(intptr_t handle) {
  if (handle >= 0) ::close(static_cast<int>(handle));  // the lock goes with the descriptor
}

}  // namespace platform
