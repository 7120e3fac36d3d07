/*
 * Places a finished game on a 100-point scale: the grade fixes a band, and the capital's share of
 * the steady capital picks the point inside it.
 */
#include "model/lesson_score.h"

#include <cmath>

namespace model {

ScoreBand ScoreBandOf(Grade grade) {
  switch (grade) {
    case Grade::Excellent:
      return {85, 100};
    case Grade::Good:
      return {70, 84};
    case Grade::Satisfactory:
      return {50, 69};
    case Grade::Unsatisfactory:
      break;
  }
  return {0, 49};
}

LessonResult LessonResultOf(Grade grade, Real48 capital, Real48 steady_capital) {
  const ScoreBand band = ScoreBandOf(grade);
  double share = 0;
  if (!(capital == capital) || !(steady_capital == steady_capital)) {
    share = 0;  // NaN: nothing to place
  } else if (capital >= steady_capital) {
    share = 1;
  } else if (steady_capital > 0 && capital > 0) {
    share = capital / steady_capital;
  }
  LessonResult result;
  // The share stays within 0..1, so the score cannot leave its band: Good with share 0.5 gives 70
  // + 7 = 77.
  result.score = band.low + static_cast<int>(std::lround(share * (band.high - band.low)));
  result.passed = grade != Grade::Unsatisfactory;
  return result;
}

}  // namespace model
