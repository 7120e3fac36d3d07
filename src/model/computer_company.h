// Computer companies of a shared sea: each decides its year at once from what the sea shows,
// through the same decision a pupil's page sends.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/sea.h"
#include "model/steady_policy.h"

namespace model {

enum class ComputerBehaviour : uint8_t {
  Careful,  // «Осторожная»: the game's best steady policy
  Greedy,  // «Жадная»: every ship in the nearer zone, a ship bought each year while money allows
  Imitator,  // «Подражатель»: last year's average of the other companies, within its fleet
};

// «Осторожная», «Жадная», «Подражатель».
std::string_view ComputerBehaviourName(ComputerBehaviour behaviour);
// The behaviour a name or a one-letter code (c, g, i) stands for.
std::optional<ComputerBehaviour> ComputerBehaviourOfName(std::string_view name);

// A sea's computer companies in words, as a card names them:
// "3 компьютерные компании: Осторожная, Жадная, Подражатель".
std::string SeaMakeup(const std::vector<ComputerBehaviour>& computers);
// The computer companies of a SeaMakeup text; nullopt for any other text.
std::optional<std::vector<ComputerBehaviour>> ComputersOfSeaMakeup(std::string_view text);

// The decision of company `company` (0-based) of `sea` for the current year, within its fleet,
// its money and the sea's rules; `steady` is the game's best steady policy
// (BestSteadyPolicy(sea.game)), which the careful company follows. Always accepted by
// DecideSeaYear for a company of a sea that is not finished.
SeaDecision ComputerDecision(const Sea& sea, int32_t company, ComputerBehaviour behaviour,
                             const SteadyOutcome& steady);

}  // namespace model
