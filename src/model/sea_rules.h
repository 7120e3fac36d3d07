// The rules a teacher sets for a shared sea: from a year on, a zone is closed (no ship of any
// company may fish there) or holds a quota (at most q ships of each company). A sea without
// rules plays as it always did.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace model {

enum class SeaZoneId : uint8_t { A, B };

enum class ZoneRuleKind : uint8_t {
  Open,  // lifts what an earlier rule of the zone set
  Closed,
  Quota,
};

struct ZoneRule {
  SeaZoneId zone = SeaZoneId::A;
  int16_t from_year = 1;  // in force from this year on, until a later rule of the same zone
  ZoneRuleKind kind = ZoneRuleKind::Open;
  int32_t quota = 0;  // ships of each company, for a quota
};

// The rule in force for a zone in a year is the last one set for it from that year or earlier.
struct SeaRules {
  std::vector<ZoneRule> rules;  // in the order they were set
};

// What one zone allows a company in a year.
struct ZoneLimit {
  ZoneRuleKind kind = ZoneRuleKind::Open;
  int16_t since = 0;  // the year the rule in force began; 0 when the zone is open by default
  int32_t quota = 0;
  // The most ships of one company the zone takes; a large number when it is open.
  int32_t MaxShips() const;
};

ZoneLimit LimitInYear(const SeaRules& rules, SeaZoneId zone, int year);

// Why an allocation of `ships_a` and `ships_b` breaks the rules of `year`, for the player
// ("Зона А закрыта с 6-го года", "В зоне Б не больше 2 судов компании"); empty when it keeps
// them. Zone A is told of first.
std::string RuleBreach(const SeaRules& rules, int year, int32_t ships_a, int32_t ships_b);

// The allocation cut to the rules of `year`; the ships cut stay in port.
void FitToRules(const SeaRules& rules, int year, int32_t& ships_a, int32_t& ships_b);

// The rules in force in `year`, one line a zone that is not open ("Зона А закрыта с 6-го
// года", "Зона Б: не больше 2 судов компании с 3-го года"); empty when both are open.
std::vector<std::string> RulesInForce(const SeaRules& rules, int year);

// Why a rule cannot be set: a year outside 1..15 or before `earliest_year`, a negative quota
// (or one too large to mean anything); empty when it can.
std::string RuleRefusal(const ZoneRule& rule, int earliest_year);

}  // namespace model
