// A sea played entirely in the pupil's program: the pupil's company and computer companies on
// the same sea model as a class's sea, with no server.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_game.h"
#include "app/sea_company.h"
#include "model/computer_company.h"
#include "model/sea.h"
#include "model/steady_policy.h"

namespace app {

// Computer companies a single game may take beside the pupil's.
constexpr int32_t kMinComputerCompanies = 1;
constexpr int32_t kMaxComputerCompanies = model::kMaxSeaCompanies - 1;

// The behaviours of a list of names (see model::ComputerBehaviourOfName); nullopt with the
// reason for an unknown name or a count outside kMinComputerCompanies..kMaxComputerCompanies.
std::optional<std::vector<model::ComputerBehaviour>> ComputerCompaniesOfNames(
    const std::vector<std::string>& names, std::string& reason);

// The sea's make-up in words: "3 компьютерные компании: Осторожная, Жадная, Подражатель".
using model::SeaMakeup;

class LocalSea {
 public:
  // Sets `start` up to play company 0 of a new sea of game `game` (1..99999) against
  // `computers`; false when the sea cannot be made.
  bool Start(uint32_t game, std::vector<model::ComputerBehaviour> computers, GameStart& start);

  const model::Sea& sea() const { return sea_; }
  const std::vector<model::ComputerBehaviour>& computers() const { return computers_; }
  // The other companies' average ships in each zone in the last closed year (0 before one).
  double OthersAverageA() const;
  double OthersAverageB() const;
  // The line beside the picture: the sea's make-up and, after a closed year, the others'
  // average ships in each zone (" · у других в 3-м году в среднем: в зоне А 4,5, в зоне Б 2
  // суд." after it).
  std::string OthersLine() const;
  // The same, short, for a window's title: "4 компьютерные компании", then after a closed year
  // "у других в 3-м году: А 4,5, Б 2".
  std::string TitleLine() const;
  // The companies' names for the debrief: `player` (or "Вы") for the pupil's, then each
  // computer's behaviour with its company's number ("Жадная 3").
  std::vector<std::string> CompanyNames(const std::string& player) const;

  // The year's close, as the game's window 8 asks for it: the pupil's decision and the
  // computers', then the sea's close; true while the game goes on.
  bool CloseYear();

 private:
  model::Sea sea_;
  std::vector<model::ComputerBehaviour> computers_;
  model::SteadyOutcome steady_;
  SeaCompanyGame pupil_;
};

}  // namespace app
