/*
 * Runs a whole sea inside one program. Start makes the sea, ties the pupil's game to company 0 and
 * hands the GameStart a close_year action; each call of that action enters all the decisions,
 * closes the sea's year and gives the pupil the new figures. The text methods only read the sea
 * and speak of its last closed year. The action holds `this`, so the LocalSea must outlive the
 * GameStart and stay where it is.
 */
#include "app/local_sea.h"

#include <utility>

#include "model/game_state.h"

namespace app {
namespace {

// `in_zone` picks which per-year array of the record is averaged, so both zones share this code.
// Company 0, the pupil's, is left out of the sum and of the divisor.
double OthersAverage(const model::Sea& sea,
                     int32_t (model::GameStateRecord::*in_zone)[model::kYearSlots]) {
  // While the game goes on, sea.year is still open and the last closed year is the one before;
  // once finished, sea.year is itself closed. In open year 4 this gives 3.
  const int last = sea.finished ? sea.year : sea.year - 1;
  if (last < 1 || sea.companies.size() < 2) return 0;
  double sum = 0;
  for (size_t i = 1; i < sea.companies.size(); ++i)
    sum += (sea.companies[i].figures.*in_zone)[last];
  return sum / static_cast<double>(sea.companies.size() - 1);
}

// One decimal with a comma, as the page's Russian text writes it: "4,5", "2".
std::string OneDecimal(double x) {
  // Rounds to the nearest tenth by adding a half before the cast cuts the fraction off, which is
  // right for the non-negative averages given here: 4.46 becomes 45 tenths, "4,5", and 2.04
  // becomes 20, "2".
  const auto tenths = static_cast<long long>(x * 10 + 0.5);
  std::string s = std::to_string(tenths / 10);
  // Appended piece by piece: GCC 12 at -O3 sees a false overlap in "," + std::string.
  if (tenths % 10 != 0) s.append(",").append(std::to_string(tenths % 10));
  return s;
}

}  // namespace

std::optional<std::vector<model::ComputerBehaviour>> ComputerCompaniesOfNames(
    const std::vector<std::string>& names, std::string& reason) {
  std::vector<model::ComputerBehaviour> out;
  for (const std::string& name : names) {
    const std::optional<model::ComputerBehaviour> b = model::ComputerBehaviourOfName(name);
    if (!b) {
      reason = "no such computer company: " + name + " (careful, greedy or imitator)";
      return std::nullopt;
    }
    out.push_back(*b);
  }
  const auto n = static_cast<int32_t>(out.size());
  // Counted after the names are looked up, so an unknown name is reported before a wrong count.
  if (n < kMinComputerCompanies || n > kMaxComputerCompanies) {
    reason = "a sea takes " + std::to_string(kMinComputerCompanies) + " to " +
             std::to_string(kMaxComputerCompanies) + " computer companies";
    return std::nullopt;
  }
  return out;
}

bool LocalSea::Start(uint32_t game, std::vector<model::ComputerBehaviour> computers,
                     GameStart& start) {
  // One more company than the computers, for the pupil: three computers make a sea of four.
  // Members and `start` are touched only after the check below, so a refusal leaves both as they
  // were.
  std::optional<model::Sea> sea = model::NewSea(game, static_cast<int32_t>(computers.size()) + 1);
  if (!sea || computers.empty()) return false;
  sea_ = std::move(*sea);
  computers_ = std::move(computers);
  // Worked out once here, because every computer decision of every year is given it.
  steady_ = model::BestSteadyPolicy(game);
  start.game_number = game;
  start.continued = pupil_.Start(game, sea_.companies[0].figures);
  start.close_year = [this] { return CloseYear(); };
  start.sea_makeup = SeaMakeup(computers_);
  return true;
}

double LocalSea::OthersAverageA() const {
  return OthersAverage(sea_, &model::GameStateRecord::ShipsInZoneA);
}
double LocalSea::OthersAverageB() const {
  return OthersAverage(sea_, &model::GameStateRecord::ShipsInZoneB);
}

std::string LocalSea::OthersLine() const {
  std::string line = "Море: " + SeaMakeup(computers_);
  const int last = sea_.finished ? sea_.year : sea_.year - 1;
  if (last >= 1) {
    line += " · у других в " + std::to_string(last) + "-м году в среднем: в зоне А " +
            OneDecimal(OthersAverageA()) + ", в зоне Б " + OneDecimal(OthersAverageB()) + " суд.";
  }
  return line;
}

std::string LocalSea::TitleLine() const {
  const int last = sea_.finished ? sea_.year : sea_.year - 1;
  if (last < 1) {
    const std::string makeup = SeaMakeup(computers_);
    // Cuts the list of behaviours off at the colon and keeps the count; without a colon find gives
    // npos and the whole text stays.
    return makeup.substr(0, makeup.find(':'));
  }
  return "у других в " + std::to_string(last) + "-м году: А " + OneDecimal(OthersAverageA()) +
         ", Б " + OneDecimal(OthersAverageB());
}

std::vector<std::string> LocalSea::CompanyNames(const std::string& player) const {
  std::vector<std::string> names{player.empty() ? std::string("Вы") : player};
  for (size_t i = 0; i < computers_.size(); ++i) {
    // Numbers count from 1 with the pupil first, so computers_[0] is company 2 and computers_[1]
    // is company 3.
    names.push_back(std::string(model::ComputerBehaviourName(computers_[i])) + " " +
                    std::to_string(i + 2));
  }
  return names;
}

bool LocalSea::CloseYear() {
  if (sea_.finished) return false;
  // The windows keep the pupil within the fleet and the money; a decision the sea refuses
  // anyway (there is no such case without rules) leaves the repeated one to the close.
  model::DecideSeaYear(sea_, 0, pupil_.Decision());
  for (size_t i = 0; i < computers_.size(); ++i) {
    // The sea's own index counts from 0, with the pupil at 0, so computer i plays company i + 1.
    const auto company = static_cast<int32_t>(i + 1);
    model::DecideSeaYear(sea_, company,
                         model::ComputerDecision(sea_, company, computers_[i], steady_));
  }
  model::CloseSeaYear(sea_);
  // Must follow the close: only then do company 0's figures hold the year's outcome for the
  // pupil's game to take over.
  pupil_.Take(sea_.companies[0].figures);
  return !sea_.finished;
}

}  // namespace app
