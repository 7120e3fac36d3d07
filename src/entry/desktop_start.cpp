/*
 * Settles which game a desktop window plays before it starts. The lock on the kept game is tried
 * first, since its outcome decides whether a file path is used at all; then the command line and
 * the kept game pick between continuing, a new game and the start page. A sea leaves early with
 * its own year-end action, while the other games reach a common tail that sets up keeping. The
 * caller has to hold on to the lock, the host and the sea while the game runs.
 */
#include "desktop_start.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/start_flow.h"
#include "platform/data_file.h"
#include "platform/file_system.h"
#include "platform/random.h"
#include "platform/user_dirs.h"

namespace desktop {

bool ChooseGame(sdlhost::SdlHost& host, const app::Options& options, app::GameStart& start,
                std::unique_ptr<app::KeptGameLock>& lock, app::LocalSea& sea, bool& sea_started) {
  sea_started = false;
  std::string kept_path = app::DefaultKeptGamePath();
  lock = std::make_unique<app::KeptGameLock>(kept_path);
  std::string line;
  if (lock->taken()) {  // another window plays it: this one may play a game of its own, unkept
    kept_path.clear();
    line = "Эта игра уже открыта в другом окне";
  }
  // Done before the file is read, so a dropped game is not offered again; the emptied path of a
  // second window spares the game the first one is playing.
  if (options.new_game && !kept_path.empty()) platform::RemoveFile(kept_path);
  const std::optional<model::KeptGame> kept = app::GameKeptIn(kept_path);
  start.player_name = options.player_name;
  switch (app::DesktopStartOf(options.game_number, !options.player_name.empty(), options.new_game,
                              kept ? kept->game : 0)) {
    case app::DesktopStart::Continue:
      start.continued = kept;
      break;
    case app::DesktopStart::NewGame:
      start.game_number = options.game_number;
      break;
    case app::DesktopStart::StartPage: {
      app::StartFacts facts;
      if (kept) {
        facts.kept_game = kept->game;
        facts.kept_year = kept->state.Year;
        facts.kept_name = kept->name;
      }
      facts.known_name = platform::AccountName();
      facts.name_required = true;  // the card is made out to the name
      app::StartFlow flow(facts);
      sdlhost::StartOffer offer{flow.first_name(), facts.kept_game, facts.kept_year};
      offer.name_selected = flow.name_selected();
      offer.line = line;
      offer.continue_label = flow.continue_label();
      sdlhost::StartForm form(offer, flow);
      std::string font, why;  // the game's 8x14 font; unreadable, the page uses built-in glyphs
      // The name is relative, so the data directory must already be the current one, as main sees
      // to.
      platform::ReadSmallFile("ega!font.fnt", platform::kSettingsFileLimit, font, why);
      const sdlhost::StartChoice choice =
          host.ShowStartPage(form, std::vector<uint8_t>(font.begin(), font.end()));
      if (choice == sdlhost::StartChoice::Continue) start.continued = kept;
      if (choice == sdlhost::StartChoice::NewGame) start.game_number = form.game_number();
      if (choice != sdlhost::StartChoice::Continue && choice != sdlhost::StartChoice::NewGame &&
          choice != sdlhost::StartChoice::Sea)
        return false;
      start.player_name = form.chosen_name();
      line.clear();  // the page said it
      if (choice == sdlhost::StartChoice::Sea) {
        // The kept game is one company's alone: the sea leaves it as it is and keeps nothing.
        const uint32_t game =
            form.game_number() != 0
                ? form.game_number()
                : platform::GameNumberOfTime(host.MillisecondsSinceMidnight() / 10);
        if (!sea.Start(game, flow.sea_computers(), start)) return false;
        sea_started = true;
        host.ShowSea(sea.TitleLine());
        // Host and sea are held by reference and used at a year's close, so they must outlive the
        // run of the game. Returning here skips KeepGameIn, which is why the sea gets no keeping.
        start.on_year_closed = [&host, &sea] { host.ShowSea(sea.TitleLine()); };
        return true;
      }
      break;
    }
  }
  // Still set only where the start page was not shown, as that branch clears the line.
  if (!line.empty()) host.TellPlayer(line);
  app::KeepGameIn(kept_path, start);  // "" keeps nothing
  return true;
}

}  // namespace desktop
