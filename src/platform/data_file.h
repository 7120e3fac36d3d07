// Opening the program's files without ever blocking on them.
#pragma once
#include <cstdio>
#include <string>

namespace platform {

enum class OpenStatus { Opened, Missing, NotAFile };

// Opens name for binary reading only when it is a regular file. A FIFO, a device or a directory
// is refused before anything reads it (opening a FIFO alone would wait for a writer for ever).
std::FILE* OpenRegularFile(const std::string& name, OpenStatus& status);

}  // namespace platform
