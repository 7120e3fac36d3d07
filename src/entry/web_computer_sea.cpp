/*
 * Runs a game against computer companies inside the page and reports on it. Start makes the sea
 * and hooks a refresh of the line onto the closing of a year; OfferDebrief sends the last line and
 * the debrief. Both work on one sea held for the whole program, guarded by a flag.
 */
#include "web_computer_sea.h"

#include <emscripten.h>

#include <cstdint>
#include <utility>

#include "app/local_sea.h"
#include "app/sea_debrief.h"
#include "platform/random.h"
#include "platform/web/web_page.h"

// A sea played in the page: the line beside the picture, and the debrief at its end.
EM_JS(void, fishery_js_local_sea, (const char* line),
      { Fishery.startPage.localSea(UTF8ToString(line)); });
EM_JS(void, fishery_js_debrief, (const char* html),
      { Fishery.startPage.debrief(UTF8ToString(html)); });

namespace webcomputersea {
namespace {

app::LocalSea ComputerSea;
bool InComputerSea = false;

}  // namespace

bool Start(std::vector<model::ComputerBehaviour> computers, app::GameStart& start) {
  // With no number set, the hundredths of a second since midnight choose one: 1000 ms goes in as
  // 100.
  const uint32_t game =
      start.game_number != 0
          ? start.game_number
          : platform::GameNumberOfTime(webhost::PageHost().MillisecondsSinceMidnight() / 10);
  if (!ComputerSea.Start(game, std::move(computers), start)) return false;
  // Raised only once the sea is made; until then OfferDebrief returns at once.
  InComputerSea = true;
  fishery_js_local_sea(ComputerSea.OthersLine().c_str());
  start.on_year_closed = [] { fishery_js_local_sea(ComputerSea.OthersLine().c_str()); };
  return true;
}

void OfferDebrief(const std::string& player_name) {
  if (!InComputerSea) return;
  fishery_js_local_sea(ComputerSea.OthersLine().c_str());
  fishery_js_debrief(
      app::SeaDebriefHtml(ComputerSea.sea(), ComputerSea.CompanyNames(player_name)).c_str());
}

}  // namespace webcomputersea
