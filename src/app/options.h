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
  std::string player_name;   // --name: as given (cleaned where it is used)
  std::string error;         // for Refuse: one line, without the program name
};

Options ParseOptions(const std::vector<std::string>& args);  // the arguments after the name

// Whether messages are Russian: the first of LC_ALL, LC_MESSAGES and LANG that is set names a
// Russian locale (ru, ru_RU.UTF-8, ...), as the C library picks the messages' locale.
bool RussianLocale(const char* lc_all, const char* lc_messages, const char* lang);
bool RussianLocale();  // of the environment
// The usage text, naming those of the directories where data is looked for that exist here.
std::string UsageText(const std::vector<std::string>& data_dirs, bool russian = RussianLocale());
std::string VersionText();

}  // namespace app
