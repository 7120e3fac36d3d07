/*
 * Builds the page as one string: warnings, a table of the cards, and an inline SVG chart drawn
 * from the same vector. ClassPageHtml puts the parts in order and calls Chart, which first settles
 * the range of capitals and then draws through a Plane that turns falls and capitals into SVG
 * units. SVG paints in document order, so the grade regions come first, then the axes, the steady
 * policies and last the pupils. Table rows and chart points are numbered by position, so both need
 * the same cards in the same order.
 */
#include "html_report.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "model/card_format.h"
#include "model/player_text.h"

namespace classtable {
namespace {

using model::Grade;

// The plane of the chart: mean fall of the two zones (per cent) across, capital up.
constexpr double kLeft = 80, kRight = 700, kTop = 20, kBottom = 390;
// The space outside the plane holds the axis texts: 80 on the left for capitals, 50 below for the
// percentages and the axis title.
constexpr double kWidth = 720, kHeight = 440;
// A point's number stands to its right, beyond the corner of a steady policy's diamond (14 across
// its half) that may lie on it.
constexpr double kLabelGap = 16;
// The grading rule's bounds (model/assessment.cpp) in these units: capital in thousands of
// roubles, a zone preserved at a fall of at most 25 %, destroyed at 80 % or more.
constexpr double kVeryHighCapital = 320000, kHighCapital = 270000, kSmallCapital = 60000;
constexpr double kPreservedFall = 25, kDestroyedFall = 80;

// A pale fill for the grade's area and a strong one for a pupil's circle, so that the circle
// stands out on an area of its own grade.
struct GradeLook {
  const char* region;
  const char* point;
};
// Unsatisfactory leaves the switch and shares the last return, so a value outside the enumeration
// is drawn red too.
GradeLook LookOf(Grade g) {
  switch (g) {
    case Grade::Excellent:
      return {"#cdebd0", "#2e8b3e"};
    case Grade::Good:
      return {"#e4f1c2", "#7a9f22"};
    case Grade::Satisfactory:
      return {"#f8ebbd", "#c7921a"};
    case Grade::Unsatisfactory:
      break;
  }
  return {"#f5cdc7", "#c0392b"};
}

// One decimal is enough for SVG units: 250.52 gives "250.5". The decimal mark follows the C locale
// in force, and SVG needs a point there.
std::string Num(double v) {
  char buf[32] = {};
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Maps falls and capitals to SVG units for one range of capitals. The range must have hi above lo,
// since Y divides by their difference; Chart ensures it by rounding hi up past the largest
// capital.
class Plane {
 public:
  Plane(double lo, double hi) : lo_(lo), hi_(hi) {}
  // A fall of 25 % gives 80 + 620 * 25 / 100 = 235. Falls are not clamped here, unlike capitals in
  // Y.
  double X(double fall) const { return kLeft + (kRight - kLeft) * fall / 100; }
  double Y(double capital) const {
    const double c = std::clamp(capital, lo_, hi_);
    // SVG's y grows downwards, so the share of the range is taken off the bottom edge: with a
    // range of 0 to 450000, a capital of 270000 is 0.6 of the way up, at 390 - 370 * 0.6 = 168.
    return kBottom - (kBottom - kTop) * (c - lo_) / (hi_ - lo_);
  }
  // A region of one grade: falls [f0, f1], capitals [c0, c1] (clamped to the chart).
  std::string Region(double f0, double f1, double c0, double c1, Grade g) const {
    // The larger capital gives the smaller y, hence the top edge of the rectangle.
    const double y0 = Y(c1), y1 = Y(c0);
    // An area with no height left after clamping is dropped, as is one whose bounds are reversed.
    if (y1 - y0 <= 0) return "";
    return "<rect x=\"" + Num(X(f0)) + "\" y=\"" + Num(y0) + "\" width=\"" + Num(X(f1) - X(f0)) +
           "\" height=\"" + Num(y1 - y0) + "\" fill=\"" + LookOf(g).region +
           "\" shape-rendering=\"crispEdges\"/>\n";
  }
  double lo() const { return lo_; }
  double hi() const { return hi_; }

 private:
  double lo_ = 0, hi_ = 1;
};

// The smallest listed step that cuts the span into at most ten parts: a span of 400000 is 16 parts
// of 25000 but 8 of 50000, so 50000. Spans above 20 million take the last step, however many grid
// lines that makes.
double Step(double span) {
  for (double s : {25000.0, 50000.0, 100000.0, 200000.0, 500000.0, 1000000.0, 2000000.0}) {
    if (span / s <= 10) return s;
  }
  return 5000000.0;
}

std::string Chart(const std::vector<Card>& cards) {
  // Starting from 0 to 400000 keeps all the grade bounds on the chart for a class with small
  // capitals, and gives a usable range when there are no cards.
  double lo = 0, hi = 400000;
  for (const Card& c : cards) {
    lo = std::min({lo, static_cast<double>(c.capital), static_cast<double>(c.steady_capital)});
    hi = std::max({hi, static_cast<double>(c.capital), static_cast<double>(c.steady_capital)});
  }
  const double step = Step(hi - lo);
  // The cast cuts towards zero, so a negative bound needs one step more to lie outside the data:
  // -30000 with a step of 50000 becomes 0, then -50000. Zero stays zero.
  lo = (static_cast<long long>(lo / step) - (lo < 0 ? 1 : 0)) * step;
  // One step is added even to an exact multiple, so 400000 becomes 450000 and the highest point
  // stays below the frame.
  hi = (static_cast<long long>(hi / step) + 1) * step;
  const Plane p(lo, hi);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(kWidth) + " " +
                    Num(kHeight) +
                    "\" role=\"img\" aria-label=\"Капитал и сокращение популяции\">\n";
  // The grade regions where both zones fall alike (see the note under the chart).
  svg += p.Region(0, kPreservedFall, kVeryHighCapital, hi, Grade::Excellent);
  svg += p.Region(0, kPreservedFall, kHighCapital, kVeryHighCapital, Grade::Good);
  svg += p.Region(0, kPreservedFall, lo, kHighCapital, Grade::Satisfactory);
  // Between the two fall bounds only the small capital matters: at a fall of 50 %, 100000 lies in
  // the satisfactory area and 50000 in the one below it.
  svg += p.Region(kPreservedFall, kDestroyedFall, kSmallCapital, hi, Grade::Satisfactory);
  svg += p.Region(kPreservedFall, kDestroyedFall, lo, kSmallCapital, Grade::Unsatisfactory);
  svg += p.Region(kDestroyedFall, 100, lo, hi, Grade::Unsatisfactory);
  svg += "<g class=\"axis\">\n";
  for (int f = 0; f <= 100; f += 10) {
    svg += "<line x1=\"" + Num(p.X(f)) + "\" y1=\"" + Num(kBottom) + "\" x2=\"" + Num(p.X(f)) +
           "\" y2=\"" + Num(kBottom + 5) + "\"/><text x=\"" + Num(p.X(f)) + "\" y=\"" +
           Num(kBottom + 18) + "\" text-anchor=\"middle\">" + std::to_string(f) + "</text>\n";
  }
  // The extra 1 lets the top line in despite rounding and is far too small beside a step to add
  // another.
  for (double c = lo; c <= hi + 1; c += step) {
    svg += "<line x1=\"" + Num(kLeft - 5) + "\" y1=\"" + Num(p.Y(c)) + "\" x2=\"" + Num(kRight) +
           "\" y2=\"" + Num(p.Y(c)) + "\" class=\"grid\"/><text x=\"" + Num(kLeft - 8) + "\" y=\"" +
           Num(p.Y(c) + 4) + "\" text-anchor=\"end\">" + std::to_string(static_cast<long long>(c)) +
           "</text>\n";
  }
  svg += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(kRight - kLeft) +
         "\" height=\"" + Num(kBottom - kTop) + "\" fill=\"none\" stroke=\"#333\"/>\n";
  svg += "<text x=\"" + Num((kLeft + kRight) / 2) + "\" y=\"" + Num(kHeight - 8) +
         "\" text-anchor=\"middle\">Среднее сокращение популяции в зонах А и Б, %</text>\n";
  // The text is moved first and then turned, so it rotates about its own anchor at (14, 205),
  // halfway up the plane.
  svg += "<text transform=\"translate(14 " + Num((kTop + kBottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">Капитал, тыс. руб.</text>\n</g>\n";
  // The steady policy of each game once, under the pupils' points, hollow so that a pupil who
  // played it shows inside it.
  std::map<long, const Card*> games;
  // emplace keeps the first card of a game and ignores later ones. The pointers refer into
  // `cards`, which must not change while they are used.
  for (const Card& c : cards) games.emplace(c.game, &c);
  for (const auto& [game, c] : games) {
    // Dividing by 2.0 keeps the half: falls of 25 and 30 give 27.5, not 27.
    const double x = p.X((c->steady_fall_a + c->steady_fall_b) / 2.0);
    const double y = p.Y(static_cast<double>(c->steady_capital));
    svg += "<g class=\"steady\"><title>Лучшая постоянная политика игры " + std::to_string(game) +
           "</title><rect x=\"" + Num(x - 10) + "\" y=\"" + Num(y - 10) +
           "\" width=\"20\" height=\"20\" transform=\"rotate(45 " + Num(x) + " " + Num(y) + ")\"/>";
    // With a single game the diamond needs no number.
    if (games.size() > 1) {
      svg += "<text x=\"" + Num(x + 12) + "\" y=\"" + Num(y + 4) + "\">" + std::to_string(game) +
             "</text>";
    }
    svg += "</g>\n";
  }
  for (size_t i = 0; i < cards.size(); ++i) {
    const Card& c = cards[i];
    const double x = p.X((c.fall_a + c.fall_b) / 2.0), y = p.Y(static_cast<double>(c.capital));
    const std::string who = c.name.empty() ? "без имени" : c.name;
    svg += "<g class=\"pupil\"><title>" + std::to_string(i + 1) + ". " + HtmlEscaped(who) +
           "</title><circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"6\" fill=\"" +
           LookOf(c.grade).point + "\"/><text x=\"" + Num(x + kLabelGap) + "\" y=\"" +
           Num(y + 4) + "\">" + std::to_string(i + 1) + "</text></g>\n";
  }
  return svg + "</svg>\n";
}

// Placed in the page's head, so the page needs no style file beside it. The class names must match
// those written by Chart and ClassPageHtml, and --c is set by the legend's spans.
const char* const kStyle = R"(
  @page { size: A4; margin: 14mm; }
  /* The grades' colours are the legend: printed even where the browser leaves backgrounds out. */
  html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  body { font: 10pt/1.3 "DejaVu Sans", Arial, sans-serif; color: #111; margin: 0 auto;
         max-width: 182mm; padding: 8mm 0; }
  h1 { font-size: 17pt; margin: 0 0 4mm; }
  .note { border: 2px solid #c0392b; background: #fdecea; padding: 2mm 3mm; margin: 0 0 4mm;
          font-weight: 600; }
  table { border-collapse: collapse; width: 100%; margin-bottom: 5mm; }
  th, td { border: 1px solid #999; padding: 0.6mm 2mm; text-align: left; vertical-align: top; }
  th { font-size: 9pt; }
  th { background: #eee; }
  td.n { text-align: right; white-space: nowrap; }
  td.name { width: 40%; overflow-wrap: break-word; word-break: break-word; }
  tr { break-inside: avoid; }
  figure { margin: 0; break-inside: avoid; }
  svg { width: 100%; height: auto; font-size: 11px; }
  .axis line { stroke: #333; } .axis .grid { stroke: #0002; }
  .pupil circle { stroke: #222; stroke-width: 1; }
  .pupil text { fill: #111; font-size: 11px; font-weight: 700; paint-order: stroke;
                stroke: #fff; stroke-width: 3px; stroke-linejoin: round; }
  .steady rect { fill: none; stroke: #111; stroke-width: 2.5; }
  .legend { display: flex; flex-wrap: wrap; gap: 2mm 6mm; margin: 2mm 0; font-size: 10pt; }
  .legend span::before { content: ""; display: inline-block; width: 4mm; height: 4mm;
                         margin-right: 1.5mm; vertical-align: -0.6mm; border: 1px solid #666;
                         background: var(--c); }
  figcaption { font-size: 9.5pt; color: #333; }
  @media print { body { padding: 0 1px; max-width: none; } }
)";

}  // namespace

// The model:: prefix matters: without it this function would call itself.
std::string HtmlEscaped(const std::string& text) {
  return model::HtmlEscaped(text);
}

// An empty `cards` still gives a whole page, with no rows and a chart of bare grade areas.
std::string ClassPageHtml(const std::vector<Card>& cards, const std::vector<std::string>& notes) {
  std::string games;
  std::map<long, int> count;
  for (const Card& c : cards) ++count[c.game];
  // The map lists a game once however many cards it has, in rising order: cards of games 12, 7 and
  // 12 give "7, 12".
  for (const auto& [game, n] : count) games += (games.empty() ? "" : ", ") + std::to_string(game);
  std::string html =
      "<!doctype html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Результаты класса: игра " +
      games + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  html += "<h1>Рыбный промысел: результаты класса (игра " + games + ")</h1>\n";
  for (const std::string& n : notes) html += "<p class=\"note\">" + HtmlEscaped(n) + "</p>\n";
  html +=
      "<table>\n<thead><tr><th>№</th><th>Имя</th><th>Игра</th><th>Капитал, тыс. руб.</th>"
      "<th>Сокращение А, %</th><th>Сокращение Б, %</th><th>Оценка</th></tr>"
      "</thead>\n<tbody>\n";
  for (size_t i = 0; i < cards.size(); ++i) {
    const Card& c = cards[i];
    // bdi isolates the name's writing direction, so a right-to-left name does not disturb the text
    // around it.
    html += "<tr><td class=\"n\">" + std::to_string(i + 1) + "</td><td class=\"name\"><bdi>" +
            HtmlEscaped(c.name) + "</bdi></td><td class=\"n\">" + std::to_string(c.game) +
            "</td><td class=\"n\">" + std::to_string(c.capital) + "</td><td class=\"n\">" +
            std::to_string(c.fall_a) + "</td><td class=\"n\">" + std::to_string(c.fall_b) +
            "</td><td>" + model::GradeWords(c.grade) + "</td></tr>\n";
  }
  html += "</tbody>\n</table>\n<figure>\n" + Chart(cards);
  html += "<div class=\"legend\">";
  for (Grade g : {Grade::Excellent, Grade::Good, Grade::Satisfactory, Grade::Unsatisfactory}) {
    // The colour comes from LookOf, as in the chart, so legend and areas cannot drift apart.
    // std::string comes first because two plain literals cannot be joined with +.
    html += std::string("<span style=\"--c:") + LookOf(g).region + "\">" + model::GradeWords(g) +
            "</span>";
  }
  html +=
      "<svg viewBox=\"0 0 60 16\" style=\"width:15mm\"><circle cx=\"8\" cy=\"8\" r=\"6\" "
      "fill=\"#888\" stroke=\"#222\"/><rect x=\"37\" y=\"3\" width=\"10\" height=\"10\" "
      "transform=\"rotate(45 42 8)\" fill=\"none\" stroke=\"#111\" stroke-width=\"2\"/></svg>"
      "</div>\n<figcaption>Кружок — ученик (номер как в таблице, цвет — его оценка), ромб — "
      "лучшая постоянная политика игры. Области оценок нарисованы для равного сокращения в обеих "
      "зонах: оценка зависит от каждой зоны отдельно (популяция сохранена, если в обеих зонах "
      "сокращение не больше 25 %, погублена, если хотя бы в одной оно 80 % и больше), поэтому "
      "точка ученика с разным сокращением в зонах может лежать в области другой "
      "оценки.</figcaption>\n</figure>\n</body>\n</html>\n";
  return html;
}

}  // namespace classtable
