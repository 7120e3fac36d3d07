// Opening and reading the program's files without ever blocking on them.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "data_files.h"  // generated: kDataFileNames, the files of the data directory

namespace platform {

enum class OpenStatus { Opened, Missing, NotAFile };

// Opens name for binary reading only when it is a regular file. A FIFO, a device or a directory
// is refused before anything reads it (opening a FIFO alone would wait for a writer for ever).
std::FILE* OpenRegularFile(const std::string& name, OpenStatus& status);


// The limits of the small text files read whole.
constexpr size_t kSettingsFileLimit = 64 * 1024;
constexpr size_t kScriptFileLimit = 16 * 1024 * 1024;
constexpr size_t kCardFileLimit = 1024 * 1024;

// Reads all of a regular file (a symbolic link to one will do) of at most `limit` bytes into
// `text`. Anything else (missing, a FIFO, a device, a directory, larger) is refused with a
// one-line reason in `why` and `missing` true when there was nothing by that name.
bool ReadSmallFile(const std::string& name, size_t limit, std::string& text, std::string& why,
                   bool* missing = nullptr);

// The directories in order, each once (compared after normalisation), empty ones left out.
std::vector<std::string> DistinctDirectories(const std::vector<std::string>& dirs);

}  // namespace platform
