/*
 * Builds the debrief page as one HTML string, with its charts drawn inline as SVG text.
 * SeaDebriefHtml drives the work: it gets two what-if outcomes from SeaAlternativesOf, then adds
 * the stock chart, the capital chart and two tables, all read from the Sea without changing it.
 * ClosedYears decides how far the played figures are read, so an unfinished sea gives a shorter
 * story. The drawing and cell helpers join their text as it stands, so anything from outside has
 * to be escaped before it reaches them.
 */
#include "app/sea_debrief.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/card_format.h"
#include "model/computer_company.h"
#include "model/player_text.h"
#include "model/sea_rules.h"
#include "model/steady_policy.h"

namespace app {
namespace {

using model::GameStateRecord;
using model::Sea;

// The plot's frame in SVG units, shared by X, Scale and each chart's y_of. SVG's y grows
// downwards, so kTop is the smaller number; the space left of kLeft holds the scale's labels.
constexpr double kLeft = 70, kRight = 700, kTop = 16, kBottom = 250, kWidth = 720;
const char* const kPalette[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#8c564b",
                                "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#ff7f0e"};

std::string Num(double v) {
  char buf[32] = {};
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

std::string Whole(double v) {
  char buf[32] = {};
  std::snprintf(buf, sizeof buf, "%.0f", std::isfinite(v) ? v : 0.0);
  return buf;
}

// Years closed so far.
int ClosedYears(const Sea& sea) {
  // The year of a running sea is still being played and does not count: in year 4 three years are
  // closed, while a sea finished in year 15 has all 15.
  return sea.finished ? sea.year : sea.year - 1;
}

// Year 1 takes the capacity passed in and does not read start_population[1], so the caller must
// pass the zone's own: 3000 for A, 3500 for B.
double StartStock(const model::SeaZone& zone, int year, double capacity) {
  return year == 1 ? capacity : static_cast<double>(zone.start_population[year]);
}

// Sixteen marks span the frame, 42 units apart: year 1 falls at 70, year 2 at 112, year 16 at 700.
double X(int year) {
  return kLeft + (kRight - kLeft) * (year - 1) / 15.0;
}

std::string Svg(double height, const std::string& label, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(kWidth) + " " +
         Num(height) + "\" role=\"img\" aria-label=\"" + label + "\">\n" + body + "</svg>\n";
}

// The years' axis under a plot, 1 to 16 (16: what is left after the last year).
std::string YearAxis(double y) {
  std::string s;
  for (int year = 1; year <= 16; ++year) {
    s += "<text x=\"" + Num(X(year)) + "\" y=\"" + Num(y) + "\" text-anchor=\"middle\">" +
         (year == 16 ? std::string("итог") : std::to_string(year)) + "</text>\n";
  }
  return s;
}

// A vertical scale from 0 to `top` in `steps` lines, labelled.
std::string Scale(double lo, double hi, int steps) {
  // The low end lands on kBottom and the high end on kTop, with steps + 1 lines in all. A chart's
  // y_of must use the same range or its curves will not match the labels. StockChart's 0 to 3500
  // in 7 steps gives a line every 500.
  std::string s;
  for (int i = 0; i <= steps; ++i) {
    const double v = lo + (hi - lo) * i / steps;
    const double y = kBottom - (kBottom - kTop) * i / steps;
    s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(y) + "\" x2=\"" + Num(kRight) + "\" y2=\"" +
         Num(y) + "\" class=\"grid\"/><text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(y + 4) +
         "\" text-anchor=\"end\">" + Whole(v) + "</text>\n";
  }
  return s;
}

// Both zones' stocks per company, with the years each zone was closed or held to a quota
// marked in a strip under the plot.
std::string StockChart(const Sea& sea) {
  const int closed = ClosedYears(sea);
  const auto y_of = [](double v) { return kBottom - (kBottom - kTop) * v / 3500.0; };
  std::string body = "<g class=\"axis\">" + Scale(0, 3500, 7) + "</g>\n";
  const struct {
    const model::SeaZone* zone;
    double capacity;
    const char* colour;
    model::SeaZoneId id;
    const char* letter;
  } zones[] = {{&sea.zone_a, 3000, "#1f77b4", model::SeaZoneId::A, "А"},
               {&sea.zone_b, 3500, "#2ca02c", model::SeaZoneId::B, "Б"}};
  double strip = kBottom + 14;
  for (const auto& z : zones) {
    std::string points;
    // One point more than the closed years: each closed year is drawn at its opening stock, and
    // the last point is what the last closed year left. With 3 years closed, year 4 reads
    // population[3]; with 15, year 16 reads population[15].
    for (int year = 1; year <= closed + 1 && year <= 16; ++year) {
      const double v = year <= closed && year <= 15
                           ? StartStock(*z.zone, year, z.capacity)
                           : static_cast<double>(z.zone->population[closed]);
      points += Num(X(year)) + "," + Num(y_of(v)) + " ";
    }
    body += "<polyline fill=\"none\" stroke=\"" + std::string(z.colour) +
            "\" stroke-width=\"2.5\" points=\"" + points + "\"/>\n";
    body += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(strip + 10) +
            "\" text-anchor=\"end\">" + z.letter + "</text>\n";
    for (int year = 1; year <= 15; ++year) {
      const model::ZoneLimit limit = model::LimitInYear(sea.rules, z.id, year);
      if (limit.kind == model::ZoneRuleKind::Open) continue;
      const bool shut = limit.kind == model::ZoneRuleKind::Closed;
      // The box is 36 wide on marks 42 apart, so neighbours do not touch. The mark's text must
      // directly follow its box: the style sheet finds it by that order to turn it white on the
      // dark one.
      body += "<rect x=\"" + Num(X(year) - 18) + "\" y=\"" + Num(strip) +
              "\" width=\"36\" height=\"13\" class=\"" + (shut ? "closed" : "quota") + "\"/>";
      body += "<text x=\"" + Num(X(year)) + "\" y=\"" + Num(strip + 10) +
              "\" text-anchor=\"middle\" class=\"mark\">" +
              (shut ? std::string("закр.") : "≤" + std::to_string(limit.quota)) + "</text>\n";
    }
    strip += 16;
  }
  body += "<g class=\"axis\">" + YearAxis(strip + 12) + "</g>\n";
  return Svg(strip + 20, "Запасы рыбы в зонах А и Б по годам", body);
}

std::string CapitalChart(const Sea& sea) {
  const int closed = ClosedYears(sea);
  double lo = 0, hi = 100000;
  for (const model::SeaCompany& c : sea.companies) {
    for (int year = 1; year <= closed; ++year) {
      lo = std::min(lo, static_cast<double>(c.figures.MoneyByYear[year]));
      hi = std::max(hi, static_cast<double>(c.figures.MoneyByYear[year]));
    }
  }
  // Steps are whole ten thousands and lo moves down to a multiple of the step, so that zero gets a
  // line of its own. With no debts and no capital above 100000, 12500 rounds up to 20000 and the
  // scale runs from 0 to 160000.
  const double step = std::max(1.0, std::ceil((hi - lo) / 8 / 10000) * 10000);
  lo = std::floor(lo / step) * step;
  hi = lo + 8 * step;
  const auto y_of = [&](double v) { return kBottom - (kBottom - kTop) * (v - lo) / (hi - lo); };
  std::string body = "<g class=\"axis\">" + Scale(lo, hi, 8) + YearAxis(kBottom + 16) + "</g>\n";
  for (size_t i = 0; i < sea.companies.size(); ++i) {
    std::string points;
    for (int year = 1; year <= closed; ++year) {
      points += Num(X(year)) + "," +
                Num(y_of(static_cast<double>(sea.companies[i].figures.MoneyByYear[year]))) + " ";
    }
    // Colours repeat after the tenth company; the title, which browsers show as a tooltip, gives
    // the same number as the company table's first column.
    body += "<polyline fill=\"none\" stroke=\"" + std::string(kPalette[i % std::size(kPalette)]) +
            "\" stroke-width=\"1.5\" points=\"" + points + "\"><title>" + std::to_string(i + 1) +
            "</title></polyline>\n";
  }
  return Svg(kBottom + 24, "Капитал компаний по годам", body);
}

// The text goes in as markup, which lets the rules cell carry its line breaks.
std::string Cell(const std::string& text, bool number = true) {
  return std::string("<td") + (number ? " class=\"n\"" : "") + ">" + text + "</td>";
}

std::string OutcomeLine(const char* what, const model::FinalFigures& f) {
  return std::string("<li>") + what + ": капитал " + Whole(static_cast<double>(f.capital)) +
         " тыс. руб., сокращение популяции в зоне А " + std::to_string(f.fall_a) + " %, в зоне Б " +
         std::to_string(f.fall_b) + " %, оценка «" + model::GradeWords(f.grade) + "»</li>\n";
}

// Rows and figures are kept from splitting across printed pages. Browsers may drop backgrounds
// when printing; print-color-adjust asks them to keep the colours.
const char* const kStyle = R"(
  @page { size: A4; margin: 12mm; }
  body { font: 9.5pt/1.3 "DejaVu Sans", Arial, sans-serif; color: #111; margin: 0 auto;
         max-width: 190mm; padding: 6mm 0; }
  h1 { font-size: 16pt; margin: 0 0 3mm; } h2 { font-size: 12pt; margin: 4mm 0 2mm; }
  table { border-collapse: collapse; width: 100%; margin-bottom: 4mm; }
  th, td { border: 1px solid #999; padding: 0.4mm 1.2mm; text-align: left; vertical-align: top; }
  th { background: #eee; font-size: 8.5pt; }
  td.n { text-align: right; white-space: nowrap; }
  td.name { overflow-wrap: anywhere; }
  tr { break-inside: avoid; }
  figure { margin: 0 0 3mm; break-inside: avoid; }
  svg { width: 100%; height: auto; font-size: 10px; }
  .axis .grid { stroke: #0002; }
  rect.closed { fill: #555; } rect.quota { fill: #f0b35a; }
  rect.closed + text.mark { fill: #fff; }
  * { print-color-adjust: exact; -webkit-print-color-adjust: exact; }
  @media print { body { padding: 0; } }
)";

}  // namespace

// The careful figures come straight from BestSteadyPolicy; the greedy ones are played out here,
// year by year, on a new sea of one company. If that sea cannot be made or yields no final
// figures, greedy keeps its default values.
SeaAlternatives SeaAlternativesOf(uint32_t game) {
  SeaAlternatives out;
  const model::SteadyOutcome steady = model::BestSteadyPolicy(game);
  out.careful = steady;
  std::optional<Sea> sea = model::NewSea(game, 1);
  if (!sea) return out;
  while (!sea->finished) {
    model::DecideSeaYear(
        *sea, 0, model::ComputerDecision(*sea, 0, model::ComputerBehaviour::Greedy, steady));
    if (!model::CloseSeaYear(*sea)) break;
  }
  if (const auto f = model::SeaFinalFigures(*sea, 0)) out.greedy = *f;
  return out;
}

std::string SeaDebriefHtml(const Sea& sea, const std::vector<std::string>& names) {
  const int closed = ClosedYears(sea);
  const std::string game = std::to_string(sea.game);
  // Cleaning comes before the test for emptiness, so a name that cleans away to nothing falls back
  // to the company's number, as does one beyond the end of names. Escaping comes last, since the
  // result goes straight into the markup.
  const auto name_of = [&](size_t i) {
    const std::string n = i < names.size() ? model::CleanPlayerName(names[i]) : std::string();
    return n.empty() ? "Компания " + std::to_string(i + 1) : model::HtmlEscaped(n);
  };
  std::string html =
      "<!doctype html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Разбор моря: игра " +
      game + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  html += "<h1>Рыбный промысел: разбор моря (игра " + game +
          ", компаний: " + std::to_string(sea.companies.size()) + ")</h1>\n";
  // Only the game number goes in, so this sea's own rules and decisions play no part in the two
  // outcomes.
  const SeaAlternatives alt = SeaAlternativesOf(sea.game);
  html += "<ul>\n" + OutcomeLine("если бы все компании играли осторожно", alt.careful) +
          OutcomeLine("если бы все жадничали", alt.greedy) + "</ul>\n";

  html += "<h2>Запасы рыбы (на одну компанию)</h2>\n<figure>" + StockChart(sea) + "</figure>\n";
  html += "<h2>Капитал компаний, тыс. руб.</h2>\n<figure>" + CapitalChart(sea) + "</figure>\n";

  html +=
      "<h2>Год за годом</h2>\n<table>\n<thead><tr><th>Год</th><th>Правила</th>"
      "<th>Запас А</th><th>Запас Б</th><th>Судов в А</th><th>Судов в Б</th>"
      "<th>Чужих судов А/Б</th></tr></thead>\n<tbody>\n";
  for (int year = 1; year <= closed; ++year) {
    int64_t in_a = 0, in_b = 0;
    for (const model::SeaCompany& c : sea.companies) {
      in_a += c.figures.ShipsInZoneA[year];
      in_b += c.figures.ShipsInZoneB[year];
    }
    std::string rules;
    for (const std::string& line : model::RulesInForce(sea.rules, year)) {
      rules += (rules.empty() ? "" : "<br>") + line;
    }
    html += "<tr>" + Cell(std::to_string(year)) + Cell(rules.empty() ? "—" : rules, false) +
            Cell(Whole(StartStock(sea.zone_a, year, 3000))) +
            Cell(Whole(StartStock(sea.zone_b, year, 3500))) + Cell(std::to_string(in_a)) +
            Cell(std::to_string(in_b)) +
            Cell(std::to_string(sea.zone_a.other_ships[year]) + "/" +
                 std::to_string(sea.zone_b.other_ships[year])) +
            "</tr>\n";
  }
  html += "</tbody>\n</table>\n";

  html +=
      "<h2>Суда компаний в зонах А/Б и капитал</h2>\n<table>\n<thead><tr><th>№</th>"
      "<th>Компания</th>";
  for (int year = 1; year <= closed; ++year) html += "<th>" + std::to_string(year) + "</th>";
  html += "<th>Капитал</th><th>Оценка</th></tr></thead>\n<tbody>\n";
  for (size_t i = 0; i < sea.companies.size(); ++i) {
    const GameStateRecord& g = sea.companies[i].figures;
    // The name cell is written out by hand for its own class, which lets long names wrap; bdi
    // keeps a right-to-left name from reordering the text around it.
    html += "<tr>" + Cell(std::to_string(i + 1)) + "<td class=\"name\"><bdi>" + name_of(i) +
            "</bdi></td>";
    for (int year = 1; year <= closed; ++year) {
      html +=
          Cell(std::to_string(g.ShipsInZoneA[year]) + "/" + std::to_string(g.ShipsInZoneB[year]));
    }
    // Without final figures the row shows the money of the last closed year and a dash for the
    // grade. Before any year is closed, max holds the index at 1, so slot 0 is not read.
    const std::optional<model::FinalFigures> f =
        model::SeaFinalFigures(sea, static_cast<int32_t>(i));
    html += Cell(f ? Whole(static_cast<double>(f->capital))
                   : Whole(static_cast<double>(g.MoneyByYear[std::max(closed, 1)])));
    html += Cell(f ? model::GradeWords(f->grade) : "—", false) + "</tr>\n";
  }
  html += "</tbody>\n</table>\n</body>\n</html>\n";
  return html;
}

}  // namespace app
