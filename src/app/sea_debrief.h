// The debrief of a finished sea: one printable page of the sea's story year by year, with what
// the sea would have become had every company played carefully, or greedily.
#pragma once
#include <string>
#include <vector>

#include "model/assessment.h"
#include "model/sea.h"

namespace app {

// What every company would have had had the whole sea played one way: a sea of equal choices is
// the single game, so these are the single game's figures of that play.
struct SeaAlternatives {
  model::FinalFigures careful;  // the game's best steady policy
  model::FinalFigures greedy;   // every ship to zone A, a ship bought each year while money allows
};
SeaAlternatives SeaAlternativesOf(uint32_t game);

// The page (UTF-8 HTML with its charts as SVG, A4) of `sea`, its companies named by `names`
// (hostile text, escaped; a missing or empty name is the company's number); a sea not yet
// finished shows the years closed so far.
std::string SeaDebriefHtml(const model::Sea& sea, const std::vector<std::string>& names);

}  // namespace app
