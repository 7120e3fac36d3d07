// What a learning platform is handed: the lesson's score and status from the final figures, and
// the pupil's name made safe to show and to write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/player_name.h"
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

struct NameCase {
  const char* name;
  std::string raw;
  std::string clean;
};

TEST(PlayerName, KeepsTextAndDropsWhatCannotBeShown) {
  const NameCase cases[] = {
      {"plain", "Мария Иванова, 9 «Б»", "Мария Иванова, 9 «Б»"},
      {"empty", "", ""},
      {"spaces only", " \t \n ", ""},
      {"spaces made one and trimmed", "  Пётр\t\tСидоров \r\n 8а  ", "Пётр Сидоров 8а"},
      {"controls are spaces", std::string("a\0b\x1b[31mc\x7f", 11), "a b [31mc"},
      {"C1 and line separators",
       "a\xc2\x85"
       "b\xe2\x80\xa8"
       "c",
       "a b c"},
      {"direction marks",
       "\xe2\x80\xae"
       "evil\xe2\x80\xac",
       "evil"},
      {"byte-order mark", "\xef\xbb\xbfИмя", "Имя"},
      {"stray bytes",
       "a\xff\xfe"
       "b\x80"
       "c",
       "abc"},
      {"overlong", "a\xc0\xafz\xe0\x80\xafz", "azz"},
      {"surrogate", "a\xed\xa0\x80z", "az"},
      {"beyond Unicode", "a\xf4\x90\x80\x80z", "az"},
      {"cut short", "ab\xd0", "ab"},
      {"cut short of three", "ab\xe2\x82", "ab"},
      {"four-byte kept", "a\xf0\x9f\x90\x9f", "a\xf0\x9f\x90\x9f"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(app::CleanPlayerName(c.raw), c.clean) << c.name;
}

TEST(PlayerName, AtMostTwoHundredCharacters) {
  std::string long_name;
  for (int i = 0; i < 300; ++i) long_name += "Я";
  const std::string clean = app::CleanPlayerName(long_name);
  EXPECT_EQ(clean.size(), 2 * app::kMaxPlayerName);
  // A space is not left at the end of a name cut short.
  std::string spaced(199, 'x');
  spaced += " yz";
  EXPECT_EQ(app::CleanPlayerName(spaced), std::string(199, 'x'));
  std::string exact(198, 'x');
  exact += " y";
  EXPECT_EQ(app::CleanPlayerName(exact), exact);
  // A hostile megabyte costs one pass and gives at most the limit.
  const std::string huge(1 << 20, '\xd0');
  EXPECT_EQ(app::CleanPlayerName(huge), "");
}

}  // namespace
