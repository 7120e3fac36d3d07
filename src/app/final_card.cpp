#include "app/final_card.h"

#include "platform/machine.h"
#include "platform/page_image.h"

namespace app {

model::CardDate CardDateToday() {
  const platform::CalendarDate today = platform::Today();
  return model::CardDate{today.year, today.month, today.day};
}

FinalCard CardOfFinalPage() {
  FinalCard final_card;
  final_card.game = platform::GameNumber();
  final_card.card = model::MakeResultCard(final_card.game, CardDateToday());
  final_card.picture_rgb = platform::VisiblePageRgb43();
  return final_card;
}

model::LessonResult LessonOfFinalPage() {
  const model::FinalFigures figures = model::FinalFiguresOfGame();
  const model::SteadyOutcome steady = model::BestSteadyPolicy(platform::GameNumber());
  return model::LessonResultOf(figures.grade, figures.capital, steady.capital);
}

}  // namespace app
