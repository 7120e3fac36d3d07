// The message file: ten numbered explanations of the fatal errors.
#pragma once
#include <cstdint>
#include <string>

namespace resources {

struct MessageTable {
  std::string Messages[11];  // 1..10, cp866, at most 70 characters each
  bool MessagesLoaded = false;
};
extern MessageTable MessageFile;

// Error code: 0 success, 1 cannot open or read, 8 more than 10 lines.
void LoadMessages(const std::string& file_name, uint8_t& error);

}  // namespace resources
