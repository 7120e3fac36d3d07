// What a learning platform is handed: the lesson's score and status from the final figures, and
// the pupil's name made safe to show and to write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/lesson_score.h"

namespace {

using model::Grade;

struct ScoreCase {
  Grade grade;
  double capital;
  double steady;
  int score;
  bool passed;
};

const ScoreCase kScoreCases[] = {
    // The steady policy's capital or more: the top of the band.
    {Grade::Excellent, 5000, 5000, 100, true},
    {Grade::Excellent, 9000, 5000, 100, true},
    {Grade::Good, 5000, 5000, 84, true},
    {Grade::Satisfactory, 5000, 5000, 69, true},
    {Grade::Unsatisfactory, 5000, 5000, 49, false},
    // Half of it: the middle, rounded.
    {Grade::Excellent, 2500, 5000, 93, true},        // 85 + 7.5
    {Grade::Good, 2500, 5000, 77, true},             // 70 + 7
    {Grade::Satisfactory, 2500, 5000, 60, true},     // 50 + 9.5
    {Grade::Unsatisfactory, 2500, 5000, 25, false},  // 0 + 24.5
    // Nothing or a loss: the bottom.
    {Grade::Good, 0, 5000, 70, true},
    {Grade::Satisfactory, -300, 5000, 50, true},
    {Grade::Unsatisfactory, -300, 5000, 0, false},
    // A steady policy that ends with nothing or less.
    {Grade::Satisfactory, 10, 0, 69, true},
    {Grade::Satisfactory, -10, -5, 50, true},
    {Grade::Unsatisfactory, -5, -5, 49, false},
    // Figures that are no numbers place nothing.
    {Grade::Good, std::numeric_limits<double>::quiet_NaN(), 5000, 70, true},
    {Grade::Good, 100, std::numeric_limits<double>::quiet_NaN(), 70, true},
    {Grade::Excellent, std::numeric_limits<double>::infinity(), 5000, 100, true},
};

TEST(LessonScore, BandsAndPlacesByCapital) {
  for (const ScoreCase& c : kScoreCases) {
    const model::LessonResult r = model::LessonResultOf(c.grade, c.capital, c.steady);
    EXPECT_EQ(r.score, c.score) << model::GradeWords(c.grade) << " " << c.capital << "/"
                                << c.steady;
    EXPECT_EQ(r.passed, c.passed) << model::GradeWords(c.grade);
  }
}

TEST(LessonScore, BandsMeetWithoutGapsAndScoresGrowWithCapital) {
  const Grade order[] = {Grade::Unsatisfactory, Grade::Satisfactory, Grade::Good, Grade::Excellent};
  EXPECT_EQ(model::ScoreBandOf(order[0]).low, 0);
  EXPECT_EQ(model::ScoreBandOf(order[3]).high, 100);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(model::ScoreBandOf(order[i]).low, model::ScoreBandOf(order[i - 1]).high + 1);
  }
  for (const Grade g : order) {
    int last = -1;
    for (double capital = -1000; capital <= 7000; capital += 37) {
      const int score = model::LessonResultOf(g, capital, 6000).score;
      EXPECT_GE(score, last);
      EXPECT_GE(score, model::ScoreBandOf(g).low);
      EXPECT_LE(score, model::ScoreBandOf(g).high);
      last = score;
    }
  }
}


}  // namespace
