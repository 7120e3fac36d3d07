// The finished game as a learning platform records a lesson: a score out of 100 and passed or
// failed. The grade picks the band; the capital, measured against the best steady policy's,
// places the score within it.
#pragma once

#include "model/card_format.h"
#include "model/game_state.h"

namespace model {

struct ScoreBand {
  int low = 0;
  int high = 0;
};
// отлично 85–100, хорошо 70–84, удовлетворительно 50–69, неудовлетворительно 0–49.
ScoreBand ScoreBandOf(Grade grade);

struct LessonResult {
  int score = 0;        // 0..100
  bool passed = false;  // a satisfactory grade or better
};

// The band's low end plus the share of its width that capital / steady_capital gives, rounded:
// the steady policy's capital or more reaches the top, nothing (or a loss) stays at the bottom.
// A steady capital of zero or less puts any capital at least as high at the top.
LessonResult LessonResultOf(Grade grade, Real48 capital, Real48 steady_capital);

}  // namespace model
