// The game in the browser: the page's start page and host around the game, the game kept in the
// page's storage (or a learning platform's) after every year, the card offered at its end.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/final_card.h"
#include "app/kept_game_text.h"
#include "app/player_name.h"
#include "app/run_game.h"
#include "platform/machine.h"
#include "platform/page_image.h"
#include "platform/web/web_page.h"
#include "web_sea.h"

// Texts from the page are copied into a buffer of the program's: the length they need comes
// back, so that a longer one is seen as such.
EM_JS(int, fishery_js_kept_text, (char* buffer, int size), {
  const text = String(Fishery.startPage.keptText());
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, fishery_js_player_name, (char* buffer, int size), {
  const text = String(Fishery.startPage.name());
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});
EM_JS(void, fishery_js_offer_kept, (int game, int year, const char* reason),
      { Fishery.startPage.offer(game, year, UTF8ToString(reason)); });
// The pupil's choice: -1 takes up the kept game, else the number of a new one (0: drawn).
EM_ASYNC_JS(int, fishery_js_wait_start, (), { return await Fishery.startPage.waitStart(); });
EM_JS(void, fishery_js_show_player, (const char* name),
      { Fishery.startPage.showName(UTF8ToString(name)); });
EM_JS(void, fishery_js_keep, (const char* text), { Fishery.startPage.keep(UTF8ToString(text)); });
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
}

// A text of the page's of at most `max_bytes` (a longer one comes cut at a character's end);
// `whole` says whether it came whole.
std::string PageText(int (*pull)(char*, int), size_t max_bytes, bool& whole) {
  std::vector<char> buffer(max_bytes + 1, '\0');
  const int need = pull(buffer.data(), static_cast<int>(buffer.size()));
  whole = need >= 0 && static_cast<size_t>(need) <= max_bytes;
  return std::string(buffer.data(), strnlen(buffer.data(), max_bytes));
}

// The game the page keeps, decoded here: the page's storage is anyone's to change. A refused one
// is named in the console and a new game is offered.
std::optional<model::KeptGame> KeptGameOfPage() {
  bool whole = false;
  const std::string text = PageText(&fishery_js_kept_text, model::kMaxKeptGameText, whole);
  std::string reason;
  std::optional<model::KeptGame> kept;
  if (!whole) {
    reason = "longer than " + std::to_string(model::kMaxKeptGameText) + " characters";
  } else if (!text.empty()) {
    kept = app::KeptGameOfText(text, reason);
  }
  fishery_js_offer_kept(kept ? static_cast<int>(kept->game) : 0, kept ? kept->state.Year : 0,
                        kept ? "" : reason.c_str());
  return kept;
}

}  // namespace

int main() {
  if (chdir("/fishery") != 0) std::printf("fishery: the embedded data files are missing\n");
  std::optional<model::KeptGame> kept = KeptGameOfPage();
  const int choice = fishery_js_wait_start();
  app::GameStart start;
  const bool sea = choice == websea::kSeaChoice;
  InSea = sea;
  if (sea) {
    if (!websea::StartInSea(start)) {
      fishery_js_game_over(1, 0);
      return 1;
    }
  } else if (choice < 0) {
    start.continued = kept;
  } else if (choice <= static_cast<int>(platform::kMaxGameNumber)) {
    start.game_number = static_cast<uint32_t>(choice);
  }
  // Room for the longest name in four-byte characters, and for blanks the cleaning drops.
  bool whole = false;
  start.player_name =
      app::CleanPlayerName(PageText(&fishery_js_player_name, 16 * app::kMaxPlayerNameChars, whole));
  fishery_js_show_player(start.player_name.c_str());
  start.mouse = true;  // a page always has a pointer
  start.on_final_page = &OfferCardOfFinalPage;
  // A company of a sea is kept by the server; the page keeps its own game only.
  if (!sea) {
    start.on_year_closed = [] {
      const std::string text = app::KeptTextOfRunningGame();
      if (!text.empty()) fishery_js_keep(text.c_str());
    };
    start.on_game_finished = [] { fishery_js_keep(""); };  // a finished game is not kept
  }
  webhost::SetPageRunning(true);
  const int code = app::RunGame(webhost::PageHost(), start);
  webhost::SetPageRunning(false);
  std::fflush(stdout);
  fishery_js_game_over(code, static_cast<int>(platform::GameNumber()));
  return code;
}
