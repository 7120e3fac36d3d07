// Checking a result card against the game: its year rows played again with the game's own
// model, so that the card the game itself would have written can be set beside it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/computer_company.h"
#include "model/game_state.h"

namespace model {

// The decisions a card's year rows record, entries 1..15: the ships in each zone and in port.
struct CardDecisions {
  int64_t ships_a[kYearSlots] = {};
  int64_t ships_b[kYearSlots] = {};
  int64_t in_port[kYearSlots] = {};
  Real48 money[kYearSlots] = {};  // as the card states it, to tell purchases from sales
  Real48 profit[kYearSlots] = {};
};

// Plays game `game` (1..99999) with the card's fleets and allocations, buying and selling each
// year what the change of money and fleet says, and returns in `csv` the card the game writes
// for that play (ResultCardCsv). False with `why` when no play of the game gives those rows:
// ships that cannot be, or money that no purchase and sale explain. GameState and the random
// generator are left as found.
bool ReplayCard(uint32_t game, const CardDecisions& decisions, std::string& csv, std::string& why);

// The same for the card of a sea played against computer companies: game `game` played as the
// first company of a sea whose others are `computers`, each deciding as it did (their play
// depends on nothing else), and the card the game writes for the first company.
bool ReplaySeaCard(uint32_t game, const std::vector<ComputerBehaviour>& computers,
                   const CardDecisions& decisions, std::string& csv, std::string& why);

}  // namespace model
