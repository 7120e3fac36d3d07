// The game in the browser: the page's start page and host around the game, the game kept in the
// page's storage (or a learning platform's) after every year, the card offered at its end.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/final_card.h"
#include "app/local_sea.h"
#include "app/run_game.h"
#include "app/sea_debrief.h"
#include "platform/machine.h"
#include "platform/page_image.h"
#include "platform/random.h"
#include "platform/web/web_page.h"
#include "web_sea.h"
#include "web_start.h"

EM_JS(void, fishery_js_show_player, (const char* name),
      { Fishery.startPage.showName(UTF8ToString(name)); });
EM_JS(void, fishery_js_lesson, (int score, int passed),
      { Fishery.startPage.lesson(score, passed != 0); });
EM_JS(void, fishery_js_card,
      (const char* name, const char* base, const char* csv, int csv_bytes, const char* player,
       const char* steady, const uint8_t* rgba, int w, int h),
      {
        Fishery.card({
          playerName : UTF8ToString(name),
          baseName : UTF8ToString(base),
          csv : HEAPU8.slice(csv, csv + csv_bytes),
          playerLine : UTF8ToString(player),
          steadyLine : UTF8ToString(steady),
          rgba : new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4)),
          width : w,
          height : h
        });
      });
// A sea played in the page: the line beside the picture, and the debrief at its end.
EM_JS(void, fishery_js_local_sea, (const char* line),
      { Fishery.startPage.localSea(UTF8ToString(line)); });
EM_JS(void, fishery_js_debrief, (const char* html),
      { Fishery.startPage.debrief(UTF8ToString(html)); });
EM_JS(void, fishery_js_game_over, (int code, int game), { Fishery.gameOver(code, game); });

namespace {

bool InSea = false;  // the game is a company's of a shared sea
app::LocalSea ComputerSea;
bool InComputerSea = false;

// Hands the finished game's card to the page, which offers it once the game has ended.
void OfferCardOfFinalPage() {
  const app::FinalCard final_card =
      app::CardOfFinalPage(app::RunningPlayerName(), app::CardDateToday(), InSea);
  const std::vector<uint8_t>& rgb = final_card.picture_rgb;
  std::vector<uint8_t> rgba(rgb.size() / 3 * 4, 255);
  for (size_t i = 0, j = 0; i + 2 < rgb.size(); i += 3, j += 4) {
    rgba[j] = rgb[i];
    rgba[j + 1] = rgb[i + 1];
    rgba[j + 2] = rgb[i + 2];
  }
  const model::ResultCard& card = final_card.card;
  // The CSV goes over as bytes: a text decoder would drop its byte-order mark.
  fishery_js_card(card.player_name.c_str(), card.base_name.c_str(), card.csv.data(),
                  static_cast<int>(card.csv.size()), card.player_line.c_str(),
                  card.steady_line.c_str(), rgba.data(), platform::kCardWidth,
                  final_card.picture_height);
  const model::LessonResult lesson = app::LessonOfFinalPage();
  fishery_js_lesson(lesson.score, lesson.passed ? 1 : 0);
  if (InComputerSea) {
    fishery_js_local_sea(ComputerSea.OthersLine().c_str());
    fishery_js_debrief(
        app::SeaDebriefHtml(ComputerSea.sea(), ComputerSea.CompanyNames(card.player_name)).c_str());
  }
}

// A sea with computer companies, played here: not kept (a kept game is one company's alone),
// its others' averages shown beside the picture after every year.
bool StartComputerSea(std::vector<model::ComputerBehaviour> computers, app::GameStart& start) {
  const uint32_t game =
      start.game_number != 0
          ? start.game_number
          : platform::GameNumberOfTime(webhost::PageHost().MillisecondsSinceMidnight() / 10);
  if (!ComputerSea.Start(game, std::move(computers), start)) return false;
  InComputerSea = true;
  fishery_js_local_sea(ComputerSea.OthersLine().c_str());
  start.on_year_closed = [] { fishery_js_local_sea(ComputerSea.OthersLine().c_str()); };
  return true;
}

}  // namespace

int main() {
  if (chdir("/fishery") != 0) std::printf("fishery: the embedded data files are missing\n");
  app::GameStart start;
  std::vector<model::ComputerBehaviour> computers;
  const bool sea = !webstart::ChooseGame(start, computers);
  InSea = sea;
  if (!sea && !computers.empty()) {
    if (!StartComputerSea(std::move(computers), start)) {
      fishery_js_game_over(1, 0);
      return 1;
    }
  } else if (sea) {
    if (!websea::StartInSea(start)) {
      fishery_js_game_over(1, 0);
      return 1;
    }
    start.player_name = webstart::NameOnPage();
  } else {
    webstart::KeepGameInPage(start);  // a company of a sea is kept by the server
  }
  fishery_js_show_player(start.player_name.c_str());
  start.mouse = true;  // a page always has a pointer
  start.on_final_page = &OfferCardOfFinalPage;
  webhost::SetPageRunning(true);
  const int code = app::RunGame(webhost::PageHost(), start);
  webhost::SetPageRunning(false);
  std::fflush(stdout);
  fishery_js_game_over(code, static_cast<int>(platform::GameNumber()));
  return code;
}
