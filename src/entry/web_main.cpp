// The game in the browser: the page's start page and host around the game, the game kept in the
// page's storage (or a learning platform's) after every year, the card offered at its end.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "app/final_card.h"
#include "app/run_game.h"
#include "platform/machine.h"
#include "platform/page_image.h"
#include "platform/web/web_page.h"
#include "web_computer_sea.h"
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
EM_JS(void, fishery_js_game_over, (int code, int game), { Fishery.gameOver(code, game); });

namespace {
bool InSea = false;  // the game is a company's of a shared sea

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
  webcomputersea::OfferDebrief(card.player_name);
}

}  // namespace

int main() {
  if (chdir("/fishery") != 0) std::printf("fishery: the embedded data files are missing\n");
  app::GameStart start;
  std::vector<model::ComputerBehaviour> computers;
  InSea = !webstart::ChooseGame(start, computers);
  // A company of a class's sea is kept by the server, one of a sea played here not at all.
  const bool ready = InSea               ? websea::StartInSea(start)
                     : computers.empty() ? webstart::KeepGameInPage(start)
                                         : webcomputersea::Start(std::move(computers), start);
  if (!ready) {
    fishery_js_game_over(1, 0);
    return 1;
  }
  if (InSea) start.player_name = webstart::NameOnPage();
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
