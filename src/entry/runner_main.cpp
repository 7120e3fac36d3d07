// fishery-script SCRIPT [DIR]: runs the game on the scripted backend.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/final_card.h"
#include "app/local_sea.h"
#include "app/run_game.h"
#include "app/sea_debrief.h"
#include "computer_sea.h"
#include "dump.h"
#include "kept.h"
#include "platform/headless/script_host.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: [FISHERY_CARD_DIR=CARDS] fishery-script SCRIPT [DIR]\n");
    return 2;
  }
  std::error_code ec;
  std::vector<std::string> lines;
  if (std::string why; !headless::ReadScriptFile(argv[1], lines, why)) {
    std::fprintf(stderr, "fishery-script: cannot read %s: %s\n", argv[1], why.c_str());
    return 2;
  }
  // FISHERY_CARD_DIR asks for the result card of a game played to its end, as the desktop
  // writes it; named before DIR is entered, a relative directory is the caller's.
  std::string card_dir;
  if (const char* d = std::getenv("FISHERY_CARD_DIR"); d != nullptr && *d != '\0') {
    const std::filesystem::path absolute = std::filesystem::absolute(d, ec);
    card_dir = ec ? std::string(d) : absolute.string();
  }
  // The whole script is checked before the game starts.
  headless::ScriptHost host(std::move(lines), runner::WriteDump, runner::KeepIn);
  if (!host.error().empty()) {
    std::fprintf(stderr, "fishery-script: %s\n", host.error().c_str());
    return 2;
  }
  runner::RememberStartDirectory();
  if (argc == 3 && chdir(argv[2]) != 0) {
    std::fprintf(stderr, "fishery-script: cannot enter %s\n", argv[2]);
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
