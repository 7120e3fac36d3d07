// A shared sea: one game number, up to sixty companies, each playing the whole game of its own
// (fleet, money, allocation, buying and selling) on two zones that all of them fish together.
//
// A zone's population is kept per company: the sea holds `companies` times that many fish, so
// every figure lies in the ranges of the single game. Closing a year runs each zone's year with
// n = (the companies' ships in the zone) / companies + the sea's other ships there; the catch
// per ship, the depletion and the regrowth follow from n, and every company earns its own
// ships' catch and pays its own costs. The other ships are drawn once a year for the whole sea
// with the single game's draws of the same number. One company is the single game; companies
// that all make the same choices each see the single game.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/assessment.h"
#include "model/game_state.h"
#include "model/sea_rules.h"

namespace model {

constexpr int32_t kMaxSeaCompanies = 60;

// What a company does in the current year, from the figures the year started with: sells
// `sold` ships, then buys `bought` one at a time at the year's price, then sends ships_a and
// ships_b of the fleet it then has to the zones.
struct SeaDecision {
  int32_t ships_a = 0;
  int32_t ships_b = 0;
  int32_t bought = 0;
  int32_t sold = 0;
};

enum class SeaRefusal {
  None,
  GameNumber,    // outside 1..99999
  CompanyCount,  // outside 1..kMaxSeaCompanies
  Company,       // no such company
  GameOver,      // the last year is closed
  Negative,      // a negative count
  Selling,       // more ships sold than the company owns
  Money,         // a ship bought without the money for it
  Allocation,    // more ships sent out than the fleet holds
  Rules,         // ships sent where the sea's rules forbid, or a rule that cannot be set
};

struct SeaAnswer {
  SeaRefusal refusal = SeaRefusal::None;
  std::string reason;  // why not, for the player; empty when accepted
  bool accepted() const { return refusal == SeaRefusal::None; }
};

// One zone of the sea, by year 1..16 as in a company's record.
struct SeaZone {
  Real48 population[kYearSlots] = {};        // per company: start of year, then what is left
  Real48 start_population[kYearSlots] = {};  // per company, from year 2
  Real48 catch_per_ship[kYearSlots] = {};
  Real48 ships[kYearSlots] = {};  // n of each closed year
  int16_t other_ships[kYearSlots] = {};
};

struct SeaCompany {
  // The company's game as its screens show it; its zone figures are the sea's.
  GameStateRecord figures;
  // The year's start, which a new decision of the same year starts again from.
  Real48 money_at_start = 0;
  int32_t ships_at_start = 0;
  bool decided = false;
};

struct Sea {
  uint32_t game = 0;
  int32_t company_count = 0;
  int16_t year = 0;  // the current year; stays at the last once it is closed
  bool finished = false;
  std::vector<SeaCompany> companies;
  SeaZone zone_a;
  SeaZone zone_b;
  uint32_t random_state = 0;  // the sea's own draws, apart from the running game's
  SeaRules rules;
};

// The decision a company's own game of the year amounts to: `start` is its record as the year
// began, `now` the same year after the buy, sell and allocation windows. The windows count each
// dialog's trades only, so the year's are read off the fleet and the money at the year's one
// price. Ships bought and then sold again beyond the fleet the year began with are left out of
// both counts (the sea sells before it buys); the sea's figures are then the kinder ones.
SeaDecision SeaDecisionOfYear(const GameStateRecord& start, const GameStateRecord& now);

// A new sea of game `game` with `companies` companies, each at the start of a new game; nullopt
// with the refusal in `answer` (when given) outside the ranges.
std::optional<Sea> NewSea(uint32_t game, int32_t companies, SeaAnswer* answer = nullptr);

// Company `company` (0-based) decides the current year; a later decision of the same year
// replaces it. A refused decision changes nothing.
SeaAnswer DecideSeaYear(Sea& sea, int32_t company, const SeaDecision& decision);

// Sets a rule of the sea: from the first year while no company has decided it, else from the
// next year on. A refused rule changes nothing.
SeaAnswer SetSeaRule(Sea& sea, const ZoneRule& rule);

// Closes the current year for every company: one that made no decision sends out its last
// year's allocation within its fleet and the rules, and buys and sells nothing. Closing the last
// year finishes the sea. False, and nothing changed, once it is finished.
bool CloseSeaYear(Sea& sea);

// The company's game as a single game's record; nullopt for no such company.
std::optional<GameStateRecord> SeaCompanyView(const Sea& sea, int32_t company);
// The final figures of a company of a finished sea; nullopt before the end or for no such company.
std::optional<FinalFigures> SeaFinalFigures(const Sea& sea, int32_t company);

}  // namespace model
