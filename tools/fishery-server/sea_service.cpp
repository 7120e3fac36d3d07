/*
 * Runs the shared games: holds the rooms with their companies, the connections and the tokens, and
 * turns messages into answers and events. Handle checks a message and passes it to Pupil or
 * Teacher, which test the command and return a Step; a change to a room's game is not made there
 * but described as an event. Apply carries events out and collects the notices for the pages
 * concerned, and the same path rebuilds the rooms from stored events at the start. Sign-in,
 * rejoining and watching concern live connections, so they take effect at once without an event.
 */
#include "sea_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/sea_debrief.h"
#include "class_table.h"
#include "html_report.h"
#include "model/assessment.h"
#include "model/card_format.h"
#include "model/game_state.h"
#include "model/player_text.h"
#include "model/result_card.h"
#include "model/steady_policy.h"
#include "platform/random.h"
#include "sha256.h"

namespace seaserver {

using nlohmann::json;

namespace {

constexpr int64_t kMaxShips = 1000000;  // far above what any money buys; bounds the trade loops

// Compact text on one line. Bytes that are not valid UTF-8 become replacement characters; with the
// library's default handler they would throw instead.
std::string Dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ErrorText(const std::string& reason) {
  return Dump(json{{"t", "error"}, {"reason", reason}});
}

// Four capital Latin letters: "ABCD" passes, "abcd" does not. A Cyrillic letter takes two bytes in
// UTF-8, so a look-alike code fails on its size.
bool ValidCode(const std::string& code) {
  if (code.size() != 4) return false;
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

// The form SystemEntropy::Token gives: 16 bytes as 32 lower-case hexadecimal digits. An empty
// token, the sign that no random bytes were had, fails here too.
bool ValidToken(const std::string& token) {
  if (token.size() != 32) return false;
  for (char c : token) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The name as every card and table shows it (controls and format marks gone); empty when
// nothing visible is left or it is too long to be a name.
std::string NameOf(const std::string& raw) {
  // The limit counts the raw text, so characters that the cleaning would drop count as well.
  if (model::CharCount(raw) > kMaxNameChars) return std::string();
  return model::CleanPlayerName(raw);
}

// Goes through the whole string even after a difference, so that the time taken does not tell how
// many leading characters matched.
bool Equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

// On failure out keeps its old value, whether the key is absent or holds another type.
bool GetString(const json& j, const char* key, std::string& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// Reads a whole number within lo and hi. A fraction such as 3.0 or a number in quotes is refused.
// After a refusal out may already hold the number that was out of range, so callers must not use
// it.
bool GetInt(const json& j, const char* key, int64_t lo, int64_t hi, int64_t& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
  // The parser keeps non-negative numbers as unsigned. Those above hi are refused before the cast,
  // since a value beyond the int64_t range would turn negative.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int64_t>(u);
  } else {
    out = it->get<int64_t>();
  }
  return out >= lo && out <= hi;
}

template <class T>
json Years(const T (&values)[model::kYearSlots]) {
  json list = json::array();
  // Slot 0 is skipped, so the list is shifted by one: its first element is year 1, its third is
  // year 3.
  for (int y = 1; y < model::kYearSlots; ++y) list.push_back(values[y]);
  return list;
}

json StateJson(const model::GameStateRecord& g) {
  return json{{"Year", g.Year},
              {"SelectedZone", g.SelectedZone},
              {"Money", g.Money},
              {"ShipPrice", g.ShipPrice},
              {"Ships", g.Ships},
              {"ShipsBought", g.ShipsBought},
              {"ShipsSold", g.ShipsSold},
              {"OtherShipsA", g.OtherShipsA},
              {"OtherShipsB", g.OtherShipsB},
              {"FleetByYear", Years(g.FleetByYear)},
              {"ShipsInZoneA", Years(g.ShipsInZoneA)},
              {"ShipsInZoneB", Years(g.ShipsInZoneB)},
              {"MoneyByYear", Years(g.MoneyByYear)},
              {"PopulationA", Years(g.PopulationA)},
              {"PopulationB", Years(g.PopulationB)},
              {"StartPopulationA", Years(g.StartPopulationA)},
              {"StartPopulationB", Years(g.StartPopulationB)},
              {"CatchPerShipA", Years(g.CatchPerShipA)},
              {"CatchPerShipB", Years(g.CatchPerShipB)},
              {"RevenueByYear", Years(g.RevenueByYear)}};
}

json FiguresJson(const model::FinalFigures& f) {
  return json{{"capital", f.capital},
              {"fall_a", f.fall_a},
              {"fall_b", f.fall_b},
              {"verdict", f.verdict},
              {"grade", model::GradeWords(f.grade)}};
}

// The zones' stock at the start of every year so far, per company, for the console's chart.
json PopulationSeries(const model::Sea* sea, bool a) {
  json list = json::array();
  // Before the game there is no sea to read, so the first point comes from a freshly initialised
  // record.
  model::GameStateRecord start;
  model::InitGameRecord(start);
  list.push_back(a ? start.PopulationA[1] : start.PopulationB[1]);
  if (sea == nullptr) return list;
  const model::SeaZone& zone = a ? sea->zone_a : sea->zone_b;
  // In year 3 the list holds three values: the initial stock and the starts of years 2 and 3. A
  // finished sea adds one point more, the stock left after the last year.
  const int last = sea->finished ? model::LastYear + 1 : sea->year;
  for (int y = 2; y <= last; ++y) list.push_back(zone.start_population[y]);
  return list;
}

// Indexed by the numeric value of model::SeaZoneId, so the order here must follow that enum.
const char* const kZoneNames[] = {"A", "B"};
// Indexed by model::ZoneRuleKind when written and cast back to it in ParseRule; a different order
// would silently swap the kinds of rule.
const char* const kRuleKinds[] = {"open", "closed", "quota"};

json RulesJson(const model::SeaRules& rules, int year) {
  json list = json::array();
  for (const model::ZoneRule& r : rules.rules) {
    list.push_back({{"zone", kZoneNames[static_cast<int>(r.zone)]},
                    {"from", r.from_year},
                    {"kind", kRuleKinds[static_cast<int>(r.kind)]},
                    {"quota", r.quota}});
  }
  // Capped at the last year, so in that year "next" repeats "in_force". The pupils' NextRules
  // gives an empty list there instead.
  return json{{"in_force", model::RulesInForce(rules, year)},
              {"next", model::RulesInForce(rules, std::min(year + 1, int{model::LastYear}))},
              {"list", std::move(list)}};
}

// The rules of the next year, when they differ from this one's: a rule set now begins then.
json NextRules(const model::Sea& sea) {
  if (sea.year >= model::LastYear) return json::array();
  const std::vector<std::string> next = model::RulesInForce(sea.rules, sea.year + 1);
  if (next == model::RulesInForce(sea.rules, sea.year)) return json::array();
  return next;
}

// A rule message's fields; empty when they make a rule, else why not.
std::string ParseRule(const json& message, model::ZoneRule& rule) {
  std::string zone, kind;
  int64_t from = 0, quota = 0;
  if (!GetString(message, "zone", zone) || (zone != "A" && zone != "B")) return "зона: A или B";
  if (!GetInt(message, "from", 1, model::LastYear, from)) return "неверный год";
  if (!GetString(message, "kind", kind)) return "неверный вид правила";
  int k = 0;
  while (k < 3 && kind != kRuleKinds[k]) ++k;
  if (k == 3) return "неверный вид правила";
  // The quota may be left out and then counts as 0. When present it has to be valid, whatever the
  // kind of rule.
  if (message.contains("quota") && !GetInt(message, "quota", 0, kMaxShips, quota)) {
    return "неверная квота";
  }
  // rule is written only after every field has passed, so a refused message leaves it as it was.
  rule.zone = zone == "A" ? model::SeaZoneId::A : model::SeaZoneId::B;
  rule.from_year = static_cast<int16_t>(from);
  rule.kind = static_cast<model::ZoneRuleKind>(k);
  rule.quota = static_cast<int32_t>(quota);
  return std::string();
}

}  // namespace

// An empty key is kept as an empty hash, which Find treats as matching nobody.
OneTeacherKey::OneTeacherKey(const std::string& key)
    : hash_(key.empty() ? std::string() : Sha256Hex(key)) {}

std::optional<int64_t> OneTeacherKey::Find(const std::string& key_hash) {
  if (hash_.empty() || !Equal(key_hash, hash_)) return std::nullopt;
  // The single key has no stored teacher behind it and stands for number 0, which then becomes the
  // owner of the seas created with it.
  return 0;
}

// keys_ is taken from own_keys_. Members are initialised in the order of their declaration, so
// own_keys_ has to be declared first.
Service::Service(const std::string& teacher_key)
    : own_keys_(std::make_unique<OneTeacherKey>(teacher_key)), keys_(own_keys_.get()) {}

// The caller keeps ownership of keys, which must outlive the service.
Service::Service(TeacherKeys& keys) : keys_(&keys) {}

// Null both for an unknown code and for a room whose game has not started.
const model::Sea* Service::SeaOf(const std::string& code) const {
  const auto it = rooms_.find(code);
  if (it == rooms_.end() || !it->second.sea) return nullptr;
  return &*it->second.sea;
}

Service::Room* Service::Find(const std::string& code) {
  const auto it = rooms_.find(code);
  return it == rooms_.end() ? nullptr : &it->second;
}

// A connection watches one sea at a time, so it leaves the old room's watchers before joining the
// new one's. Watching the same room again is harmless: it is taken out and put back.
void Service::Watch(ConnId conn, Room& room) {
  Conn& c = conns_[conn];
  if (Room* old = Find(c.watching)) old->watchers.erase(conn);
  c.watching = room.code;
  room.watchers.insert(conn);
}

// A refusal carries no event, so returning it leaves the games as they were.
Step Service::Refuse(ConnId conn, const std::string& reason, bool close) const {
  Step s;
  s.answers.push_back({conn, ErrorText(reason)});
  s.close = close;
  return s;
}

nlohmann::json Service::SeaSummary(const Room& room) const {
  const model::Sea* sea = room.sea ? &*room.sea : nullptr;
  // Before the start the year reads 0, and the rules shown are those collected in the lobby, taken
  // as of year 1.
  return json{{"code", room.code},
              {"game", room.game},
              {"companies", room.companies.size()},
              {"locked", room.locked},
              {"year", sea ? sea->year : 0},
              {"started", sea != nullptr},
              {"finished", sea && sea->finished},
              {"rules", RulesJson(sea ? sea->rules : room.lobby_rules, sea ? sea->year : 1)}};
}

std::string Service::Snapshot(const Room& room) const {
  const model::Sea* sea = room.sea ? &*room.sea : nullptr;
  json companies = json::array();
  for (size_t k = 0; k < room.companies.size(); ++k) {
    json c{{"k", k},
           {"name", room.companies[k].name},
           {"closed", sea && !sea->finished && sea->companies[k].decided},
           {"online", !room.companies[k].conns.empty()},
           {"displaced", room.companies[k].displaced},
           {"unsaved", room.companies[k].unsaved}};
    if (sea && sea->finished) {
      // Dereferenced unchecked, so it relies on the test for a finished sea just above.
      c["figures"] = FiguresJson(*model::SeaFinalFigures(*sea, static_cast<int32_t>(k)));
    }
    companies.push_back(std::move(c));
  }
  return Dump(json{
      {"t", "sea"},
      {"sea", SeaSummary(room)},
      {"companies", std::move(companies)},
      {"population", {{"a", PopulationSeries(sea, true)}, {"b", PopulationSeries(sea, false)}}}});
}

// The company's present: waiting in the lobby, the current year with the others' fleets of the
// last one and who has closed it, or the end.
void Service::TellState(const Room& room, int32_t company, ConnId to,
                        std::vector<Outgoing>& out) const {
  if (!room.sea) {
    out.push_back(
        {to, Dump(json{{"t", "lobby"}, {"companies", room.companies.size()}, {"started", false}})});
    return;
  }
  const model::Sea& sea = *room.sea;
  const model::GameStateRecord g = *model::SeaCompanyView(sea, company);
  if (sea.finished) {
    out.push_back(
        {to, Dump(json{{"t", "final"},
                       {"state", StateJson(g)},
                       {"figures", FiguresJson(*model::SeaFinalFigures(sea, company))}})});
    return;
  }
  // The averages describe the year already closed. In year 1 there is none, so last is 0 and both
  // sums stay 0.
  const int last = sea.year - 1;
  double sum_a = 0, sum_b = 0;
  for (const model::SeaCompany& c : sea.companies) {
    if (last >= 1) {
      sum_a += c.figures.ShipsInZoneA[last];
      sum_b += c.figures.ShipsInZoneB[last];
    }
  }
  // The company's own ships are part of the mean: with 10, 20 and 30 ships in zone A, each of the
  // three is told 20.
  const double n = static_cast<double>(sea.company_count);
  out.push_back(
      {to, Dump(json{
               {"t", "year"},
               {"year", sea.year},
               {"state", StateJson(g)},
               {"others",
                {{"companies", sea.company_count}, {"avg_a", sum_a / n}, {"avg_b", sum_b / n}}},
               {"rules", model::RulesInForce(sea.rules, sea.year)},
               {"next", NextRules(sea)}})});
}

// A company the teacher closed a year for: what was counted for it, its last year's move.
void Service::TellClosedFor(const Room& room, int32_t company, int32_t year, ConnId to,
                            std::vector<Outgoing>& out) const {
  // Nothing is checked here: callers must bring a started sea and a year whose figures exist.
  // Pupil passes a past year, and ApplyToRoom the year it has just closed.
  const model::GameStateRecord& g = room.sea->companies[static_cast<size_t>(company)].figures;
  out.push_back({to, Dump(json{{"t", "teacher_closed"},
                               {"year", year},
                               {"a", g.ShipsInZoneA[year]},
                               {"b", g.ShipsInZoneB[year]}})});
}

// Flags the company behind a connection on the consoles watching its sea. The flag stays until a
// later decision of that company is applied. A connection that is gone or has no seat is ignored.
void Service::Unsaved(ConnId conn, std::vector<Outgoing>& notices) {
  const auto it = conns_.find(conn);
  if (it == conns_.end() || it->second.code.empty()) return;
  Room& room = rooms_.at(it->second.code);
  room.companies[static_cast<size_t>(it->second.company)].unsaved = true;
  TellWatchers(room, notices);
}

void Service::TellCompanies(const Room& room, std::vector<Outgoing>& out) const {
  for (size_t k = 0; k < room.companies.size(); ++k) {
    for (ConnId c : room.companies[k].conns) TellState(room, static_cast<int32_t>(k), c, out);
  }
}

std::string Service::SeasList(int64_t teacher) const {
  json list = json::array();
  // order_ keeps the seas in the order of their creation.
  for (const std::string& code : order_) {
    const Room& room = rooms_.at(code);
    if (room.owner == teacher) list.push_back(SeaSummary(room));
  }
  return Dump(json{{"t", "seas"}, {"list", std::move(list)}});
}

void Service::TellSeas(std::vector<Outgoing>& out) const {
  // Each teacher's consoles hear of that teacher's seas alone.
  std::map<int64_t, std::string> texts;
  for (const auto& [id, c] : conns_) {
    if (!c.teacher) continue;
    std::string& text = texts[c.teacher_id];
    // Built once per teacher, however many consoles are open. The text is a JSON object and so not
    // empty, which lets emptiness mean "not built yet".
    if (text.empty()) text = SeasList(c.teacher_id);
    out.push_back({id, text});
  }
}

void Service::TellWatchers(const Room& room, std::vector<Outgoing>& out) const {
  // The snapshot covers every company, so it is not built when nobody is watching.
  if (room.watchers.empty()) return;
  const std::string text = Snapshot(room);
  for (ConnId c : room.watchers) out.push_back({c, text});
}

// True for a signed-in teacher and for a pupil with a seat. A connection that was displaced or
// removed has lost its code and no longer counts.
bool Service::Bound(ConnId conn) const {
  const auto it = conns_.find(conn);
  return it != conns_.end() && (it->second.teacher || !it->second.code.empty());
}

bool Service::IsTeacher(ConnId conn) const {
  const auto it = conns_.find(conn);
  return it != conns_.end() && it->second.teacher;
}

Step Service::Handle(ConnId conn, const std::string& text, Entropy& entropy, bool may_guess,
                     bool console_only) {
  // The size is tested before parsing, so an overlong message costs no JSON work.
  if (text.size() > kMaxMessageBytes) return Refuse(conn, "сообщение слишком длинное", true);
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // line catches.
  const json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return Refuse(conn, "не JSON-объект");
  std::string type;
  if (!GetString(message, "t", type)) return Refuse(conn, "нет типа сообщения");
  // Under console_only a connection is there just to sign in as a teacher; any other message ends
  // it.
  if (console_only && type != "teacher") return Refuse(conn, "слишком много соединений", true);
  // The brake covers what can be guessed, a sea's code and a teacher's key. Rejoining stays open,
  // so a class behind one address can come back after a break; its token has 32 digits.
  if (!may_guess && (type == "join" || type == "teacher")) {
    return Refuse(conn, "слишком много попыток, подождите", type == "teacher");
  }
  if (type == "join" || type == "rejoin" || type == "decide") {
    return Pupil(conn, type, message, entropy);
  }
  return Teacher(conn, type, message, entropy);
}

Step Service::Pupil(ConnId conn, const std::string& type, const json& message, Entropy& entropy) {
  // Creates the entry on a connection's first message, so later code may count on it.
  Conn& me = conns_[conn];
  if (me.teacher) return Refuse(conn, "это соединение учителя");
  if (me.displaced) return Refuse(conn, "Вход с другого устройства", true);
  if (type == "join" || type == "rejoin") {
    if (!me.code.empty()) return Refuse(conn, "компания уже выбрана");
  }
  if (type == "join") {
    std::string code, raw;
    if (!GetString(message, "code", code) || !ValidCode(code)) {
      return Refuse(conn, "код моря - четыре латинские буквы");
    }
    if (!GetString(message, "name", raw) || NameOf(raw).empty()) {
      return Refuse(conn, "имя: от 1 до 200 знаков");
    }
    const std::string name = NameOf(raw);
    // Every code that cannot be joined answers alike, so that no answer tells a code exists.
    Room* room = Find(code);
    if (room == nullptr || room->sea || room->locked ||
        room->companies.size() >= static_cast<size_t>(model::kMaxSeaCompanies)) {
      Step s = Refuse(conn, "нет такого моря");
      // missed and guessed report how an attempt at a code or key ended; other refusals, such as a
      // bad name, leave both unset.
      s.missed = true;
      return s;
    }
    const std::string token = entropy.Token();
    if (!ValidToken(token)) return Refuse(conn, "нет случайных чисел");
    Event e;
    e.kind = Event::Kind::Join;
    e.code = code;
    // The new company takes the next free index. ApplyToRoom demands the same number, so if
    // another join is applied in between, this event no longer fits.
    e.company = static_cast<int32_t>(room->companies.size());
    e.name = name;
    // The event carries only the hash; the token itself goes out in the answer and is not put into
    // the room.
    e.token_hash = Sha256Hex(token);
    if (tokens_.count(e.token_hash) != 0) return Refuse(conn, "повторите");
    json sea = SeaSummary(*room);
    // The event is not applied yet, so the newcomer is added to the count by hand.
    sea["companies"] = room->companies.size() + 1;
    Step s;
    s.guessed = true;
    s.answers.push_back(
        {conn,
         Dump(json{{"t", "joined"}, {"token", token}, {"company", e.company}, {"sea", sea}})});
    s.events.push_back(std::move(e));
    return s;
  }
  if (type == "rejoin") {
    std::string token;
    if (!GetString(message, "token", token) || !ValidToken(token)) {
      return Refuse(conn, "unknown token");
    }
    // The map is keyed by hash, so the token sent is hashed before the search.
    const auto it = tokens_.find(Sha256Hex(token));
    if (it == tokens_.end()) return Refuse(conn, "unknown token");
    Room& room = rooms_.at(it->second.first);
    const int32_t company = it->second.second;
    // Seats the connection at once: who is online is live state, with nothing to store or replay.
    me.code = room.code;
    me.company = company;
    Step s;
    // One seat per company: the older connection is told and closed, and no longer acts for it.
    Company& seat = room.companies[static_cast<size_t>(company)];
    for (ConnId old : seat.conns) {
      s.answers.push_back({old, Dump(json{{"t", "displaced"}})});
      s.displaced.push_back(old);
      Conn& o = conns_[old];
      // Without a code the old connection can't decide for the company, and its Disconnect leaves
      // the new one's seat alone. The displaced mark makes its next message end in a refusal that
      // closes it.
      o.code.clear();
      o.company = -1;
      o.displaced = true;
      ++seat.displaced;
    }
    seat.conns.clear();
    // "joined" goes before the state, so the page learns its company before that company's figures
    // arrive.
    s.answers.push_back(
        {conn,
         Dump(json{
             {"t", "joined"}, {"token", token}, {"company", company}, {"sea", SeaSummary(room)}})});
    room.companies[static_cast<size_t>(company)].conns.insert(conn);
    TellState(room, company, conn, s.answers);
    TellWatchers(room, s.answers);
    return s;
  }

  // decide
  if (me.code.empty()) return Refuse(conn, "сначала войдите в море");
  // at() relies on a seated connection naming an existing room; nothing here takes rooms out of
  // rooms_.
  Room& room = rooms_.at(me.code);
  int64_t year = 0, a = 0, b = 0, bought = 0, sold = 0;
  if (!GetInt(message, "year", 1, model::LastYear, year)) return Refuse(conn, "неверный год");
  if (!GetInt(message, "a", 0, kMaxShips, a) || !GetInt(message, "b", 0, kMaxShips, b) ||
      !GetInt(message, "bought", 0, kMaxShips, bought) ||
      !GetInt(message, "sold", 0, kMaxShips, sold)) {
    return Refuse(conn, "неверные числа решения");
  }
  // Unlike Refuse, this answer names the year, so that the page can match it to the decision it
  // sent.
  auto refused = [&](const std::string& reason) {
    Step s;
    s.answers.push_back({conn, Dump(json{{"t", "refused"}, {"year", year}, {"reason", reason}})});
    return s;
  };
  if (!room.sea) return refused("игра ещё не началась");
  model::Sea& sea = *room.sea;
  if (sea.finished) return refused("Игра окончена.");
  if (year != sea.year) {
    Step s = refused("этот год уже не текущий");
    // A late decision: the sea is in year 4 and the message is for year 3. If the company's last
    // accepted year is 2, the teacher closed year 3 for it, so it also gets the move that was
    // counted.
    if (year < sea.year && room.companies[static_cast<size_t>(me.company)].last_decided != year) {
      TellClosedFor(room, me.company, static_cast<int32_t>(year), conn, s.answers);
    }
    return s;
  }
  model::SeaDecision d;
  d.ships_a = static_cast<int32_t>(a);
  d.ships_b = static_cast<int32_t>(b);
  d.bought = static_cast<int32_t>(bought);
  d.sold = static_cast<int32_t>(sold);
  // Tried on the company alone, so that a refusal leaves the sea untouched.
  model::Sea probe;
  probe.year = sea.year;
  probe.rules = sea.rules;
  // The company stands at index 0 in the probe, whatever its number in the sea; hence the 0 in the
  // call.
  probe.companies.push_back(sea.companies[static_cast<size_t>(me.company)]);
  const model::SeaAnswer answer = model::DecideSeaYear(probe, 0, d);
  if (!answer.accepted()) return refused(answer.reason);

  Step s;
  Event e;
  e.kind = Event::Kind::Decide;
  e.code = room.code;
  e.company = me.company;
  e.year = static_cast<int32_t>(year);
  e.decision = d;
  s.events.push_back(e);
  s.answers.push_back({conn, Dump(json{{"t", "accepted"}, {"year", year}})});
  int32_t decided = 0;
  for (size_t k = 0; k < sea.companies.size(); ++k) {
    // This company's decision is still only an event, so it is counted by its index. With three of
    // four already decided and the fourth now deciding, the count reaches 4.
    if (sea.companies[k].decided || static_cast<int32_t>(k) == me.company) ++decided;
  }
  if (decided == sea.company_count) {
    // The close has to follow the decision in the list: applied first, it would end the year with
    // this company counted as late.
    Event close;
    close.kind = Event::Kind::Close;
    close.code = room.code;
    close.year = static_cast<int32_t>(year);
    s.events.push_back(close);
  }
  return s;
}

Step Service::Teacher(ConnId conn, const std::string& type, const json& message, Entropy& entropy) {
  Conn& me = conns_[conn];
  if (type == "teacher") {
    std::string key;
    if (!me.code.empty() || me.teacher || !GetString(message, "key", key) || key.empty() ||
        key.size() > kMaxKeyBytes) {
      Step s = Refuse(conn, "неверный ключ учителя", true);
      // A second sign-in on a console already signed in is refused and closed, but not counted as
      // a wrong guess.
      s.missed = !me.teacher;
      return s;
    }
    const std::string hash = Sha256Hex(key);
    const std::optional<int64_t> id = keys_->Find(hash);
    if (!id) {
      Step s = Refuse(conn, "неверный ключ учителя", true);
      s.missed = true;
      return s;
    }
    me.teacher = true;
    me.teacher_id = *id;
    // Only the hash is kept, for looking the key up again at each later command.
    me.key_hash = hash;
    Step s;
    s.guessed = true;
    s.answers.push_back({conn, Dump(json{{"t", "teacher"}, {"ok", true}})});
    return s;
  }
  static const std::set<std::string> kTeacherTypes = {"create",    "seas",  "watch",  "start",
                                                      "close_now", "cards", "remove", "lock",
                                                      "rule", "debrief"};
  if (kTeacherTypes.count(type) == 0) return Refuse(conn, "неизвестный тип сообщения");
  if (!me.teacher) return Refuse(conn, "нужен ключ учителя", true);
  // Looked up again for every command, so a key withdrawn meanwhile stops working on open consoles
  // too. An empty result is unequal to any id and is refused as well.
  if (keys_->Find(me.key_hash) != me.teacher_id) {
    return Refuse(conn, "ключ учителя больше не действует", true);
  }

  if (type == "seas") {
    Step s;
    s.answers.push_back({conn, SeasList(me.teacher_id)});
    return s;
  }
  if (type == "create") {
    int64_t game = 0;
    if (!GetInt(message, "game", 0, platform::kMaxGameNumber, game)) {
      return Refuse(conn, "номер игры: от 1 до 99999 или 0");
    }
    if (rooms_.size() >= kMaxSeas) return Refuse(conn, "слишком много морей");
    Event e;
    e.kind = Event::Kind::Create;
    e.owner = me.teacher_id;
    // 0 asks for a number derived from the time of day.
    e.game =
        game != 0 ? static_cast<uint32_t>(game) : platform::GameNumberOfTime(entropy.Hundredths());
    // Codes stay unique among every sea kept, so that a finished sea's cards stay reachable.
    for (int attempt = 0; attempt < 1000 && e.code.empty(); ++attempt) {
      std::string code(4, 'A');
      for (char& c : code) c = static_cast<char>('A' + entropy.Below(26));
      if (rooms_.count(code) == 0) e.code = code;
    }
    // The code is still empty when 1000 draws in a row hit codes already in use.
    if (e.code.empty()) return Refuse(conn, "не удалось выбрать код");
    Step s;
    s.events.push_back(e);
    return s;
  }

  std::string code;
  if (!GetString(message, "code", code) || !ValidCode(code)) return Refuse(conn, "неверный код");
  Room* room = Find(code);
  if (room == nullptr) return Refuse(conn, "нет такого моря");
  // Everything below works on one sea, so this single test keeps teachers out of each other's
  // seas.
  if (room->owner != me.teacher_id) return Refuse(conn, "это море другого учителя");
  Step s;
  if (type == "watch") {
    Watch(conn, *room);
    s.answers.push_back({conn, Snapshot(*room)});
  } else if (type == "start") {
    if (room->sea) return Refuse(conn, "игра уже началась");
    if (room->companies.empty()) return Refuse(conn, "в море нет ни одной компании");
    Event e;
    e.kind = Event::Kind::Start;
    e.code = code;
    // Records how many companies the start was meant for, so that it fails if one joins or leaves
    // before it is applied.
    e.companies = static_cast<int32_t>(room->companies.size());
    s.events.push_back(e);
  } else if (type == "close_now") {
    if (!room->sea) return Refuse(conn, "игра ещё не началась");
    if (room->sea->finished) return Refuse(conn, "Игра окончена.");
    Event e;
    e.kind = Event::Kind::Close;
    e.code = code;
    // The year ties the close to the year the teacher saw. If the last decision has closed that
    // year meanwhile, the event no longer fits and the next year stays open.
    e.year = room->sea->year;
    s.events.push_back(e);
  } else if (type == "remove") {
    int64_t k = 0;
    if (room->sea) return Refuse(conn, "игра уже началась");
    // In a room without companies the upper bound is -1, so no number passes.
    if (!GetInt(message, "k", 0, static_cast<int64_t>(room->companies.size()) - 1, k)) {
      return Refuse(conn, "нет такой компании");
    }
    Event e;
    e.kind = Event::Kind::Remove;
    e.code = code;
    e.company = static_cast<int32_t>(k);
    s.events.push_back(e);
  } else if (type == "lock") {
    const auto it = message.find("locked");
    if (it == message.end() || !it->is_boolean()) return Refuse(conn, "нет признака набора");
    if (room->sea) return Refuse(conn, "игра уже началась");
    Event e;
    e.kind = Event::Kind::Lock;
    e.code = code;
    e.locked = it->get<bool>();
    s.events.push_back(e);
  } else if (type == "rule") {
    Event e;
    e.kind = Event::Kind::Rule;
    e.code = code;
    const std::string bad = ParseRule(message, e.rule);
    if (!bad.empty()) return Refuse(conn, bad);
    // Tried on a copy, so that a refusal leaves the sea untouched.
    if (room->sea) {
      model::Sea probe = *room->sea;
      const model::SeaAnswer answer = model::SetSeaRule(probe, e.rule);
      if (!answer.accepted()) return Refuse(conn, answer.reason);
      // Stamps the rule with the year it was tested in; ApplyToRoom turns it down if the sea has
      // moved on.
      e.year = room->sea->year;
    } else {
      const std::string why = model::RuleRefusal(e.rule, 1);
      if (!why.empty()) return Refuse(conn, why);
    }
    s.events.push_back(e);
  } else if (type == "debrief") {
    if (!room->sea || !room->sea->finished) return Refuse(conn, "игра ещё не окончена");
    std::vector<std::string> names;
    for (const Company& c : room->companies) names.push_back(c.name);
    s.answers.push_back({conn, Dump(json{{"t", "debrief"},
                                         {"code", code},
                                         {"html", app::SeaDebriefHtml(*room->sea, names)}})});
  } else {  // cards
    // Cards reads the sea without a check and keeps its result, so it may run only on a finished
    // game.
    if (!room->sea || !room->sea->finished) return Refuse(conn, "игра ещё не окончена");
    s.answers.push_back({conn, Cards(*room, entropy)});
  }
  return s;
}

// Carries out one event and returns false when it does not fit the present state. Events are
// checked again here because stored ones come without passing through Handle. origin is the
// connection that caused the event, or kNoConn in a replay; without notices the messages are
// collected and dropped.
bool Service::Apply(const Event& e, ConnId origin, std::vector<Outgoing>* notices) {
  std::vector<Outgoing> scratch;
  std::vector<Outgoing>& out = notices != nullptr ? *notices : scratch;
  if (e.kind == Event::Kind::Create) {
    if (!ValidCode(e.code) || rooms_.count(e.code) != 0 || e.owner < 0 || e.game < 1 ||
        e.game > platform::kMaxGameNumber) {
      return false;
    }
    Room& room = rooms_[e.code];
    room.code = e.code;
    room.game = e.game;
    room.owner = e.owner;
    order_.push_back(e.code);
    if (origin != kNoConn) {
      // Whoever creates a sea starts watching it at once, leaving the one watched before.
      Watch(origin, room);
      out.push_back({origin, Dump(json{{"t", "created"}, {"sea", SeaSummary(room)}})});
      out.push_back({origin, Snapshot(room)});
    }
    TellSeas(out);
    return true;
  }
  Room* room = Find(e.code);
  if (room == nullptr) return false;
  const bool applied = ApplyToRoom(*room, e, origin, out);
  // The lists show companies, years and ends; a decision changes none of them.
  if (applied && e.kind != Event::Kind::Decide) TellSeas(out);
  return applied;
}

bool Service::ApplyToRoom(Room& room_ref, const Event& e, ConnId origin,
                          std::vector<Outgoing>& out) {
  Room* room = &room_ref;
  switch (e.kind) {
    case Event::Kind::Join: {
      // Joins must come in order: with two companies seated only index 2 fits, so a gap or a
      // repeated event is turned down.
      if (room->sea || e.company != static_cast<int32_t>(room->companies.size()) ||
          e.company >= model::kMaxSeaCompanies || tokens_.count(e.token_hash) != 0) {
        return false;
      }
      room->companies.push_back(Company{e.name, e.token_hash, {}});
      tokens_[e.token_hash] = {e.code, e.company};
      if (origin != kNoConn) {
        Conn& c = conns_[origin];
        c.code = e.code;
        c.company = e.company;
        // Seats the pupil before the notices are made, so the newcomer is among those told.
        room->companies[static_cast<size_t>(e.company)].conns.insert(origin);
      }
      TellCompanies(*room, out);
      TellWatchers(*room, out);
      return true;
    }
    case Event::Kind::Start: {
      if (room->sea || e.companies != static_cast<int32_t>(room->companies.size())) return false;
      std::optional<model::Sea> sea = model::NewSea(room->game, e.companies);
      if (!sea) return false;
      room->sea = std::move(sea);
      for (const model::ZoneRule& rule : room->lobby_rules.rules) {
        if (!model::SetSeaRule(*room->sea, rule).accepted()) return false;
      }
      TellCompanies(*room, out);
      TellWatchers(*room, out);
      // A teacher who started the game without watching the sea gets one snapshot; a watcher has
      // already received it above.
      if (origin != kNoConn && room->watchers.count(origin) == 0) {
        out.push_back({origin, Snapshot(*room)});
      }
      return true;
    }
    case Event::Kind::Decide: {
      // A decision for a year that has since closed is refused, not booked on the current one.
      if (!room->sea || room->sea->year != e.year) return false;
      if (!model::DecideSeaYear(*room->sea, e.company, e.decision).accepted()) return false;
      room->companies[static_cast<size_t>(e.company)].unsaved = false;
      room->companies[static_cast<size_t>(e.company)].last_decided = e.year;
      // The pupils' pages are not told at once. The code goes into a set, so several decisions
      // before the next TakeProgressDue lead to one progress message.
      progress_due_.insert(room->code);
      TellWatchers(*room, out);
      return true;
    }
    case Event::Kind::Close: {
      if (!room->sea || room->sea->year != e.year || room->sea->finished) return false;
      // Gathered before the year is closed, while the flags still speak of e.year.
      std::vector<int32_t> late;
      for (size_t k = 0; k < room->sea->companies.size(); ++k) {
        if (!room->sea->companies[k].decided) late.push_back(static_cast<int32_t>(k));
      }
      if (!model::CloseSeaYear(*room->sea)) return false;
      progress_due_.erase(room->code);  // the new year's figures say more
      // Sent ahead of TellCompanies, so a page learns what was counted for the old year before the
      // new one replaces it.
      for (int32_t k : late) {
        for (ConnId c : room->companies[static_cast<size_t>(k)].conns) {
          TellClosedFor(*room, k, e.year, c, out);
        }
      }
      TellCompanies(*room, out);
      TellWatchers(*room, out);
      return true;
    }
    case Event::Kind::Remove: {
      if (room->sea || e.company < 0 || e.company >= static_cast<int32_t>(room->companies.size())) {
        return false;
      }
      Company& gone = room->companies[static_cast<size_t>(e.company)];
      for (ConnId c : gone.conns) {
        out.push_back({c, Dump(json{{"t", "removed"}})});
        // Clears the seat, so that the connection may join again and its Disconnect touches no
        // company.
        conns_[c].code.clear();
        conns_[c].company = -1;
      }
      // Must come before the erase below, after which gone no longer refers to this company.
      tokens_.erase(gone.token_hash);
      room->companies.erase(room->companies.begin() + e.company);
      // Later companies move down by one: when 1 of 0, 1, 2 leaves, company 2 becomes 1. Tokens
      // and connections hold the index, so both are renumbered; otherwise a pupil would act for a
      // neighbour or for nobody.
      for (size_t k = static_cast<size_t>(e.company); k < room->companies.size(); ++k) {
        tokens_[room->companies[k].token_hash].second = static_cast<int32_t>(k);
        for (ConnId c : room->companies[k].conns) conns_[c].company = static_cast<int32_t>(k);
      }
      // Closes the room to new joins, so the removed pupil can't come straight back; the teacher
      // may unlock it again.
      room->locked = true;
      TellCompanies(*room, out);
      TellWatchers(*room, out);
      return true;
    }
    case Event::Kind::Lock: {
      if (room->sea) return false;
      room->locked = e.locked;
      TellWatchers(*room, out);
      return true;
    }
    case Event::Kind::Rule: {
      if (!room->sea) {
        // Year 0 marks a rule made before the start. It is kept in the lobby's list and set on the
        // sea when the game begins.
        if (e.year != 0 || !model::RuleRefusal(e.rule, 1).empty()) return false;
        room->lobby_rules.rules.push_back(e.rule);
      } else {
        if (room->sea->year != e.year) return false;
        if (!model::SetSeaRule(*room->sea, e.rule).accepted()) return false;
        // The pages hear of the rules alone: their year goes on as it was.
        const std::string rules = Dump(json{{"t", "rules"},
                                            {"year", room->sea->year},
                                            {"rules", model::RulesInForce(room->sea->rules,
                                                                          room->sea->year)},
                                            {"next", NextRules(*room->sea)}});
        for (const Company& c : room->companies) {
          for (ConnId id : c.conns) out.push_back({id, rules});
        }
      }
      TellWatchers(*room, out);
      return true;
    }
    // Apply deals with Create before any room is looked up, so here it counts as not applied.
    case Event::Kind::Create:
      break;
  }
  return false;
}

// Hands the codes over and empties the set, so each is reported once; the caller passes them on to
// Progress.
std::vector<std::string> Service::TakeProgressDue() {
  std::vector<std::string> due(progress_due_.begin(), progress_due_.end());
  progress_due_.clear();
  return due;
}

void Service::Progress(const std::string& code, std::vector<Outgoing>& out) const {
  const auto it = rooms_.find(code);
  // The sea may have ended since its code was noted, so a code that no longer fits is passed over
  // in silence.
  if (it == rooms_.end() || !it->second.sea || it->second.sea->finished) return;
  const model::Sea& sea = *it->second.sea;
  int32_t decided = 0;
  for (const model::SeaCompany& c : sea.companies) decided += c.decided ? 1 : 0;
  if (decided == 0) return;  // a year just begun: its figures have said so
  const std::string progress = Dump(
      json{{"t", "progress"}, {"year", sea.year}, {"closed", decided}, {"of", sea.company_count}});
  for (const Company& c : it->second.companies) {
    for (ConnId id : c.conns) out.push_back({id, progress});
  }
}

void Service::Disconnect(ConnId conn) {
  const auto it = conns_.find(conn);
  if (it == conns_.end()) return;
  // Both links are undone before the entry goes; a number left in watchers or conns would be sent
  // messages after its connection has ended.
  if (Room* watched = Find(it->second.watching)) watched->watchers.erase(conn);
  if (!it->second.code.empty()) {
    Room& room = rooms_.at(it->second.code);
    room.companies[static_cast<size_t>(it->second.company)].conns.erase(conn);
  }
  conns_.erase(it);
}

namespace {

// Lends GameState to the card code and gives it back, with the generator's state.
class LentGame {
 public:
  LentGame() : saved_(model::GameState) {}
  ~LentGame() { model::GameState = saved_; }
  // A copy would put the saved record back a second time, at the end of its own life.
  LentGame(const LentGame&) = delete;
  LentGame& operator=(const LentGame&) = delete;

 private:
  model::GameStateRecord saved_;
  platform::KeptRandState draws_;
};

}  // namespace

std::string Service::Cards(Room& room, Entropy& entropy) const {
  // Built at the first request and then repeated. The game is over, so the figures stay put, and
  // the date in the file names remains that of the first request.
  if (!room.cards.empty()) return room.cards;
  const model::Sea& sea = *room.sea;
  // Has to stand before the first use of the card code: the loop overwrites the global GameState,
  // and leaving the function in any way restores it.
  const LentGame keep;
  const model::SteadyOutcome steady = model::BestSteadyPolicy(sea.game);
  const std::string base = model::CardBaseName(sea.game, entropy.Today());
  json cards = json::array();
  std::vector<classtable::Card> table;
  for (size_t k = 0; k < room.companies.size(); ++k) {
    model::GameState = *model::SeaCompanyView(sea, static_cast<int32_t>(k));
    // Files count from 1 while k counts from 0: the first company's name ends in "-1.csv".
    const std::string file = base + "-" + std::to_string(k + 1) + ".csv";
    const std::string csv = model::ResultCardCsv(sea.game, steady, room.companies[k].name, true);
    classtable::Card card;
    // An empty result means the card was read. One that can't be read is left out of the class
    // table, yet its file still goes to the teacher.
    if (classtable::ReadCard(csv, card).empty()) {
      card.file = file;
      table.push_back(card);
    }
    cards.push_back({{"k", k}, {"name", room.companies[k].name}, {"file", file}, {"csv", csv}});
  }
  // The class page the class table makes of the same cards: the table and the chart.
  classtable::SortForTable(table);
  room.cards =
      Dump(json{{"t", "cards"},
                {"code", room.code},
                {"cards", std::move(cards)},
                {"class_page", classtable::ClassPageHtml(
                                   table, {"Игра в общем море: ромб — лучшая постоянная политика, "
                                           "если бы её держало всё море; столько было бы у каждой "
                                           "компании."})}});
  return room.cards;
}

std::string MarkedSeaPage(const std::string& page) {
  const size_t head = page.find("<head>");
  // A page without a plain <head> tag gets the mark at its very beginning.
  if (head == std::string::npos) return kSeaPageMark + page;
  std::string marked = page;
  // 6 is the length of "<head>", so the mark lands right behind the tag, ahead of whatever else
  // the head holds.
  marked.insert(head + 6, kSeaPageMark);
  return marked;
}

}  // namespace seaserver
