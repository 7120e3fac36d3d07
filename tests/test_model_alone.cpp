// The model on its own, linked without the screen, the host or the window table: a game closed
// year by year through the year transition, its final figures and its result card.
#include <gtest/gtest.h>

#include <string>

#include "model/assessment.h"
#include "model/card_format.h"
#include "model/game_state.h"
#include "model/result_card.h"
#include "model/steady_policy.h"
#include "model/year_transition.h"
#include "platform/random.h"

namespace {

using model::GameState;

constexpr uint32_t kGame = 70036;

// A new game of number kGame with `a` and `b` ships sent out every year, closed year by year
// as the year window closes it, the last year as the end of the game does.
void PlaySteadily(int32_t a, int32_t b) {
  model::ResetGameState();
  platform::RandSeed(platform::SeedOfGame(kGame));
  model::InitGameState();
  for (;;) {
    GameState.ShipsInZoneA[GameState.Year] = a;
    GameState.ShipsInZoneB[GameState.Year] = b;
    if (!model::CloseYear()) break;
  }
  ASSERT_EQ(GameState.Year, model::LastYear);
  model::CloseLastYear();
}

TEST(ModelAlone, AGameClosedYearByYearEndsAsTheSteadyPolicyOfItsNumber) {
  const std::pair<int32_t, int32_t> plans[] = {{0, 0}, {2, 1}, {1, 2}, {3, 0}};
  for (const auto& [a, b] : plans) {
    SCOPED_TRACE(std::to_string(a) + "+" + std::to_string(b));
    model::SteadyOutcome steady;
    ASSERT_TRUE(model::PlaySteadyPolicy(kGame, a, b, steady));
    PlaySteadily(a, b);
    const model::FinalFigures f = model::FinalFiguresOfGame();
    EXPECT_EQ(f.capital, steady.capital);
    EXPECT_EQ(f.fall_a, steady.fall_a);
    EXPECT_EQ(f.fall_b, steady.fall_b);
    EXPECT_EQ(f.verdict, steady.verdict);
    EXPECT_EQ(GameState.MoneyByYear[model::LastYear], GameState.Money);
    EXPECT_EQ(GameState.MoneyByYear[model::LastYear + 1], 0) << "no year after the last";
  }
}

TEST(ModelAlone, TheYearTransitionRefusesOutsideYearsOneToFourteenAndDrawsNothing) {
  for (int16_t year : {int16_t{0}, int16_t{15}, int16_t{16}, int16_t{-1}}) {
    model::ResetGameState();
    model::InitGameState();
    GameState.Year = year;
    GameState.PopulationA[15] = 2000;
    platform::RandSeed(77);
    EXPECT_FALSE(model::CloseYear()) << year;
    EXPECT_EQ(GameState.Year, year);
    EXPECT_EQ(GameState.PopulationA[15], 2000);
    EXPECT_EQ(GameState.Money, 15000);
    EXPECT_EQ(platform::RandState(), 77u) << "no number drawn in year " << year;
  }
}

TEST(ModelAlone, TheCardOfAFinishedGameHasEveryYearAndTheGrade) {
  PlaySteadily(2, 1);
  const model::FinalFigures f = model::FinalFiguresOfGame();
  const model::ResultCard card = model::MakeResultCard(kGame, model::CardDate{2026, 3, 9});
  EXPECT_EQ(card.base_name, "fishery-70036-2026-03-09");
  EXPECT_EQ(card.csv.rfind("\xEF\xBB\xBF" + std::string(model::kCardHeader) + "\r\n", 0), 0u);
  for (int y = 1; y <= model::LastYear; ++y) {
    EXPECT_NE(card.csv.find("\r\n" + std::to_string(y) + ",2,1,"), std::string::npos) << y;
  }
  EXPECT_NE(card.player_line.find(model::GradeWords(f.grade)), std::string::npos);
  EXPECT_NE(card.csv.find(model::VerdictSentence(f.verdict)), std::string::npos);
  EXPECT_EQ(card.steady_line.rfind("Лучшая постоянная политика: ", 0), 0u);
}

}  // namespace
