// fishery-script SCRIPT [DIR]: runs the game on the scripted backend.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/final_card.h"
#include "app/local_sea.h"
#include "app/run_game.h"
#include "app/sea_debrief.h"
#include "computer_sea.h"
#include "dump.h"
#include "kept.h"
#include "platform/file_system.h"
#include "platform/headless/script_host.h"

constexpr const char* kUsage = "usage: [FISHERY_CARD_DIR=CARDS] fishery-script SCRIPT [DIR]\n";

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  if (argc == 2 && (args[1] == "--help" || args[1] == "-h")) {
    std::printf(
        "%sPlays the game on the scripted backend: SCRIPT's lines (game N, name TEXT, key K,\n"
        "dump FILE, shot FILE, keep FILE, ...) drive it, with the data files from DIR\n"
        "(else the current directory); FISHERY_CARD_DIR=CARDS writes the result card there.\n"
        "Exit code 0: the script ran; 2: wrong arguments or a script that cannot be run.\n",
        kUsage);
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::vector<std::string> lines;
  if (std::string why; !headless::ReadScriptFile(args[1], lines, why)) {
    std::fprintf(stderr, "fishery-script: cannot read %s: %s\n", args[1].c_str(), why.c_str());
    return 2;
  }
  // FISHERY_CARD_DIR asks for the result card of a game played to its end, as the desktop
  // writes it; named before DIR is entered, a relative directory is the caller's.
  std::string card_dir;
  if (const std::string d = platform::EnvironmentValue("FISHERY_CARD_DIR"); !d.empty()) {
    card_dir = platform::AbsolutePath(d);
  }
  // The whole script is checked before the game starts.
  headless::ScriptHost host(std::move(lines), runner::WriteDump, runner::KeepIn);
  if (!host.error().empty()) {
    std::fprintf(stderr, "fishery-script: %s\n", host.error().c_str());
    return 2;
  }
  runner::RememberStartDirectory();
  if (argc == 3 && !platform::ChangeDirectory(args[2])) {
    std::fprintf(stderr, "fishery-script: cannot enter %s\n", args[2].c_str());
    return 2;
  }
  host.Prepare();
  if (!host.error().empty()) {
    std::fprintf(stderr, "fishery-script: %s\n", host.error().c_str());
    return 2;
  }
  app::GameStart start;
  start.game_number = host.game_number();
  start.mouse = host.mouse();
  start.player_name = host.player_name();
  if (host.heap_capacity() != 0) start.heap_capacity = host.heap_capacity();
  if (!card_dir.empty()) start.on_final_page = app::CardFilesInto(card_dir);
  if (!runner::FillKeeping(host, start)) return 2;
  app::LocalSea sea;
  if (!runner::FillComputerSea(host, start, sea)) return 2;
  if (!card_dir.empty() && !host.sea_computers().empty()) {
    // The sea's debrief beside its card, as the desktop writes it.
    start.on_final_page = app::CardFilesInto(card_dir, [&sea](const std::string& player) {
      return app::SeaDebriefHtml(sea.sea(), sea.CompanyNames(player));
    });
  }
  const int code = app::RunGame(host, start);
  // A year that could not be kept was said on the line; the run did not do what it was asked.
  return code == 0 && runner::KeepFailed() ? 1 : code;
}
