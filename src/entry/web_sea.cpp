#include "web_sea.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "app/sea_company.h"
#include "platform/machine.h"

// The shared sea (page.html's Fishery.sea): the game's number, what the server has sent since
// `year` (0: nothing yet, 1: a later year, 2: the end), its figures, the year's decision.
EM_JS(int, fishery_js_sea_game, (), { return Fishery.sea.game(); });
EM_JS(int, fishery_js_sea_news, (int year), { return Fishery.sea.news(year); });
EM_JS(int, fishery_js_sea_figures, (double* out, int count),
      { return Fishery.sea.figures(HEAPF64.subarray(out >> 3, (out >> 3) + count)); });
EM_JS(void, fishery_js_sea_refused, (const char* reason),
      { Fishery.sea.refusedFigures(UTF8ToString(reason)); });
EM_JS(void, fishery_js_sea_decide, (int year, int a, int b, int bought, int sold),
      { Fishery.sea.decide(year, a, b, bought, sold); });

namespace websea {
namespace {

app::SeaCompanyGame SeaCompany;

// Whether the server has sent figures since `year` began: the kind of news (see
// fishery_js_sea_news), 0 with nothing to take. `take` is given the numbers; figures that
// cannot be a game are named on the page and passed over.
template <class Take>
int SeaNews(int year, Take take) {
  const int kind = fishery_js_sea_news(year);
  if (kind == 0) return 0;
  std::vector<double> numbers(app::kSeaFigureCount, 0.0);
  const int count = fishery_js_sea_figures(numbers.data(), static_cast<int>(numbers.size()));
  std::string reason;
  if (!take(numbers.data(), count < 0 ? 0 : static_cast<size_t>(count), reason)) {
    fishery_js_sea_refused(reason.c_str());
    return 0;
  }
  return kind;
}

// Window 8 of a sea's company: the year's decision goes to the server, and the game waits with
// its picture up, answering the pointer, until the sea has closed the year (or ended).
bool CloseSeaYear() {
  const int year = app::SeaCompanyGame::RunningYear();
  const auto d = SeaCompany.Decision();
  fishery_js_sea_decide(year, d.ships_a, d.ships_b, d.bought, d.sold);
  for (;;) {
    const int kind = SeaNews(year, [](const double* numbers, size_t count, std::string& reason) {
      return SeaCompany.TakeNumbers(numbers, count, reason);
    });
    if (kind != 0) return kind == 1;
    platform::Delay(100);  // the page's messages end the wait's sleep at once
  }
}

}  // namespace

bool StartInSea(app::GameStart& start) {
  const auto game = static_cast<uint32_t>(fishery_js_sea_game());
  model::KeptGame kept;
  const int kind = SeaNews(0, [&](const double* numbers, size_t count, std::string& reason) {
    return SeaCompany.StartFromNumbers(game, numbers, count, kept, reason);
  });
  if (kind == 0) return false;
  start.continued = kept;
  start.close_year = &CloseSeaYear;
  return true;
}

}  // namespace websea
