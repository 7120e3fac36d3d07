// The game on the desktop: options, the data directory, an SDL window around the game.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/data_search.h"
#include "app/final_card.h"
#include "app/local_sea.h"
#include "app/options.h"
#include "app/run_game.h"
#include "app/sea_debrief.h"
#include "desktop_start.h"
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
  start.mouse = true;  // a desktop always has a pointer
  start.on_final_page = app::CardFilesInto(documents);
  std::unique_ptr<app::KeptGameLock> lock;
  app::LocalSea sea;
  bool in_sea = false;
  if (!desktop::ChooseGame(host, options, start, lock, sea, in_sea)) {
    host.Close();
    return 0;
  }
  if (in_sea) {
    // The sea's debrief goes beside the card; the title shows the last year's averages.
    start.on_final_page = app::CardFilesInto(documents, [&](const std::string& player) {
      host.ShowSea(sea.TitleLine());
      return app::SeaDebriefHtml(sea.sea(), sea.CompanyNames(player));
    });
  }
  // A sea's first figures come as a game to take up, yet the game is new.
  host.ShowContinuedYear(start.continued && !in_sea ? start.continued->state.Year : 0);
  const int code = app::RunGame(host, start);
  host.Close();
  std::fflush(stdout);
  return code;
}
