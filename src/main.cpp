// The game's entry on the desktop: the SDL backend around the unchanged game, its command-line
// options and the search for its data directory.
#include "main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "card/card_writer.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_settings.h"
#include "platform/user_dirs.h"
#include "shell/shell_state.h"

#ifndef FISHERY_VERSION
#define FISHERY_VERSION "unknown"
#endif
// Where an installed tree keeps the data, seen from the executable's directory, and the absolute
// place the build was configured to install it to.
#ifndef FISHERY_EXE_TO_DATA
#define FISHERY_EXE_TO_DATA ""
#endif
#ifndef FISHERY_INSTALLED_DATA
#define FISHERY_INSTALLED_DATA ""
#endif

namespace entry {

namespace {

namespace fs = std::filesystem;

const char* const kDataFiles[] = {"Message.txt", "ega!font.fnt", "fish_pic.pic", "karta.pic",
                                  "Thelp.cmp"};

// A game number: decimal digits only, 1 to the largest the machine takes.
bool ParseGameNumber(const std::string& text, uint32_t& number) {
  if (text.empty() || text.size() > 5) return false;
  uint32_t n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  if (n < 1 || n > platform::kMaxGameNumber) return false;
  number = n;
  return true;
}

// The options, each a flag choosing an action or an option taking one value.
struct OptionRule {
  const char* name;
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

bool ApplyGameNumber(const std::string& value, Options& options) {
  if (ParseGameNumber(value, options.game_number)) return true;
  options.error = "--game needs a number from 1 to ";
  options.error += std::to_string(platform::kMaxGameNumber) + ", not " + Quoted(value);
  return false;
}

const OptionRule kOptionRules[] = {
    {"--help", Action::Help, nullptr},
    {"-h", Action::Help, nullptr},
    {"--version", Action::Version, nullptr},
    {"--game", Action::Play, ApplyGameNumber},
};

}  // namespace

std::string ExecutableDir(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr && std::string(argv0).find('/') != std::string::npos) {
    exe = fs::absolute(argv0, ec);
  }
  if (ec || exe.empty()) return "";
  return exe.parent_path().string();
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  bool help = false;
  bool version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const OptionRule* rule = nullptr;
    for (const OptionRule& r : kOptionRules) {
      if (name == r.name) rule = &r;
    }
    Options refused;
    refused.action = Action::Refuse;
    if (rule == nullptr) {
      const bool option = arg.size() > 1 && arg[0] == '-';
      refused.error = (option ? "unknown option " : "unexpected argument ") + Quoted(arg);
      return refused;
    }
    if (rule->apply_value == nullptr) {
      if (eq != std::string::npos) {
        refused.error = std::string(rule->name) + " takes no value";
        return refused;
      }
      help = help || rule->action == Action::Help;
      version = version || rule->action == Action::Version;
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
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

std::string UsageText(const std::vector<std::string>& data_dirs) {
  std::string text =
      "Usage: fishery [--game N] [--help] [--version]\n"
      "«Рыбный промысел» (fishery): an educational management game in Russian. Run a fishing\n"
      "company for 15 years in two zones without emptying the sea.\n"
      "\n"
      "  --game N    play game number N (1 to 99999): the same number gives the same game\n"
      "  --help      show this text\n"
      "  --version   show the version\n"
      "\n"
      "The data files are taken from the first of these directories that holds them:\n"
      "$FISHERY_DATA_DIR, the 'data' directory beside the program, the installed one.\n";
  for (const std::string& dir : data_dirs) text += "  " + dir + '\n';
  text +=
      "\n"
      "Keys: F1 rules, F2-F7 the game's windows, F8 closes the year, F9 leaves the game,\n"
      "Ctrl+F1 help on the active window, Esc closes it, Tab switches windows,\n"
      "Alt+Enter full screen.\n";
  return text;
}

std::string VersionText() {
  return std::string("fishery ") + FISHERY_VERSION + "\n";
}

std::vector<std::string> DataCandidates(const char* env_dir, const std::string& exe_dir) {
  std::vector<std::string> dirs;
  if (env_dir != nullptr && env_dir[0] != '\0') dirs.push_back(env_dir);
  if (!exe_dir.empty()) {
    dirs.push_back((fs::path(exe_dir) / "data").string());
    // An unpacked package tree works wherever it lies.
    if (FISHERY_EXE_TO_DATA[0] != '\0') {
      dirs.push_back((fs::path(exe_dir) / FISHERY_EXE_TO_DATA).lexically_normal().string());
    }
  }
  if (FISHERY_INSTALLED_DATA[0] != '\0') dirs.push_back(FISHERY_INSTALLED_DATA);
  return dirs;
}

bool HoldsDataFiles(const std::string& dir) {
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return false;
  for (const char* name : kDataFiles) {
    if (!fs::exists(fs::path(dir) / name, ec)) return false;
  }
  return true;
}

std::string MissingDataDirNote(const char* env_dir) {
  std::error_code ec;
  if (env_dir == nullptr || env_dir[0] == '\0' || fs::is_directory(env_dir, ec)) return "";
  return std::string("fishery: FISHERY_DATA_DIR names no directory ('") + env_dir +
         "'); looking further\n";
}

std::string FindDataDir(const std::vector<std::string>& candidates) {
  for (const std::string& dir : candidates) {
    if (HoldsDataFiles(dir)) return dir;
  }
  return "";
}

}  // namespace entry

#ifndef FISHERY_ENTRY_NO_MAIN
int main(int argc, char** argv) {
  const entry::Options options =
      entry::ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  const std::vector<std::string> candidates =
      entry::DataCandidates(std::getenv("FISHERY_DATA_DIR"), entry::ExecutableDir(argv[0]));
  switch (options.action) {
    case entry::Action::Refuse:
      std::fprintf(stderr, "fishery: %s (see fishery --help)\n", options.error.c_str());
      return 2;
    case entry::Action::Help:
      std::fputs(entry::UsageText(candidates).c_str(), stdout);
      return 0;
    case entry::Action::Version:
      std::fputs(entry::VersionText().c_str(), stdout);
      return 0;
    case entry::Action::Play:
      break;
  }
  // Taken before the change of directory below, which would move a relative one.
  const std::string documents = platform::DocumentsDirectory();
  std::fputs(entry::MissingDataDirNote(std::getenv("FISHERY_DATA_DIR")).c_str(), stderr);
  // The game reads its files from the current directory.
  const std::string data_dir = entry::FindDataDir(candidates);
  if (data_dir.empty() || ::chdir(data_dir.c_str()) != 0) {
    std::string looked;
    for (const std::string& dir : candidates) looked += (looked.empty() ? "" : ", ") + dir;
    std::fprintf(stderr, "fishery: no data files found (looked in %s)\n",
                 looked.empty() ? "no directory" : looked.c_str());
    return 1;
  }

  sdlhost::SdlHost host;
  host.KeepWindowSettings(sdlsettings::DefaultSettingsPath());
  std::string error;
  if (!host.Open(error)) {
    std::fprintf(stderr, "fishery: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  platform::ResetMachine();
  platform::ResetMouseDriver(true);  // a desktop always has a pointer
  platform::SetGameNumber(options.game_number);
  platform::SetHost(&host);
  card::WriteCardsInto(documents);
  const int code = platform::RunProgram(shell::GameMain);
  platform::SetHost(nullptr);
  host.Close();
  std::fflush(stdout);
  return code;
}
#endif
