#include "model/computer_company.h"

#include <algorithm>
#include <cmath>

namespace model {
namespace {

// How many of `wanted` ships the year's money buys, one at a time as the buy window does.
int32_t Affordable(const SeaCompany& c, int32_t wanted) {
  GameStateRecord g = c.figures;
  g.Money = c.money_at_start;
  int32_t n = 0;
  while (n < wanted && BuyOneShip(g)) ++n;
  return n;
}

// Ships sent to A and then to B, as many as the fleet and the rules allow.
void Send(const Sea& sea, int32_t fleet, int32_t& a, int32_t& b) {
  a = std::clamp(a, 0, fleet);
  b = std::clamp(b, 0, fleet - a);
  FitToRules(sea.rules, sea.year, a, b);
}

// The other companies' average ships in a zone last year, rounded half up.
int32_t OthersAverage(const Sea& sea, int32_t company,
                      int32_t (GameStateRecord::*in_zone)[kYearSlots]) {
  const int last = sea.year - 1;
  if (last < 1 || sea.companies.size() < 2) return 0;
  int64_t sum = 0;
  for (size_t i = 0; i < sea.companies.size(); ++i) {
    if (static_cast<int32_t>(i) != company) sum += (sea.companies[i].figures.*in_zone)[last];
  }
  const auto others = static_cast<int64_t>(sea.companies.size() - 1);
  return static_cast<int32_t>((2 * sum + others) / (2 * others));
}

// "компьютерная компания", "компьютерные компании", "компьютерных компаний".
const char* CompaniesWord(size_t n) {
  if (n % 10 == 1 && n % 100 != 11) return "компьютерная компания";
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) {
    return "компьютерные компании";
  }
  return "компьютерных компаний";
}

}  // namespace

std::string SeaMakeup(const std::vector<ComputerBehaviour>& computers) {
  std::string s = std::to_string(computers.size()) + " " + CompaniesWord(computers.size()) + ":";
  for (size_t i = 0; i < computers.size(); ++i) {
    s += i == 0 ? " " : ", ";
    s += ComputerBehaviourName(computers[i]);
  }
  return s;
}

std::optional<std::vector<ComputerBehaviour>> ComputersOfSeaMakeup(std::string_view text) {
  const size_t colon = text.find(": ");
  if (colon == std::string_view::npos) return std::nullopt;
  std::vector<ComputerBehaviour> out;
  for (std::string_view rest = text.substr(colon + 2);;) {
    const size_t comma = rest.find(", ");
    const std::optional<ComputerBehaviour> b = ComputerBehaviourOfName(rest.substr(0, comma));
    // Only the names themselves: the runner's one-letter codes are no card's words.
    if (!b || rest.substr(0, comma) != ComputerBehaviourName(*b)) return std::nullopt;
    out.push_back(*b);
    if (comma == std::string_view::npos) break;
    if (out.size() >= static_cast<size_t>(kMaxSeaCompanies)) return std::nullopt;
    rest.remove_prefix(comma + 2);
  }
  // The whole text as the card writer makes it, count and word and all.
  if (SeaMakeup(out) != text) return std::nullopt;
  return out;
}

std::string_view ComputerBehaviourName(ComputerBehaviour behaviour) {
  switch (behaviour) {
    case ComputerBehaviour::Careful:
      return "Осторожная";
    case ComputerBehaviour::Greedy:
      return "Жадная";
    case ComputerBehaviour::Imitator:
      return "Подражатель";
  }
  return "";
}

std::optional<ComputerBehaviour> ComputerBehaviourOfName(std::string_view name) {
  for (const ComputerBehaviour b :
       {ComputerBehaviour::Careful, ComputerBehaviour::Greedy, ComputerBehaviour::Imitator}) {
    if (name == ComputerBehaviourName(b)) return b;
  }
  if (name == "c" || name == "careful") return ComputerBehaviour::Careful;
  if (name == "g" || name == "greedy") return ComputerBehaviour::Greedy;
  if (name == "i" || name == "imitator") return ComputerBehaviour::Imitator;
  return std::nullopt;
}

SeaDecision ComputerDecision(const Sea& sea, int32_t company, ComputerBehaviour behaviour,
                             const SteadyOutcome& steady) {
  SeaDecision d;
  if (company < 0 || static_cast<size_t>(company) >= sea.companies.size()) return d;
  const SeaCompany& c = sea.companies[static_cast<size_t>(company)];
  switch (behaviour) {
    case ComputerBehaviour::Careful:
      d.bought = Affordable(c, std::max(steady.fleet - c.ships_at_start, 0));
      d.ships_a = steady.ships_a;
      d.ships_b = steady.ships_b;
      break;
    case ComputerBehaviour::Greedy:
      d.bought = Affordable(c, 1);
      d.ships_a = c.ships_at_start + d.bought;
      break;
    case ComputerBehaviour::Imitator:
      if (sea.year <= 1) {  // nobody to imitate yet: the careful start
        d.ships_a = steady.ships_a;
        d.ships_b = steady.ships_b;
      } else {
        d.ships_a = OthersAverage(sea, company, &GameStateRecord::ShipsInZoneA);
        d.ships_b = OthersAverage(sea, company, &GameStateRecord::ShipsInZoneB);
      }
      break;
  }
  Send(sea, c.ships_at_start + d.bought, d.ships_a, d.ships_b);
  return d;
}

}  // namespace model
