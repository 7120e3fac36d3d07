// The yearly model: catch, depletion and regrowth of both zones, revenue and running costs.
#pragma once

namespace model {

// Closes year GameState.Year: fills that year's results, the next year's start populations
// and changes Money. Draws nothing and draws no random numbers.
void SimulateYear();

}  // namespace model
