// makedata: builds every data file of the game from the sources in data/.
#pragma once
#include <string>

namespace makedata {

struct Paths {
  std::string source_dir;  // data/
  std::string out_dir;     // build/data/
  std::string font14;      // 8x14 console font (PSF2)
  std::string font8;       // 8x8 console font (PSF2)
};

// Each returns 0 on success, prints its own error otherwise.
int BuildMessages(const Paths& paths);
int BuildFont(const Paths& paths);
int BuildPictures(const Paths& paths);
int BuildHelpText(const Paths& paths);

bool WriteFile(const std::string& path, const std::string& bytes);
bool ReadFile(const std::string& path, std::string& bytes);

}  // namespace makedata
