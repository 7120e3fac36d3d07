/*
 * Converts the message source line by line and writes the result only after every line and the
 * line count have passed their limits, so a rejected source leaves an earlier output untouched.
 */
#include <cstdio>

#include "makedata.h"
#include "platform/cp866.h"

namespace makedata {

// Message.txt: the UTF-8 source turned into code page 866 lines ended by CR LF.
int BuildMessages(const Paths& paths) {
  std::string text;
  if (!ReadFile(paths.source_dir + "/messages.txt", text)) {
    std::fprintf(stderr, "makedata: cannot read %s/messages.txt\n", paths.source_dir.c_str());
    return 1;
  }
  std::string out;
  int lines = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a newline, and a closing newline adds no empty line.
    if (end == std::string::npos) end = text.size();
    std::string line = platform::Cp866(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Measured after conversion, where a Cyrillic letter is one byte instead of its two in UTF-8.
    if (line.size() > 70) {
      std::fprintf(stderr, "makedata: message line %d is longer than 70 characters\n", lines + 1);
      return 1;
    }
    out += line + "\r\n";
    ++lines;
    start = end + 1;
  }
  if (lines > 10) {
    std::fprintf(stderr, "makedata: the message file holds at most 10 lines\n");
    return 1;
  }
  return WriteFile(paths.out_dir + "/Message.txt", out) ? 0 : 1;
}

}  // namespace makedata
