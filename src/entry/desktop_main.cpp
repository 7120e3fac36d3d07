// The game on the desktop: options, the data directory, an SDL window around the game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/data_search.h"
#include "app/final_card.h"
#include "app/kept_game_file.h"
#include "app/options.h"
#include "app/run_game.h"
#include "platform/data_file.h"
#include "platform/file_system.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_session.h"
#include "platform/sdl/sdl_settings.h"
#include "platform/user_dirs.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  const app::Options options =
      app::ParseOptions(std::vector<std::string>(args.begin() + (argc > 0 ? 1 : 0), args.end()));
  const std::string data_env = platform::EnvironmentValue("FISHERY_DATA_DIR");
  const std::vector<std::string> candidates =
      app::DataCandidates(data_env.c_str(), app::ExecutableDir(argv[0]));
  switch (options.action) {
    case app::Action::Refuse:
      std::fprintf(stderr, "fishery: %s (see fishery --help)\n", options.error.c_str());
      return 2;
    case app::Action::Help:
      std::fputs(app::UsageText(candidates).c_str(), stdout);
      return 0;
    case app::Action::Version:
      std::fputs(app::VersionText().c_str(), stdout);
      return 0;
    case app::Action::Play:
      break;
  }
  // Taken before the change of directory below, which would move a relative one.
  const std::string documents = platform::DocumentsDirectory();
  std::fputs(app::MissingDataDirNote(data_env.c_str()).c_str(), stderr);
  // The game reads its files from the current directory.
  const std::string data_dir = app::FindDataDir(candidates);
  if (data_dir.empty() || !platform::ChangeDirectory(data_dir)) {
    std::string looked;
    for (const std::string& dir : candidates) looked += (looked.empty() ? "" : ", ") + dir;
    sdlhost::ReportStartFault("no data files found (looked in " +
                              (looked.empty() ? std::string("no directory") : looked) + ")");
    return 1;
  }

  sdlhost::SdlHost host;
  host.KeepWindowSettings(sdlsettings::DefaultSettingsPath());
  std::string error;
  if (!host.Open(error)) {
    sdlhost::ReportStartFault("cannot open a window: " + error);
    return 1;
  }
  app::GameStart start;
  start.game_number = options.game_number;
  start.player_name = options.player_name;
  start.mouse = true;  // a desktop always has a pointer
  start.on_final_page = app::CardFilesInto(documents);
  // A game asked for by its number starts anew; it replaces the kept one when its year closes.
  const std::string kept = app::DefaultKeptGamePath();
  if (options.new_game) platform::RemoveFile(kept);
  if (!options.new_game && options.game_number == 0) start.continued = app::GameKeptIn(kept);
  // Started from the menu, nothing says who plays which game: the start page asks.
  if (options.player_name.empty() && options.game_number == 0) {
    sdlhost::StartOffer offer;
    offer.name = platform::AccountName();
    if (start.continued) {
      offer.kept_game = start.continued->game;
      offer.kept_year = start.continued->state.Year;
    }
    sdlhost::StartForm form(offer);
    std::string font, why;  // the game's 8x14 font; unreadable, the page uses the built-in glyphs
    platform::ReadSmallFile("ega!font.fnt", platform::kSettingsFileLimit, font, why);
    switch (host.ShowStartPage(form, std::vector<uint8_t>(font.begin(), font.end()))) {
      case sdlhost::StartChoice::Continue:
        break;
      case sdlhost::StartChoice::NewGame:
        start.continued.reset();
        start.game_number = form.game_number();
        break;
      case sdlhost::StartChoice::Quit:
      case sdlhost::StartChoice::Waiting:
        host.Close();
        return 0;
    }
    start.player_name = form.chosen_name();
  }
  app::KeepGameIn(kept, start);
  host.ShowContinuedYear(start.continued ? start.continued->state.Year : 0);
  const int code = app::RunGame(host, start);
  host.Close();
  std::fflush(stdout);
  return code;
}
