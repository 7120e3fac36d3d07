// Writes the result card of a finished game: the CSV and the 4:3 picture of the page,
// named with the game's number and the date, into one directory.
#pragma once
#include <cstdint>
#include <string>

#include "app/final_card.h"

namespace card {

// Both files of the card into `dir`, never over an earlier card, and a sea's debrief beside them
// (the card's name with "-sea.html"). Returns the one line that says where they went or why
// they could not be written.
std::string WriteCard(const std::string& dir, const app::FinalCard& card);

}  // namespace card
