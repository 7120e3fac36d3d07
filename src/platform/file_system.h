// The few file-system operations the programs need, with paths as UTF-8 on every system (the
// Windows side speaks UTF-16 to its API, so that any user's name in a path works).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// The running program's own file ("" when unknown); `argv0` is the last resort.
std::string ExecutablePath(const char* argv0);

// The program's arguments as UTF-8; the standard streams carry bytes as they are.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// An environment variable's value as UTF-8, "" when unset.
std::string EnvironmentValue(const char* name);

// A file made (or emptied) for binary writing.
std::FILE* OpenNewFile(const std::string& path);

// Removes a file (not a directory); false with errno set.
bool RemoveFile(const std::string& path);

// Makes the directory and any missing parents; true when it exists afterwards.
bool MakeDirectories(const std::string& dir);

std::string CurrentDirectory();  // "" when unknown
bool ChangeDirectory(const std::string& dir);

// A path that names the same file from any working directory (on Windows, "\dir" too).
bool IsAbsolutePath(const std::string& path);
// `path` under `dir`, unless it is absolute already.
std::string PathUnder(const std::string& dir, const std::string& path);
// The directory part of `path` ("" when it names none).
std::string ParentPath(const std::string& path);
// `path` made absolute against the working directory.
std::string AbsolutePath(const std::string& path);

// What a name refers to, links followed; files of one identity are one file.
struct FileIdentity {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  uint64_t device = 0;
  uint64_t file = 0;
};
FileIdentity IdentifyFile(const std::string& path);

// An exclusive lock on the file `path` (made, readable by the user alone, when absent), held
// until UnlockFile: a handle, or -1 with `taken` set when another process holds it (and unset
// when no lock can be had there at all).
intptr_t LockFile(const std::string& path, bool& taken);
void UnlockFile(intptr_t handle);

}  // namespace platform
