// The finished game's result card, as every front end hands it on: the desktop and the runner
// write its files, the web page offers them for download.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/lesson_score.h"
#include "model/result_card.h"

namespace app {

struct FinalCard {
  uint32_t game = 0;
  model::CardDate date;
  model::ResultCard card;  // card.player_name: the cleaned name, "" for none
  // The final page at 4:3 (kCardWidth x kCardHeight) with the caption band below it:
  // kCardWidth x picture_height pixels, 3 bytes each.
  std::vector<uint8_t> picture_rgb;
  int picture_height = 0;
  // A sea's debrief (UTF-8 HTML) to keep beside the card; "" for none.
  std::string debrief_html;
};

// The finished game in the layers as a learning platform scores it (see model/lesson_score.h).
model::LessonResult LessonOfFinalPage();

// Today's date on the computer, as a card names it.
model::CardDate CardDateToday();

// The card of the game on the final page (call it from GameStart::on_final_page), for the
// running game's player (GameStart::player_name) and today.
FinalCard CardOfFinalPage();
// `whole_sea`: a company's game of a shared sea, whose steady policy is the whole sea's.
FinalCard CardOfFinalPage(const std::string& player_name, const model::CardDate& date,
                          bool whole_sea = false);

// A final-page action that writes the card's files into `dir` and prints the line saying where
// they went or why not; `debrief`, when given, makes the page of a sea's story for the card's
// player, kept beside the card.
std::function<void()> CardFilesInto(
    const std::string& dir, std::function<std::string(const std::string& player)> debrief = {});

}  // namespace app
