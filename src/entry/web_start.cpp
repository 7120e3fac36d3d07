/*
 * Carries the start of a game between the page's script and the program. ChooseGame reads the kept
 * game, hands the page its first texts, then waits for a press, reads the fields afresh and lets
 * the flow judge them, until an answer starts a game or the sea press leaves. Texts cross through
 * fixed buffers, with the needed length returned so that a cut one can be told from a whole one.
 * KeepGameInPage stands apart: it only hangs actions on the start data, which run later as years
 * close and the game finishes.
 */
#include "web_start.h"

#include <emscripten.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/kept_game_text.h"
#include "app/player_name.h"
#include "app/start_flow.h"
#include "platform/host.h"

// Texts from the page are copied into a buffer of the program's: the length they need comes
// back, so that a longer one is seen as such.
EM_JS(int, fishery_js_kept_text, (char* buffer, int size), {
  const text = String(Fishery.startPage.keptText());
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, fishery_js_known_name, (char* buffer, int size), {
  const text = String(Fishery.startPage.knownName());
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, fishery_js_player_name, (char* buffer, int size), {
  const text = String(Fishery.startPage.name());
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, fishery_js_number, (char* buffer, int size), {
  const text = String(Fishery.startPage.number());
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});
// The sea's count fields, 0 careful, 1 greedy, 2 imitators.
EM_JS(int, fishery_js_sea_count, (int field, char* buffer, int size), {
  const text = String(Fishery.startPage.seaCount(field));
  stringToUTF8(text, buffer, size);
  return lengthBytesUTF8(text);
});
EM_JS(int, fishery_js_asked_game, (), { return Fishery.addressGame().n; });
EM_JS(int, fishery_js_name_given, (), { return Fishery.startPage.nameGiven() ? 1 : 0; });
EM_JS(void, fishery_js_offer,
      (int game, int year, const char* reason, const char* name, int selected, const char* number,
       const char* label),
      {
        Fishery.startPage.offer({
          game : game,
          year : year,
          reason : UTF8ToString(reason),
          name : UTF8ToString(name),
          selected : selected != 0,
          number : UTF8ToString(number),
          label : UTF8ToString(label)
        });
      });
// Suspends the program until the page's promise settles, so the browser stays responsive during
// the wait; the other calls here return without waiting.
EM_ASYNC_JS(int, fishery_js_wait_press, (), { return await Fishery.startPage.waitPress(); });
EM_JS(int, fishery_js_edited, (), { return Fishery.startPage.edited() ? 1 : 0; });
EM_JS(void, fishery_js_says, (const char* line, int field, int asking),
      { Fishery.startPage.says(UTF8ToString(line), field, asking != 0); });
EM_JS(void, fishery_js_begin, (int continued, int number),
      { Fishery.startPage.begin(continued != 0, number); });
EM_JS(int, fishery_js_keep, (const char* text),
      { return Fishery.startPage.keep(UTF8ToString(text)) ? 1 : 0; });

namespace webstart {
namespace {

// Press numbers that need a path of their own in ChooseGame; 1, 2 and 3 are matched there in
// place, and a number outside these five counts as Enter.
constexpr int kSeaPress = 9;
constexpr int kComputersPress = 4;
// Room for the longest name in four-byte characters, and for blanks the cleaning drops.
constexpr size_t kNameBytes = 16 * app::kMaxPlayerNameChars;

// A text of the page's of at most `max_bytes` (a longer one comes cut at a character's end);
// `whole` says whether it came whole.
std::string PageText(int (*pull)(char*, int), size_t max_bytes, bool& whole) {
  // One byte more than the limit, for the closing NUL that stringToUTF8 counts within the size it
  // is given.
  std::vector<char> buffer(max_bytes + 1, '\0');
  const int need = pull(buffer.data(), static_cast<int>(buffer.size()));
  // The length is that of the full text, not of the copy: with a limit of 64, a text of 70 bytes
  // gives need 70 and comes back cut to at most 64, whole false.
  whole = need >= 0 && static_cast<size_t>(need) <= max_bytes;
  return std::string(buffer.data(), strnlen(buffer.data(), max_bytes));
}

std::string PageText(int (*pull)(char*, int), size_t max_bytes) {
  bool whole = false;
  return PageText(pull, max_bytes, whole);
}

// One of the sea's count fields; anything longer than a few characters is no count anyway.
std::string SeaCountText(int field) {
  char buffer[8] = {};
  const int need = fishery_js_sea_count(field, buffer, sizeof buffer);
  // Seven bytes still fit beside the NUL. From eight on the copy is cut, and 12345678 would pass
  // for 1234567, so a text that is no number goes back instead.
  return need >= 0 && static_cast<size_t>(need) < sizeof buffer ? std::string(buffer) : "??";
}

// The game the page keeps, decoded here: the page's storage is anyone's to change. A refused one
// is named in the console and a new game is offered.
std::optional<model::KeptGame> KeptGameOfPage(std::string& reason) {
  bool whole = false;
  const std::string text = PageText(&fishery_js_kept_text, model::kMaxKeptGameText, whole);
  if (!whole) {
    reason = "longer than " + std::to_string(model::kMaxKeptGameText) + " characters";
    return std::nullopt;
  }
  // Nothing kept is no refusal: reason stays empty, so the page has nothing to name.
  if (text.empty()) return std::nullopt;
  return app::KeptGameOfText(text, reason);
}

}  // namespace

bool ChooseGame(app::GameStart& start, std::vector<model::ComputerBehaviour>& computers) {
  std::string reason;
  const std::optional<model::KeptGame> kept = KeptGameOfPage(reason);
  app::StartFacts facts;
  if (kept) {
    facts.kept_game = kept->game;
    facts.kept_year = kept->state.Year;
    facts.kept_name = kept->name;
  }
  facts.known_name = PageText(&fishery_js_known_name, kNameBytes);
  facts.name_given = fishery_js_name_given() != 0;
  const int asked = fishery_js_asked_game();
  // Zero or less means no game was asked for; without the test -1 would turn into 4294967295.
  facts.asked_game = asked > 0 ? static_cast<uint32_t>(asked) : 0;
  app::StartFlow flow(facts);
  fishery_js_offer(static_cast<int>(facts.kept_game), facts.kept_year, reason.c_str(),
                   flow.first_name().c_str(), flow.name_selected() ? 1 : 0,
                   flow.first_number().c_str(), flow.continue_label().c_str());
  for (;;) {
    const int press = fishery_js_wait_press();
    // Leaves with start and computers untouched; main then takes the name from NameOnPage and the
    // figures from the shared sea.
    if (press == kSeaPress) return false;
    // One flow serves all the presses, so typing has to reach it before the next press is judged.
    if (fishery_js_edited() != 0) flow.Edited();
    const std::string name = PageText(&fishery_js_player_name, kNameBytes);
    const std::string number = PageText(&fishery_js_number, 64);
    const std::string counts[3] = {SeaCountText(0), SeaCountText(1), SeaCountText(2)};
    const std::string_view count_views[3] = {counts[0], counts[1], counts[2]};
    const platform::StartAnswer a = press == kComputersPress
                                        ? flow.PressSea(name, number, count_views)
                                        : flow.Press(press == 1   ? platform::StartPress::Continue
                                                     : press == 2 ? platform::StartPress::NewGame
                                                     : press == 3 ? platform::StartPress::Drawn
                                                                  : platform::StartPress::Enter,
                                                     name, number);
    // Only these two steps end the loop. With any other the page shows the answer's line and the
    // wait begins again.
    if (a.step == platform::StartStep::Continue || a.step == platform::StartStep::NewGame) {
      // Stays empty for the other presses, which main reads as a game to keep in the page.
      if (press == kComputersPress) computers = flow.sea_computers();
      const bool continued = a.step == platform::StartStep::Continue;
      if (continued) start.continued = kept;
      start.game_number = a.game;
      start.player_name = app::CleanPlayerName(a.name);
      fishery_js_begin(continued ? 1 : 0, static_cast<int>(a.game));
      return true;
    }
    // The page's number for the field the line is about; 1 also takes whatever is neither Number
    // nor Sea.
    const int field = a.field == platform::StartField::Number ? 2
                      : a.field == platform::StartField::Sea  ? 3
                                                              : 1;
    fishery_js_says(a.line.c_str(), field, a.step == platform::StartStep::Ask ? 1 : 0);
  }
}

std::string NameOnPage() {
  return app::CleanPlayerName(PageText(&fishery_js_player_name, kNameBytes));
}

bool KeepGameInPage(app::GameStart& start) {
  // An empty text means nothing to store and is passed over silently; the player is told only when
  // the page fails to keep a text.
  start.on_year_closed = [] {
    const std::string text = app::KeptTextOfRunningGame();
    if (!text.empty() && fishery_js_keep(text.c_str()) == 0)
      platform::TellPlayer("Игра не сохранена: браузер не хранит данные этой страницы");
  };
  start.on_game_finished = [] { fishery_js_keep(""); };  // a finished game is not kept
  return true;
}

}  // namespace webstart
