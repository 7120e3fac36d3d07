/*
 * Assembles the finished game's card from what the running program holds at the moment of the
 * call, so it has to run while the final page is still up. The short CardOfFinalPage fills in the
 * running player and today's date and hands on to the long one, which takes its text from the
 * model's card and puts a caption band under the page's picture.
 */
#include "app/final_card.h"

#include "app/card_caption.h"
#include "app/run_game.h"
#include "platform/machine.h"
#include "platform/page_image.h"

namespace app {

model::CardDate CardDateToday() {
  const platform::CalendarDate today = platform::Today();
  return model::CardDate{today.year, today.month, today.day};
}

FinalCard CardOfFinalPage() {
  return CardOfFinalPage(RunningPlayerName(), CardDateToday());
}

FinalCard CardOfFinalPage(const std::string& player_name, const model::CardDate& date,
                          bool whole_sea) {
  FinalCard final_card;
  final_card.game = platform::GameNumber();
  final_card.date = date;
  final_card.card = model::MakeResultCard(final_card.game, date, player_name, whole_sea);
  CaptionText caption;
  // Taken from the made card, not from the argument, so that the band shows the cleaned name.
  caption.name = final_card.card.player_name;
  caption.game_and_date =
      "Игра № " + std::to_string(final_card.game) + "   " + model::CardDateText(date);
  if (const std::string& sea = RunningSeaMakeup(); !sea.empty()) {
    // Its figures are a sea's: the card says with whom, and the class table plays that sea again.
    final_card.card.csv +=
        model::CsvText(model::card_label::kSea) + "," + model::CsvText(sea) + "\r\n";
    caption.game_and_date += std::string("   ") + model::card_label::kSea + ": " + sea;
  }
  if (RunningGameFromFigures()) {
    // Its years before the update were kept as figures: their decisions were read from them.
    final_card.card.csv += model::CsvText(model::card_label::kNote) + "," +
                           model::CsvText(model::card_label::kFromFigures) + "\r\n";
    caption.game_and_date += std::string("   (") + model::card_label::kFromFigures + ")";
  }
  caption.player_line = final_card.card.player_line;
  caption.steady_line = final_card.card.steady_line;
  int band_height = 0;
  const std::vector<uint8_t> band = CaptionBandRgb(caption, platform::kCardWidth, band_height);
  final_card.picture_rgb = platform::VisiblePageRgb43();
  // The band can simply be appended as further rows because it was asked for at the page's width
  // and has the same 3 bytes a pixel; picture_height must grow by the same band_height to match
  // the buffer.
  final_card.picture_rgb.insert(final_card.picture_rgb.end(), band.begin(), band.end());
  final_card.picture_height = platform::kCardHeight + band_height;
  return final_card;
}

model::LessonResult LessonOfFinalPage() {
  const model::FinalFigures figures = model::FinalFiguresOfGame();
  const model::SteadyOutcome steady = model::BestSteadyPolicy(platform::GameNumber());
  return model::LessonResultOf(figures.grade, figures.capital, steady.capital);
}

}  // namespace app
