/*
 * Works out which limit on ships holds in a zone in a given year, and words it for the players.
 * LimitInYear reads the list of rules, and the checking, fitting and listing functions all go
 * through it. RuleRefusal screens a rule before it joins the list. Both checks answer with a text,
 * where an empty one means no objection.
 */
#include "model/sea_rules.h"

#include <algorithm>
#include <limits>

#include "model/game_state.h"

namespace model {
namespace {

constexpr int32_t kMaxQuota = 1000;

const char* ZoneLetter(SeaZoneId zone) {
  return zone == SeaZoneId::A ? "А" : "Б";
}

// "судна" after a count ending in 1 (but not 11), "судов" after every other: the form that
// follows "не больше".
const char* ShipsWord(int32_t n) {
  // 21 takes "судна", while 2, 11 and 111 take "судов".
  return n % 10 == 1 && n % 100 != 11 ? "судна" : "судов";
}

std::string FromYear(int year) {
  return "с " + std::to_string(year) + "-го года";
}

std::string QuotaText(int32_t quota) {
  return "не больше " + std::to_string(quota) + " " + ShipsWord(quota) + " компании";
}

// Meant for a closed zone or a quota; an open zone never gets here, as no count exceeds its limit.
std::string Breach(SeaZoneId zone, const ZoneLimit& limit) {
  const std::string letter = ZoneLetter(zone);
  if (limit.kind == ZoneRuleKind::Closed) {
    return "Зона " + letter + " закрыта " + FromYear(limit.since);
  }
  return "В зоне " + letter + " " + QuotaText(limit.quota);
}

}  // namespace

int32_t ZoneLimit::MaxShips() const {
  switch (kind) {
    case ZoneRuleKind::Closed:
      return 0;
    case ZoneRuleKind::Quota:
      return quota;
    case ZoneRuleKind::Open:
      break;
  }
  // An open zone gets the largest count, so callers compare or take the minimum without a special
  // case.
  return std::numeric_limits<int32_t>::max();
}

ZoneLimit LimitInYear(const SeaRules& rules, SeaZoneId zone, int year) {
  ZoneLimit limit;
  int16_t best_from = 0;
  for (const ZoneRule& r : rules.rules) {
    // A later rule from the same year replaces an earlier one: >= keeps the last set.
    if (r.zone != zone || r.from_year > year || r.from_year < best_from) continue;
    // The latest starting year wins, whatever the order of setting: with Closed from 3 and a quota
    // of 5 from 6, year 4 is closed and year 7 has the quota.
    best_from = r.from_year;
    limit.kind = r.kind;
    limit.quota = r.kind == ZoneRuleKind::Quota ? r.quota : 0;
    limit.since = r.kind == ZoneRuleKind::Open ? 0 : r.from_year;
  }
  return limit;
}

std::string RuleBreach(const SeaRules& rules, int year, int32_t ships_a, int32_t ships_b) {
  const ZoneLimit a = LimitInYear(rules, SeaZoneId::A, year);
  if (ships_a > a.MaxShips()) return Breach(SeaZoneId::A, a);
  const ZoneLimit b = LimitInYear(rules, SeaZoneId::B, year);
  if (ships_b > b.MaxShips()) return Breach(SeaZoneId::B, b);
  return {};
}

void FitToRules(const SeaRules& rules, int year, int32_t& ships_a, int32_t& ships_b) {
  // Ships over the limit stay in port and are not moved to the other zone, so the total never
  // grows past the fleet.
  ships_a = std::min(ships_a, LimitInYear(rules, SeaZoneId::A, year).MaxShips());
  ships_b = std::min(ships_b, LimitInYear(rules, SeaZoneId::B, year).MaxShips());
}

std::vector<std::string> RulesInForce(const SeaRules& rules, int year) {
  std::vector<std::string> lines;
  for (const SeaZoneId zone : {SeaZoneId::A, SeaZoneId::B}) {
    const ZoneLimit limit = LimitInYear(rules, zone, year);
    if (limit.kind == ZoneRuleKind::Closed) {
      lines.push_back(Breach(zone, limit));
    } else if (limit.kind == ZoneRuleKind::Quota) {
      lines.push_back(std::string("Зона ") + ZoneLetter(zone) + ": " + QuotaText(limit.quota) +
                      " " + FromYear(limit.since));
    }
  }
  return lines;
}

std::string RuleRefusal(const ZoneRule& rule, int earliest_year) {
  if (rule.from_year < 1 || rule.from_year > LastYear) {
    return "Правило действует с года от 1 до " + std::to_string(LastYear) + ".";
  }
  // Once the last year is current, `earliest_year` is LastYear + 1 and every rule is refused.
  if (rule.from_year < earliest_year) {
    return "Этот год уже начался: правило можно ввести не раньше " + std::to_string(earliest_year) +
           "-го года.";
  }
  // Only a quota has its number checked; LimitInYear ignores it for the other kinds.
  if (rule.kind == ZoneRuleKind::Quota && (rule.quota < 1 || rule.quota > kMaxQuota)) {
    return "Квота — от 1 до " + std::to_string(kMaxQuota) +
           " судов компании; чтобы не пускать суда в зону, закройте её.";
  }
  return {};
}

}  // namespace model
