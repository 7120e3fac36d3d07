// Thelp.cmp: the rules text (data/rules.txt, UTF-8) as code page 866 lines ended by CR LF,
// compressed in ASCII mode with the 4096-byte dictionary behind a 4-byte header.
#include <cstdio>
#include <string>

#include "implode_encoder.h"
#include "makedata.h"
#include "platform/cp866.h"

namespace makedata {

namespace {

constexpr size_t kMaxColumns = 73;  // the widest table line the help window can scroll to
constexpr size_t kMaxText = 65535;

// Returns false with a message naming the line that cannot be shown as it is written.
bool ConvertRules(const std::string& utf8, std::string& text) {
  text.clear();
  size_t start = 0;
  int line_number = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string cp866 = platform::Cp866(line);
    if (platform::Utf8FromCp866(cp866) != line) {
      std::fprintf(stderr, "rules.txt:%d: a character outside code page 866\n", line_number);
      return false;
    }
    if (cp866.size() > kMaxColumns) {
      std::fprintf(stderr, "rules.txt:%d: %zu columns, more than %zu\n", line_number, cp866.size(),
                   kMaxColumns);
      return false;
    }
    if (cp866.find('\t') != std::string::npos) {
      std::fprintf(stderr, "rules.txt:%d: a tab\n", line_number);
      return false;
    }
    text += cp866 + "\r\n";
  }
  if (text.size() > kMaxText) {
    std::fprintf(stderr, "rules.txt: %zu bytes, more than %zu\n", text.size(), kMaxText);
    return false;
  }
  return true;
}

}  // namespace

int BuildHelpText(const Paths& paths) {
  std::string utf8;
  if (!ReadFile(paths.source_dir + "/rules.txt", utf8)) {
    std::fprintf(stderr, "cannot read %s/rules.txt\n", paths.source_dir.c_str());
    return 1;
  }
  std::string text;
  if (!ConvertRules(utf8, text)) return 1;
  std::string stream;
  Implode(text, resources::implode::LiteralMode::Ascii, 4096, stream);
  std::string file;
  file += static_cast<char>(text.size() & 0xFF);
  file += static_cast<char>(text.size() >> 8);
  file += std::string(2, '\0');  // not read by the game
  file += stream;
  if (!WriteFile(paths.out_dir + "/Thelp.cmp", file)) {
    std::fprintf(stderr, "cannot write %s/Thelp.cmp\n", paths.out_dir.c_str());
    return 1;
  }
  return 0;
}

}  // namespace makedata
