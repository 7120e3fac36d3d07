/*
 * Loads a text file into the shared message table, which the fatal-error exit reads by code. The
 * table is emptied first and marked loaded only after a complete read, so a failed load may leave
 * lines behind an unset flag.
 */
#include "resources/messages.h"

#include <cstdio>

#include "platform/data_file.h"

namespace resources {

MessageTable MessageFile;

namespace {
constexpr int kMaxLines = 10;
constexpr size_t kStoredLength = 70;
constexpr size_t kReadLength = 255;
constexpr int kCtrlZ = 26;
}  // namespace

void LoadMessages(const std::string& file_name, uint8_t& error) {
  MessageFile = MessageTable{};
  platform::OpenStatus status = platform::OpenStatus::Missing;
  FILE* f = platform::OpenRegularFile(file_name, status);
  if (f == nullptr) {
    error = 1;
    return;
  }
  int line_number = 0;
  int c = std::fgetc(f);
  // A text file ends at its physical end or at the first Ctrl-Z.
  while (c != EOF && c != kCtrlZ) {
    std::string line;
    while (c != EOF && c != kCtrlZ && c != '\r' && c != '\n') {
      // Characters past 255 are consumed but dropped, so an overlong line still counts once.
      if (line.size() < kReadLength) line += static_cast<char>(c);
      c = std::fgetc(f);
    }
    if (c == '\r') {
      c = std::fgetc(f);
      if (c == '\n') c = std::fgetc(f);
    } else if (c == '\n') {
      c = std::fgetc(f);
    }
    // fgetc returns EOF on a read error too, so this keeps a partial line out of the table.
    if (std::ferror(f)) {
      std::fclose(f);
      error = 1;
      return;
    }
    ++line_number;
    if (line_number > kMaxLines) {
      std::fclose(f);
      error = 8;
      return;
    }
    if (line.size() > kStoredLength) line.resize(kStoredLength);
    MessageFile.Messages[line_number] = line;
  }
  if (std::ferror(f)) {
    std::fclose(f);
    error = 1;
    return;
  }
  std::fclose(f);
  MessageFile.MessagesLoaded = true;
  error = 0;
}

}  // namespace resources
