/*
 * Carries a company's figures from a flat row of doubles into the running game and reads the
 * player's year back out as a decision. The numbers are read and checked in a local record first,
 * so a refusal leaves the game and the remembered year start as they were. Start and Take both
 * remember the figures with the year's own moves undone, and Decision compares that memory with
 * model::GameState, so one of them has to run before it.
 */
#include "app/sea_company.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "platform/random.h"

namespace app {
namespace {

using model::GameStateRecord;

// NaN fails the comparison with its own floor, and an infinity passes it but falls outside the
// limits, so neither reaches the cast. For an int16_t, 3.5 and 40000 are both refused.
template <class T>
bool WholeNumber(double v, T& out) {
  if (!(v == std::floor(v)) || v < static_cast<double>(std::numeric_limits<T>::min()) ||
      v > static_cast<double>(std::numeric_limits<T>::max())) {
    return false;
  }
  out = static_cast<T>(v);
  return true;
}

// Reads the numbers in their order; the first that does not fit stops it.
struct Reader {
  // The next number to read. Nothing here knows where the row ends, so the count must be checked
  // before the first read.
  const double* at = nullptr;
  std::string reason;

  template <class T>
  void Int(const char* name, T& field) {
    // After a failure the later reads do nothing, which keeps the first reason.
    if (!reason.empty()) return;
    if (!WholeNumber(*at++, field)) reason = std::string(name) + " is not a whole number in range";
  }
  void Real(const char* name, model::Real48& field) {
    if (!reason.empty()) return;
    const double v = *at++;
    if (!std::isfinite(v)) {
      reason = std::string(name) + " is not a finite number";
      return;
    }
    field = v;
  }
  template <class T>
  void Years(const char* name, T (&field)[model::kYearSlots]) {
    // Slot 0 is not among the numbers sent and keeps its initial value.
    for (int y = 1; y < model::kYearSlots; ++y) {
      if constexpr (std::is_same_v<T, model::Real48>) {
        Real(name, field[y]);
      } else {
        Int(name, field[y]);
      }
    }
  }
};

// The figures as the year began: a company that rejoins mid-year is sent its year with the
// decision already accepted played on it (whose trades the record counts whole).
GameStateRecord YearStartOf(const GameStateRecord& figures) {
  GameStateRecord g = figures;
  // Undoes the trades. With 5 ships, 2 bought and 1 sold at a price of 10, the year began with 4
  // ships, and money of 100 goes back to 115, because a sale brings half the price.
  g.Ships = figures.Ships - figures.ShipsBought + figures.ShipsSold;
  g.Money = figures.Money + figures.ShipsBought * figures.ShipPrice -
            figures.ShipsSold * figures.ShipPrice * 0.5;
  g.ShipsBought = 0;
  g.ShipsSold = 0;
  // Start and Take also accept records that did not come through SeaFiguresOfNumbers, so Year is
  // bounded before it is used as an index.
  if (g.Year >= 1 && g.Year < model::kYearSlots) {
    g.ShipsInZoneA[g.Year] = 0;
    g.ShipsInZoneB[g.Year] = 0;
  }
  return g;
}

}  // namespace

std::optional<GameStateRecord> SeaFiguresOfNumbers(const double* numbers, size_t count,
                                                   std::string& reason) {
  if (numbers == nullptr || count != kSeaFigureCount) {
    reason = "not " + std::to_string(kSeaFigureCount) + " figures";
    return std::nullopt;
  }
  GameStateRecord g;
  Reader r;
  r.at = numbers;
  // The order of these reads is the format itself: moving one puts the numbers after it into the
  // wrong fields.
  r.Int("Year", g.Year);
  r.Int("SelectedZone", g.SelectedZone);
  r.Real("Money", g.Money);
  r.Real("ShipPrice", g.ShipPrice);
  r.Int("Ships", g.Ships);
  r.Int("ShipsBought", g.ShipsBought);
  r.Int("ShipsSold", g.ShipsSold);
  r.Int("OtherShipsA", g.OtherShipsA);
  r.Int("OtherShipsB", g.OtherShipsB);
  r.Years("FleetByYear", g.FleetByYear);
  r.Years("ShipsInZoneA", g.ShipsInZoneA);
  r.Years("ShipsInZoneB", g.ShipsInZoneB);
  r.Years("MoneyByYear", g.MoneyByYear);
  r.Years("PopulationA", g.PopulationA);
  r.Years("PopulationB", g.PopulationB);
  r.Years("StartPopulationA", g.StartPopulationA);
  r.Years("StartPopulationB", g.StartPopulationB);
  r.Years("CatchPerShipA", g.CatchPerShipA);
  r.Years("CatchPerShipB", g.CatchPerShipB);
  r.Years("RevenueByYear", g.RevenueByYear);
  if (r.reason.empty() && (g.Year < 1 || g.Year > model::LastYear)) r.reason = "Year out of range";
  if (r.reason.empty()) r.reason = model::CheckGameFigures(g);
  if (!r.reason.empty()) {
    reason = r.reason;
    return std::nullopt;
  }
  return g;
}

model::KeptGame SeaCompanyGame::Start(uint32_t game, const GameStateRecord& figures) {
  year_start_ = YearStartOf(figures);
  // The game gets the figures with any accepted decision still played on them; only year_start_
  // has it undone.
  return model::KeptGame{game, figures, platform::SeedOfGame(game)};
}

void SeaCompanyGame::Take(const GameStateRecord& figures) {
  // Assigning the whole record would overwrite the zone the player has selected, so it is saved
  // and put back.
  const int16_t zone = model::GameState.SelectedZone;
  model::GameState = figures;
  model::GameState.SelectedZone = zone;
  year_start_ = YearStartOf(figures);
}

model::SeaDecision SeaCompanyGame::Decision() const {
  return model::SeaDecisionOfYear(year_start_, model::GameState);
}

bool SeaCompanyGame::StartFromNumbers(uint32_t game, const double* numbers, size_t count,
                                      model::KeptGame& kept, std::string& reason) {
  const std::optional<GameStateRecord> figures = SeaFiguresOfNumbers(numbers, count, reason);
  if (!figures) return false;
  kept = Start(game, *figures);
  return true;
}

bool SeaCompanyGame::TakeNumbers(const double* numbers, size_t count, std::string& reason) {
  const std::optional<GameStateRecord> figures = SeaFiguresOfNumbers(numbers, count, reason);
  if (!figures) return false;
  Take(*figures);
  return true;
}

int SeaCompanyGame::RunningYear() {
  return model::GameState.Year;
}

}  // namespace app
