// The desktop's command-line options.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class Action { Play, Help, Version, Refuse };

struct Options {
  Action action = Action::Play;
  uint32_t game_number = 0;  // 0: none asked for
  bool new_game = false;     // --new: the kept game is dropped
  std::string player_name;   // --name: the pupil's name as given (UTF-8), "" when not given
  std::string error;         // for Refuse: one line, without the program name
};

Options ParseOptions(const std::vector<std::string>& args);  // the arguments after the name

std::string UsageText(const std::vector<std::string>& data_dirs);  // where data is looked for
std::string VersionText();

}  // namespace app
