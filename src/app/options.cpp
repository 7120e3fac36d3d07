// The desktop's command-line options: a game number, a new game, the player's name, help and
// the version.
#include "app/options.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/game_number.h"
#include "platform/machine.h"

#ifndef FISHERY_VERSION
// Used when the build defines no version, so that VersionText still compiles and prints a line.
#define FISHERY_VERSION "unknown"
#endif

namespace app {

namespace {

// The options, each a flag choosing an action or an option taking one value.
struct OptionRule {
  const char* name;
  // For a flag without a value, ParseOptions reads Play as "start a new game"; another such flag
  // with a different meaning would need an Action of its own or a change there.
  Action action;
  // For an option with a value: applies it, false with options.error set when it is refused.
  bool (*apply_value)(const std::string& value, Options& options);
};

// At most 40 characters of an argument, in quotes (built piecewise: GCC 12 sees a false overlap
// in "'" + std::string).
std::string Quoted(const std::string& arg) {
  std::string quoted(1, '\'');
  quoted.append(arg, 0, 40);
  quoted += '\'';
  return quoted;
}

// The reason goes into options.error, from where ParseOptions copies it into the refusal it
// returns.
bool ApplyGameNumber(const std::string& value, Options& options) {
  if (platform::ParseGameNumber(value, options.game_number)) return true;
  options.error = "--game needs a number from 1 to ";
  options.error += std::to_string(platform::kMaxGameNumber) + ", not " + Quoted(value);
  return false;
}

// Any text is a name; it is made safe where it is written or shown.
bool ApplyPlayerName(const std::string& value, Options& options) {
  options.player_name = value;
  return true;
}

// A null apply_value makes a row a flag that refuses a value; a function makes it an option that
// requires one. A new row is parsed without further code, but UsageText has to be extended by
// hand.
const OptionRule kOptionRules[] = {
    {"--help", Action::Help, nullptr},
    {"-h", Action::Help, nullptr},
    {"--version", Action::Version, nullptr},
    {"--game", Action::Play, ApplyGameNumber},
    {"--new", Action::Play, nullptr},
    {"--name", Action::Play, ApplyPlayerName},
};

}  // namespace

// Goes through the arguments once and stops at the first one refused. When an option with a value
// is repeated, the later value replaces the earlier.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool help = false;
  bool version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only arguments that begin with "--" are split at '=': "--game=5" gives the name "--game",
    // while "-h=1" stays whole and so matches no rule. With npos the substr below takes the entire
    // argument.
    const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const OptionRule* rule = nullptr;
    for (const OptionRule& r : kOptionRules) {
      if (name == r.name) rule = &r;
    }
    // A fresh object, so that a refusal carries the error alone and none of the options already
    // applied.
    Options refused;
    refused.action = Action::Refuse;
    if (rule == nullptr) {
      // A lone "-" is reported as an unexpected argument, not as an option.
      const bool option = arg.size() > 1 && arg[0] == '-';
      refused.error = (option ? "unknown option " : "unexpected argument ") + Quoted(arg);
      return refused;
    }
    if (rule->apply_value == nullptr) {
      // Tests for the '=' itself, so "--new=" is refused just like "--new=1".
      if (eq != std::string::npos) {
        refused.error = std::string(rule->name) + " takes no value";
        return refused;
      }
      options.new_game =
          options.new_game || rule->action == Action::Play;  // --new, the one flag that plays
      help = help || rule->action == Action::Help;
      version = version || rule->action == Action::Version;
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      // Everything after the first '=' is the value: "--name=a=b" gives "a=b", and "--name=" gives
      // an empty name instead of taking the next argument.
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it stands, even when it begins with dashes, and the
      // increment keeps the loop from reading it again as an option.
      value = args[++i];
    } else {
      refused.error = std::string(rule->name) + " needs a value";
      return refused;
    }
    if (!rule->apply_value(value, options)) {
      refused.error = options.error;
      return refused;
    }
  }
  // Help, then the version, win over playing; a refused option wins over them all.
  options.action = help ? Action::Help : version ? Action::Version : Action::Play;
  return options;
}

