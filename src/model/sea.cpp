#include "model/sea.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/simulation.h"
#include "model/year_transition.h"
#include "platform/random.h"

namespace model {
namespace {

SeaAnswer Refuse(SeaRefusal refusal, const char* reason) {
  SeaAnswer a;
  a.refusal = refusal;
  a.reason = reason;
  return a;
}

bool HasCompany(const Sea& sea, int32_t company) {
  return company >= 0 && static_cast<size_t>(company) < sea.companies.size();
}

// The decision played on the figures the year started with, as the buy, sell and allocation
// windows would play it; `g` is left as the year then stands.
SeaAnswer Play(const SeaCompany& c, const SeaDecision& d, GameStateRecord& g) {
  if (d.ships_a < 0 || d.ships_b < 0 || d.bought < 0 || d.sold < 0) {
    return Refuse(SeaRefusal::Negative, "Число кораблей не может быть отрицательным.");
  }
  g = c.figures;
  g.Money = c.money_at_start;
  g.Ships = c.ships_at_start;
  g.ShipsBought = 0;
  g.ShipsSold = 0;
  g.ShipsInZoneA[g.Year] = 0;
  g.ShipsInZoneB[g.Year] = 0;
  for (int32_t i = 0; i < d.sold; ++i) {
    if (!SellOneShip(g)) return Refuse(SeaRefusal::Selling, "Столько кораблей у Вас нет.");
  }
  for (int32_t i = 0; i < d.bought; ++i) {
    if (!BuyOneShip(g)) {
      return Refuse(SeaRefusal::Money, "Не хватает денег на покупку кораблей.");
    }
  }
  if (static_cast<int64_t>(d.ships_a) + d.ships_b > g.Ships) {
    return Refuse(SeaRefusal::Allocation, "В зоны послано больше кораблей, чем есть во флоте.");
  }
  g.ShipsInZoneA[g.Year] = d.ships_a;
  g.ShipsInZoneB[g.Year] = d.ships_b;
  return SeaAnswer{};
}

// Last year's allocation within the fleet, nothing bought or sold; all in port in year 1.
SeaDecision RepeatedDecision(const SeaCompany& c) {
  SeaDecision d;
  const int last = c.figures.Year - 1;
  if (last < 1) return d;
  d.ships_a = std::min(c.figures.ShipsInZoneA[last], c.ships_at_start);
  d.ships_b = std::min(c.figures.ShipsInZoneB[last], c.ships_at_start - d.ships_a);
  return d;
}

// The first year a new rule may govern: the current one only while nobody has decided it.
int EarliestRuleYear(const Sea& sea) {
  const bool decided = std::any_of(sea.companies.begin(), sea.companies.end(),
                                   [](const SeaCompany& c) { return c.decided; });
  return sea.year + (decided || sea.year > 1 ? 1 : 0);
}

// The zone's year for the whole sea: every company's ships averaged over the companies, with
// the sea's other ships on top. With one company the sum divided by 1 is the company's count
// itself, a whole number, so its year is the single game's to the bit; with equal companies
// the sum is N times one count and divides back to it exactly.
void CloseZone(const Sea& sea, const ZoneRules& rules, SeaZone& zone, int y,
               int32_t (GameStateRecord::*in_zone)[kYearSlots]) {
  int64_t ships = 0;
  for (const SeaCompany& c : sea.companies) ships += (c.figures.*in_zone)[y];
  const Real48 n = static_cast<Real48>(ships) / static_cast<Real48>(sea.company_count) +
                   static_cast<Real48>(zone.other_ships[y]);
  const ZoneYear z = SimulateZoneYear(rules, n, zone.population[y]);
  zone.ships[y] = n;
  zone.catch_per_ship[y] = z.catch_per_ship;
  zone.population[y] = z.left;
  zone.population[y + 1] = z.next_start;
  zone.start_population[y + 1] = z.next_start;
}

void ShareZones(const Sea& sea, GameStateRecord& g) {
  std::copy(std::begin(sea.zone_a.population), std::end(sea.zone_a.population), g.PopulationA);
  std::copy(std::begin(sea.zone_b.population), std::end(sea.zone_b.population), g.PopulationB);
  std::copy(std::begin(sea.zone_a.start_population), std::end(sea.zone_a.start_population),
            g.StartPopulationA);
  std::copy(std::begin(sea.zone_b.start_population), std::end(sea.zone_b.start_population),
            g.StartPopulationB);
  std::copy(std::begin(sea.zone_a.catch_per_ship), std::end(sea.zone_a.catch_per_ship),
            g.CatchPerShipA);
  std::copy(std::begin(sea.zone_b.catch_per_ship), std::end(sea.zone_b.catch_per_ship),
            g.CatchPerShipB);
}

// The new year's other ships, rolled with the sea's own generator state as the single game of
// its number rolls them at its year change; the running game's generator is given back.
OtherShips RollOtherShipsOfSea(Sea& sea, int year) {
  const platform::KeptRandState keep;
  platform::RandSeed(sea.random_state);
  const OtherShips o =
      RollOtherShipsOfYear(year, sea.zone_a.population[year], sea.zone_b.population[year]);
  sea.random_state = platform::RandState();
  return o;
}

}  // namespace

SeaDecision SeaDecisionOfYear(const GameStateRecord& start, const GameStateRecord& now) {
  SeaDecision d;
  const int y = now.Year >= 1 && now.Year < kYearSlots ? now.Year : 0;
  d.ships_a = std::max(now.ShipsInZoneA[y], 0);
  d.ships_b = std::max(now.ShipsInZoneB[y], 0);
  const int64_t net = static_cast<int64_t>(now.Ships) - start.Ships;
  // Money spent = bought × price − sold × price / 2, and bought − sold = net.
  const Real48 price = start.ShipPrice;
  int64_t sold = 0;
  if (price > 0) {
    const Real48 spent = start.Money - now.Money;
    const Real48 halves = 2 * (spent - static_cast<Real48>(net) * price) / price;
    if (std::isfinite(halves) && halves > 0 && halves < 1e9) sold = std::llround(halves);
  }
  if (sold > start.Ships) sold = start.Ships;  // round trips beyond the first fleet
  if (sold < 0) sold = 0;
  int64_t bought = net + sold;
  if (bought < 0) {  // the money said less than the fleet: trust the fleet
    sold -= bought;
    bought = 0;
  }
  d.bought = static_cast<int32_t>(std::min<int64_t>(bought, INT32_MAX));
  d.sold = static_cast<int32_t>(std::min<int64_t>(sold, INT32_MAX));
  return d;
}

std::optional<Sea> NewSea(uint32_t game, int32_t companies, SeaAnswer* answer) {
  SeaAnswer refused;
  if (game < 1 || game > platform::kMaxGameNumber) {
    refused = Refuse(SeaRefusal::GameNumber, "Номер игры должен быть от 1 до 99999.");
  } else if (companies < 1 || companies > kMaxSeaCompanies) {
    refused = Refuse(SeaRefusal::CompanyCount, "В море может быть от 1 до 60 компаний.");
  }
  if (answer != nullptr) *answer = refused;
  if (!refused.accepted()) return std::nullopt;

  Sea sea;
  sea.game = game;
  sea.company_count = companies;
  sea.year = 1;
  sea.random_state = platform::SeedOfGame(game);
  GameStateRecord start;
  InitGameRecord(start);
  sea.zone_a.population[1] = start.PopulationA[1];
  sea.zone_b.population[1] = start.PopulationB[1];
  sea.zone_a.other_ships[1] = start.OtherShipsA;
  sea.zone_b.other_ships[1] = start.OtherShipsB;
  SeaCompany c;
  c.figures = start;
  c.money_at_start = start.Money;
  c.ships_at_start = start.Ships;
  sea.companies.assign(static_cast<size_t>(companies), c);
  return sea;
}

SeaAnswer DecideSeaYear(Sea& sea, int32_t company, const SeaDecision& decision) {
  if (!HasCompany(sea, company)) return Refuse(SeaRefusal::Company, "Нет такой компании.");
  if (sea.finished) return Refuse(SeaRefusal::GameOver, "Игра окончена.");
  SeaCompany& c = sea.companies[static_cast<size_t>(company)];
  GameStateRecord played;
  const SeaAnswer answer = Play(c, decision, played);
  if (!answer.accepted()) return answer;
  const std::string breach = RuleBreach(sea.rules, sea.year, decision.ships_a, decision.ships_b);
  if (!breach.empty()) return Refuse(SeaRefusal::Rules, breach.c_str());
  c.figures = played;
  c.decided = true;
  return answer;
}

SeaAnswer SetSeaRule(Sea& sea, const ZoneRule& rule) {
  if (sea.finished) return Refuse(SeaRefusal::GameOver, "Игра окончена.");
  const std::string why = RuleRefusal(rule, EarliestRuleYear(sea));
  if (!why.empty()) return Refuse(SeaRefusal::Rules, why.c_str());
  sea.rules.rules.push_back(rule);
  return SeaAnswer{};
}

bool CloseSeaYear(Sea& sea) {
  if (sea.finished || sea.year < 1 || sea.year > LastYear) return false;
  if (sea.companies.empty() || sea.companies.size() != static_cast<size_t>(sea.company_count)) {
    return false;
  }
  const int y = sea.year;
  for (SeaCompany& c : sea.companies) {
    if (c.decided) continue;
    GameStateRecord played;
    SeaDecision repeated = RepeatedDecision(c);
    FitToRules(sea.rules, y, repeated.ships_a, repeated.ships_b);
    // Always accepted: the fleet is the one last year's allocation fitted and nothing is bought.
    Play(c, repeated, played);
    c.figures = played;
  }
  CloseZone(sea, kZoneA, sea.zone_a, y, &GameStateRecord::ShipsInZoneA);
  CloseZone(sea, kZoneB, sea.zone_b, y, &GameStateRecord::ShipsInZoneB);
  for (SeaCompany& c : sea.companies) {
    ShareZones(sea, c.figures);
    SettleCompanyYear(c.figures, y);
  }
  if (y == LastYear) {
    sea.finished = true;
    return true;
  }

  const OtherShips others = RollOtherShipsOfSea(sea, y + 1);
  sea.zone_a.other_ships[y + 1] = others.a;
  sea.zone_b.other_ships[y + 1] = others.b;
  sea.year = static_cast<int16_t>(y + 1);
  for (SeaCompany& c : sea.companies) {
    EnterNextYear(c.figures, others);
    c.money_at_start = c.figures.Money;
    c.ships_at_start = c.figures.Ships;
    c.decided = false;
  }
  return true;
}

std::optional<GameStateRecord> SeaCompanyView(const Sea& sea, int32_t company) {
  if (!HasCompany(sea, company)) return std::nullopt;
  return sea.companies[static_cast<size_t>(company)].figures;
}

std::optional<FinalFigures> SeaFinalFigures(const Sea& sea, int32_t company) {
  if (!sea.finished || !HasCompany(sea, company)) return std::nullopt;
  return FinalFiguresOf(sea.companies[static_cast<size_t>(company)].figures);
}

}  // namespace model
