// Files that appear whole or not at all: written under a temporary name in their directory,
// flushed to the disk, then published under their own name in one step.
#pragma once
#include <cstdio>
#include <string>

namespace platform {

enum class PublishOutcome { Published, Taken, Failed };

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // a file never published is removed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // A new empty file beside `final_path` (same directory, hidden temporary name). False with
  // errno set when it cannot be made.
  bool Create(const std::string& final_path);
  std::FILE* stream() { return stream_; }
  bool Write(const std::string& bytes);
  // Flushes and syncs the contents and closes the stream; false with errno set on any failure.
  bool Finish();
  // Publishes the finished file as `final_path` unless that name is taken by anything at all
  // (a file, a directory, a symbolic link even when dangling): nothing is ever replaced and no
  // link is followed. Failed sets errno.
  PublishOutcome PublishAs(const std::string& final_path);
  // Publishes over whatever `final_path` names (settings the program owns).
  bool ReplaceAs(const std::string& final_path);
  // Publishes over `final_path` only while it is absent or a regular file: a symbolic link,
  // a FIFO, a device or a directory there is left alone (ENOTSUP). For files a script or a
  // user names.
  bool ReplaceRegularAs(const std::string& final_path);

 private:
  std::string temp_;
  std::FILE* stream_ = nullptr;
  bool finished_ = false;
};

// The process id in `entry`, a directory entry's name, when it is a temporary name PendingFile
// makes for a file named `final_name` (no directory); 0 when it is none.
long PendingFileWriter(const std::string& entry, const std::string& final_name);

// `bytes` published whole as `path` (PendingFile, ReplaceRegularAs); false with errno set.
bool ReplaceRegularFile(const std::string& path, const std::string& bytes);

// Absent, or a regular file that no symbolic link stands for: a name ReplaceRegularAs takes.
bool ReplaceableName(const std::string& path);

// Removes the temporary files PendingFile left beside `path` (a writer killed before it
// published) whose writer process is gone. `earlier`, when given, names the writer of an earlier
// naming scheme's temporaries (0: none, -1: not one of them).
void RemoveStaleTemporaries(const std::string& path,
                            long (*earlier)(const std::string& entry,
                                            const std::string& final_name) = nullptr);

}  // namespace platform