bool RussianLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  // In the order POSIX gives these variables: the first one that is set and not empty decides
  // alone. With LC_ALL=C and LANG=ru_RU.UTF-8 the answer is false, as LANG is never reached.
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    const std::string v = value;
    // The language code must end after "ru": "ru", "ru_RU.UTF-8" and "ru.UTF-8" pass, "run" does
    // not. The size test comes first so that v[2] is read only when there is a third character.
    return v.rfind("ru", 0) == 0 && (v.size() == 2 || v[2] == '_' || v[2] == '.' || v[2] == '@');
  }
  return false;
}

bool RussianLocale() {
  return RussianLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// `data_dirs` are the candidates in search order; the text lists those that exist as directories,
// without checking that the data files are in them.
std::string UsageText(const std::vector<std::string>& data_dirs, bool russian) {
  std::string text =
      russian
          ? "Запуск: fishery [--new] [--game N] [--name ТЕКСТ] [--help] [--version]\n"
            "«Рыбный промысел» (fishery) - учебная экономическая игра. Управляйте рыболовецкой\n"
            "компанией 15 лет в двух зонах промысла и сберегите рыбу.\n"
            "\n"
            "  --new        начать новую игру вместо сохранённой после последнего года\n"
            "  --game N     играть игру номер N (от 1 до 99999): тот же номер - та же игра\n"
            "  --name ТЕКСТ имя игрока для карточки результата и её имени файла\n"
            "  --help       показать этот текст\n"
            "  --version    показать версию\n"
            "Без --game и --name игра сначала спрашивает имя и номер игры на начальной странице.\n"
            "\n"
            "Файлы данных берутся из первого каталога, где они есть: $FISHERY_DATA_DIR, каталог\n"
            "data рядом с программой, каталог установки. Здесь есть:\n"
          : "Usage: fishery [--new] [--game N] [--name TEXT] [--help] [--version]\n"
            "«Рыбный промысел» (fishery): an educational management game in Russian. Run a "
            "fishing\n"
            "company for 15 years in two zones without emptying the sea.\n"
            "\n"
            "  --new       start a new game instead of continuing the one kept after its last "
            "year\n"
            "  --game N    play game number N (1 to 99999): the same number gives the same game\n"
            "  --name TEXT the player's name, written on the result card and in its file name\n"
            "  --help      show this text\n"
            "  --version   show the version\n"
            "Without --game or --name a start page asks for the name and the game number "
            "first.\n"
            "\n"
            "The data files are taken from the first of these directories that holds them:\n"
            "$FISHERY_DATA_DIR, the 'data' directory beside the program, the installed one.\n"
            "Of these, here there are:\n";
  size_t named = 0;
  for (const std::string& dir : data_dirs) {
    std::error_code ec;
    // With `ec` passed, a path that cannot be examined counts as no directory and is skipped
    // instead of throwing while help is being printed.
    if (!std::filesystem::is_directory(dir, ec)) continue;
    text += "  " + dir + '\n';
    ++named;
  }
  // The text above ends by announcing a list, so an empty one is said in words.
  if (named == 0) text += russian ? "  (ни одного)\n" : "  (none)\n";
  text += russian
              ? "\n"
                "Клавиши: F1 правила, F2-F7 окна игры, F8 закрывает год, F9 выход из игры,\n"
                "Ctrl+F1 справка об активном окне, Esc закрывает его, Tab переключает окна,\n"
                "Alt+Enter полный экран.\n"
              : "\n"
                "Keys: F1 rules, F2-F7 the game's windows, F8 closes the year, F9 leaves the "
                "game,\n"
                "Ctrl+F1 help on the active window, Esc closes it, Tab switches windows,\n"
                "Alt+Enter full screen.\n";
  return text;
}

std::string VersionText() {
  return std::string("fishery ") + FISHERY_VERSION + "\n";
}

}  // namespace app
