#include "sea_service.h"

#include <nlohmann/json.hpp>

#include "class_table.h"
#include "html_report.h"
#include "model/assessment.h"
#include "model/card_format.h"
#include "model/game_state.h"
#include "model/result_card.h"
#include "model/steady_policy.h"
#include "platform/random.h"
#include "sha256.h"

namespace seaserver {

using nlohmann::json;

namespace {

constexpr int64_t kMaxShips = 1000000;  // far above what any money buys; bounds the trade loops

std::string Dump(const json& j) {
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ErrorText(const std::string& reason) {
  return Dump(json{{"t", "error"}, {"reason", reason}});
}

bool ValidCode(const std::string& code) {
  if (code.size() != 4) return false;
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

bool ValidToken(const std::string& token) {
  if (token.size() != 32) return false;
  for (char c : token) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Code points of UTF-8 text the parser has already checked; no control characters, some letter.
bool ValidName(const std::string& name) {
  size_t chars = 0;
  bool visible = false;
  for (unsigned char c : name) {
    if ((c & 0xC0) != 0x80) ++chars;
    if (c < 0x20 || c == 0x7F) return false;
    if (c != ' ') visible = true;
  }
  return visible && chars <= kMaxNameChars;
}

bool Equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

bool GetString(const json& j, const char* key, std::string& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool GetInt(const json& j, const char* key, int64_t lo, int64_t hi, int64_t& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return false;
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
  model::GameStateRecord start;
  model::InitGameRecord(start);
  list.push_back(a ? start.PopulationA[1] : start.PopulationB[1]);
  if (sea == nullptr) return list;
  const model::SeaZone& zone = a ? sea->zone_a : sea->zone_b;
  const int last = sea->finished ? model::LastYear + 1 : sea->year;
  for (int y = 2; y <= last; ++y) list.push_back(zone.start_population[y]);
  return list;
}

}  // namespace

OneTeacherKey::OneTeacherKey(const std::string& key)
    : hash_(key.empty() ? std::string() : Sha256Hex(key)) {}

std::optional<int64_t> OneTeacherKey::Find(const std::string& key_hash) {
  if (hash_.empty() || !Equal(key_hash, hash_)) return std::nullopt;
  return 0;
}

Service::Service(const std::string& teacher_key)
    : own_keys_(std::make_unique<OneTeacherKey>(teacher_key)), keys_(own_keys_.get()) {}

Service::Service(TeacherKeys& keys) : keys_(&keys) {}

const model::Sea* Service::SeaOf(const std::string& code) const {
  const auto it = rooms_.find(code);
  if (it == rooms_.end() || !it->second.sea) return nullptr;
  return &*it->second.sea;
}

Service::Room* Service::Find(const std::string& code) {
  const auto it = rooms_.find(code);
  return it == rooms_.end() ? nullptr : &it->second;
}

void Service::Watch(ConnId conn, Room& room) {
  Conn& c = conns_[conn];
  if (Room* old = Find(c.watching)) old->watchers.erase(conn);
  c.watching = room.code;
  room.watchers.insert(conn);
}

Step Service::Refuse(ConnId conn, const std::string& reason, bool close) const {
  Step s;
  s.answers.push_back({conn, ErrorText(reason)});
  s.close = close;
  return s;
}

nlohmann::json Service::SeaSummary(const Room& room) const {
  const model::Sea* sea = room.sea ? &*room.sea : nullptr;
  return json{{"code", room.code},
              {"game", room.game},
              {"companies", room.companies.size()},
              {"year", sea ? sea->year : 0},
              {"started", sea != nullptr},
              {"finished", sea && sea->finished}};
}

std::string Service::Snapshot(const Room& room) const {
  const model::Sea* sea = room.sea ? &*room.sea : nullptr;
  json companies = json::array();
  for (size_t k = 0; k < room.companies.size(); ++k) {
    json c{{"k", k},
           {"name", room.companies[k].name},
           {"closed", sea && !sea->finished && sea->companies[k].decided},
           {"online", !room.companies[k].conns.empty()}};
    if (sea && sea->finished) {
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
  const int last = sea.year - 1;
  double sum_a = 0, sum_b = 0;
  for (const model::SeaCompany& c : sea.companies) {
    if (last >= 1) {
      sum_a += c.figures.ShipsInZoneA[last];
      sum_b += c.figures.ShipsInZoneB[last];
    }
  }
  const double n = static_cast<double>(sea.company_count);
  out.push_back(
      {to, Dump(json{
               {"t", "year"},
               {"year", sea.year},
               {"state", StateJson(g)},
               {"others",
                {{"companies", sea.company_count}, {"avg_a", sum_a / n}, {"avg_b", sum_b / n}}}})});
}

void Service::TellCompanies(const Room& room, std::vector<Outgoing>& out) const {
  for (size_t k = 0; k < room.companies.size(); ++k) {
    for (ConnId c : room.companies[k].conns) TellState(room, static_cast<int32_t>(k), c, out);
  }
}

void Service::TellWatchers(const Room& room, std::vector<Outgoing>& out) const {
  if (room.watchers.empty()) return;
  const std::string text = Snapshot(room);
  for (ConnId c : room.watchers) out.push_back({c, text});
}

Step Service::Handle(ConnId conn, const std::string& text, Entropy& entropy) {
  if (text.size() > kMaxMessageBytes) return Refuse(conn, "сообщение слишком длинное", true);
  const json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return Refuse(conn, "не JSON-объект");
  std::string type;
  if (!GetString(message, "t", type)) return Refuse(conn, "нет типа сообщения");
  if (type == "join" || type == "rejoin" || type == "decide") {
    return Pupil(conn, type, message, entropy);
  }
  return Teacher(conn, type, message, entropy);
}

Step Service::Pupil(ConnId conn, const std::string& type, const json& message, Entropy& entropy) {
  Conn& me = conns_[conn];
  if (me.teacher) return Refuse(conn, "это соединение учителя");
  if (type == "join" || type == "rejoin") {
    if (!me.code.empty()) return Refuse(conn, "компания уже выбрана");
  }
  if (type == "join") {
    std::string code, name;
    if (!GetString(message, "code", code) || !ValidCode(code)) {
      return Refuse(conn, "код моря - четыре латинские буквы");
    }
    if (!GetString(message, "name", name) || !ValidName(name)) {
      return Refuse(conn, "имя: от 1 до 200 знаков");
    }
    Room* room = Find(code);
    if (room == nullptr) return Refuse(conn, "нет такого моря");
    if (room->sea) return Refuse(conn, "игра уже началась");
    if (room->companies.size() >= static_cast<size_t>(model::kMaxSeaCompanies)) {
      return Refuse(conn, "в море уже 60 компаний");
    }
    const std::string token = entropy.Token();
    if (!ValidToken(token)) return Refuse(conn, "нет случайных чисел");
    Event e;
    e.kind = Event::Kind::Join;
    e.code = code;
    e.company = static_cast<int32_t>(room->companies.size());
    e.name = name;
    e.token_hash = Sha256Hex(token);
    if (tokens_.count(e.token_hash) != 0) return Refuse(conn, "повторите");
    json sea = SeaSummary(*room);
    sea["companies"] = room->companies.size() + 1;
    Step s;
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
    const auto it = tokens_.find(Sha256Hex(token));
    if (it == tokens_.end()) return Refuse(conn, "unknown token");
    Room& room = rooms_.at(it->second.first);
    const int32_t company = it->second.second;
    me.code = room.code;
    me.company = company;
    Step s;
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
  Room& room = rooms_.at(me.code);
  int64_t year = 0, a = 0, b = 0, bought = 0, sold = 0;
  if (!GetInt(message, "year", 1, model::LastYear, year)) return Refuse(conn, "неверный год");
  if (!GetInt(message, "a", 0, kMaxShips, a) || !GetInt(message, "b", 0, kMaxShips, b) ||
      !GetInt(message, "bought", 0, kMaxShips, bought) ||
      !GetInt(message, "sold", 0, kMaxShips, sold)) {
    return Refuse(conn, "неверные числа решения");
  }
  auto refused = [&](const std::string& reason) {
    Step s;
    s.answers.push_back({conn, Dump(json{{"t", "refused"}, {"year", year}, {"reason", reason}})});
    return s;
  };
  if (!room.sea) return refused("игра ещё не началась");
  model::Sea& sea = *room.sea;
  if (sea.finished) return refused("Игра окончена.");
  if (year != sea.year) return refused("этот год уже не текущий");
  model::SeaDecision d;
  d.ships_a = static_cast<int32_t>(a);
  d.ships_b = static_cast<int32_t>(b);
  d.bought = static_cast<int32_t>(bought);
  d.sold = static_cast<int32_t>(sold);
  // Tried on the company alone, so that a refusal leaves the sea untouched.
  model::Sea probe;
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
    if (sea.companies[k].decided || static_cast<int32_t>(k) == me.company) ++decided;
  }
  if (decided == sea.company_count) {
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
      return Refuse(conn, "неверный ключ учителя", true);
    }
    const std::string hash = Sha256Hex(key);
    const std::optional<int64_t> id = keys_->Find(hash);
    if (!id) return Refuse(conn, "неверный ключ учителя", true);
    me.teacher = true;
    me.teacher_id = *id;
    me.key_hash = hash;
    Step s;
    s.answers.push_back({conn, Dump(json{{"t", "teacher"}, {"ok", true}})});
    return s;
  }
  static const std::set<std::string> kTeacherTypes = {"create", "seas",      "watch",
                                                      "start",  "close_now", "cards"};
  if (kTeacherTypes.count(type) == 0) return Refuse(conn, "неизвестный тип сообщения");
  if (!me.teacher) return Refuse(conn, "нужен ключ учителя", true);
  if (keys_->Find(me.key_hash) != me.teacher_id) {
    return Refuse(conn, "ключ учителя больше не действует", true);
  }

  if (type == "seas") {
    json list = json::array();
    for (const std::string& code : order_) {
      const Room& room = rooms_.at(code);
      if (room.owner == me.teacher_id) list.push_back(SeaSummary(room));
    }
    Step s;
    s.answers.push_back({conn, Dump(json{{"t", "seas"}, {"list", std::move(list)}})});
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
    e.game =
        game != 0 ? static_cast<uint32_t>(game) : platform::GameNumberOfTime(entropy.Hundredths());
    // Codes stay unique among every sea kept, so that a finished sea's cards stay reachable.
    for (int attempt = 0; attempt < 1000 && e.code.empty(); ++attempt) {
      std::string code(4, 'A');
      for (char& c : code) c = static_cast<char>('A' + entropy.Below(26));
      if (rooms_.count(code) == 0) e.code = code;
    }
    if (e.code.empty()) return Refuse(conn, "не удалось выбрать код");
    Step s;
    s.events.push_back(e);
    return s;
  }

  std::string code;
  if (!GetString(message, "code", code) || !ValidCode(code)) return Refuse(conn, "неверный код");
  Room* room = Find(code);
  if (room == nullptr) return Refuse(conn, "нет такого моря");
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
    e.companies = static_cast<int32_t>(room->companies.size());
    s.events.push_back(e);
  } else if (type == "close_now") {
    if (!room->sea) return Refuse(conn, "игра ещё не началась");
    if (room->sea->finished) return Refuse(conn, "Игра окончена.");
    Event e;
    e.kind = Event::Kind::Close;
    e.code = code;
    e.year = room->sea->year;
    s.events.push_back(e);
  } else {  // cards
    if (!room->sea || !room->sea->finished) return Refuse(conn, "игра ещё не окончена");
    s.answers.push_back({conn, Cards(*room, entropy)});
  }
  return s;
}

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
      Watch(origin, room);
      out.push_back({origin, Dump(json{{"t", "created"}, {"sea", SeaSummary(room)}})});
      out.push_back({origin, Snapshot(room)});
    }
    return true;
  }
  Room* room = Find(e.code);
  if (room == nullptr) return false;
  switch (e.kind) {
    case Event::Kind::Join: {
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
      TellCompanies(*room, out);
      TellWatchers(*room, out);
      if (origin != kNoConn && room->watchers.count(origin) == 0) {
        out.push_back({origin, Snapshot(*room)});
      }
      return true;
    }
    case Event::Kind::Decide: {
      if (!room->sea || room->sea->year != e.year) return false;
      if (!model::DecideSeaYear(*room->sea, e.company, e.decision).accepted()) return false;
      const model::Sea& sea = *room->sea;
      int32_t decided = 0;
      for (const model::SeaCompany& c : sea.companies) decided += c.decided ? 1 : 0;
      const std::string progress = Dump(json{
          {"t", "progress"}, {"year", sea.year}, {"closed", decided}, {"of", sea.company_count}});
      for (const Company& c : room->companies) {
        for (ConnId id : c.conns) out.push_back({id, progress});
      }
      TellWatchers(*room, out);
      return true;
    }
    case Event::Kind::Close: {
      if (!room->sea || room->sea->year != e.year || room->sea->finished) return false;
      if (!model::CloseSeaYear(*room->sea)) return false;
      TellCompanies(*room, out);
      TellWatchers(*room, out);
      return true;
    }
    case Event::Kind::Create:
      break;
  }
  return false;
}

void Service::Disconnect(ConnId conn) {
  const auto it = conns_.find(conn);
  if (it == conns_.end()) return;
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
  LentGame(const LentGame&) = delete;
  LentGame& operator=(const LentGame&) = delete;

 private:
  model::GameStateRecord saved_;
  platform::KeptRandState draws_;
};

}  // namespace

std::string Service::Cards(Room& room, Entropy& entropy) const {
  if (!room.cards.empty()) return room.cards;
  const model::Sea& sea = *room.sea;
  const LentGame keep;
  const model::SteadyOutcome steady = model::BestSteadyPolicy(sea.game);
  const std::string base = model::CardBaseName(sea.game, entropy.Today());
  json cards = json::array();
  std::vector<classtable::Card> table;
  for (size_t k = 0; k < room.companies.size(); ++k) {
    model::GameState = *model::SeaCompanyView(sea, static_cast<int32_t>(k));
    const std::string file = base + "-" + std::to_string(k + 1) + ".csv";
    const std::string csv = model::ResultCardCsv(sea.game, steady, room.companies[k].name);
    classtable::Card card;
    if (classtable::ReadCard(csv, card).empty()) {
      card.file = file;
      table.push_back(card);
    }
    cards.push_back({{"k", k}, {"name", room.companies[k].name}, {"file", file}, {"csv", csv}});
  }
  // The class page the class table makes of the same cards: the table and the chart.
  classtable::SortForTable(table);
  room.cards = Dump(json{{"t", "cards"},
                         {"code", room.code},
                         {"cards", std::move(cards)},
                         {"class_page", classtable::ClassPageHtml(table, {})}});
  return room.cards;
}

std::string MarkedSeaPage(const std::string& page) {
  const size_t head = page.find("<head>");
  if (head == std::string::npos) return kSeaPageMark + page;
  std::string marked = page;
  marked.insert(head + 6, kSeaPageMark);
  return marked;
}

}  // namespace seaserver
