// The class server's rules without sockets: hostile messages are refused with nothing to store,
// a token acts only for its own company, the stored events rebuild the same seas, and the
// teacher's actions need the key.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "model/kept_game.h"
#include "platform/random.h"
#include "sea_service.h"
#include "server/fixed_entropy.h"
#include "sha256.h"

namespace {

using nlohmann::json;
using seaserver::Event;
using seaserver::Service;
using seaserver::Step;

// The teacher messages below spell this text out by hand, and two refused keys are built as near
// misses of it, so change all of them together.
constexpr const char* kKey = "teacher-key-of-the-test";

// The date the cards are checked against.
seaserver::FixedEntropy TestEntropy() {
  // Both values show up in the expectations: 123456 is the time a created sea draws its game
  // number from, and the date ends up in the card file name as 2026-12-26.
  return seaserver::FixedEntropy(123456, {2026, 12, 26});
}

// A service with its own store: the events of every step, applied as the server applies them.
struct Room {
  Room() : service(kKey) {}
  explicit Room(seaserver::TeacherKeys& keys) : service(keys) {}

  Service service;
  seaserver::FixedEntropy entropy = TestEntropy();
  // Events stay in the order they were applied, which is the order a new service has to replay
  // them in.
  std::vector<Event> stored;

  // Runs one message through both halves of the service: Handle returns answers and events, then
  // Apply carries out each event and may add answers of its own. Only the answers addressed to
  // conn come back, so what other connections receive is dropped here. step_out gets the step as
  // Handle returned it, without the answers that Apply added.
  std::vector<json> Send(seaserver::ConnId conn, const std::string& text,
                         Step* step_out = nullptr) {
    Step step = service.Handle(conn, text, entropy);
    std::vector<seaserver::Outgoing> out = step.answers;
    for (const Event& e : step.events) {
      // Apply appends to the copy in out, behind the answers Handle gave, so First searches them
      // in that order.
      EXPECT_TRUE(service.Apply(e, conn, &out));
      stored.push_back(e);
    }
    std::vector<json> mine;
    for (const auto& o : out) {
      if (o.to == conn) mine.push_back(json::parse(o.text));
    }
    if (step_out != nullptr) *step_out = step;
    return mine;
  }
  // A wanted type that never arrives is a non-fatal failure: the test goes on with a null json,
  // and the message text in the report tells which request it was.
  json First(seaserver::ConnId conn, const std::string& text, const char* type) {
    for (const json& m : Send(conn, text)) {
      if (m["t"] == type) return m;
    }
    ADD_FAILURE() << "no " << type << " for " << text;
    return json();
  }
};

// The 1000 letters cover input longer than one 64-byte block: 15 full blocks and 40 bytes over,
// which share the last block with the padding. Only the first 16 hex digits of that hash are
// compared.
TEST(SeaServerTest, Sha256OfKnownTexts) {
  EXPECT_EQ(seaserver::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(seaserver::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(seaserver::Sha256Hex(std::string(1000, 'a')).substr(0, 16), "41edece42d63e8d9");
}

TEST(SeaServerTest, WholeSeaPlaysAndRebuildsFromItsEvents) {
  Room r;
  r.First(1, R"({"t":"teacher","key":"teacher-key-of-the-test"})", "teacher");
  const json created = r.First(1, R"({"t":"create","game":0})", "created");
  const std::string code = created["sea"]["code"];
  EXPECT_EQ(created["sea"]["game"], platform::GameNumberOfTime(123456));
  const json a = r.First(2, json{{"t", "join"}, {"code", code}, {"name", "Аня"}}.dump(), "joined");
  const json b = r.First(3, json{{"t", "join"}, {"code", code}, {"name", "Боря"}}.dump(), "joined");
  EXPECT_EQ(a["company"], 0);
  EXPECT_EQ(b["company"], 1);
  // The token is never stored, only its hash.
  for (const Event& e : r.stored) {
    EXPECT_EQ(e.token_hash.find(a["token"].get<std::string>()), std::string::npos);
  }
  r.First(1, json{{"t", "start"}, {"code", code}}.dump(), "sea");
  for (int year = 1; year <= 15; ++year) {
    const json d{{"t", "decide"}, {"year", year}, {"a", year % 3},
                 {"b", 1},        {"bought", 0},  {"sold", 0}};
    r.First(2, d.dump(), "accepted");
    if (year % 2 == 0) {
      r.First(3, d.dump(), "accepted");
    } else {
      r.First(1, json{{"t", "close_now"}, {"code", code}}.dump(), "sea");
    }
  }
  const model::Sea* sea = r.service.SeaOf(code);
  ASSERT_NE(sea, nullptr);
  ASSERT_TRUE(sea->finished);

  // The same events into a new service: the same sea to the bit, and both tokens still work.
  Service again(kKey);
  for (const Event& e : r.stored) ASSERT_TRUE(again.Apply(e, seaserver::kNoConn, nullptr));
  const model::Sea* rebuilt = again.SeaOf(code);
  ASSERT_NE(rebuilt, nullptr);
  for (int32_t k = 0; k < 2; ++k) {
    const auto x = model::SeaCompanyView(*sea, k), y = model::SeaCompanyView(*rebuilt, k);
    ASSERT_TRUE(x && y);
    // Every field to the bit (reals as hex floats), the record's padding left out.
    EXPECT_EQ(model::EncodeKeptFigures(model::KeptGame{1, *x, 0}),
              model::EncodeKeptFigures(model::KeptGame{1, *y, 0}))
        << k;
  }
  seaserver::FixedEntropy entropy = TestEntropy();
  const Step rejoin = again.Handle(9, json{{"t", "rejoin"}, {"token", b["token"]}}.dump(), entropy);
  ASSERT_GE(rejoin.answers.size(), 2u);
  EXPECT_EQ(json::parse(rejoin.answers[0].text)["company"], 1);
  EXPECT_EQ(json::parse(rejoin.answers[1].text)["t"], "final");

  // The debrief names the companies as the cards do.
  const json debrief = r.First(1, json{{"t", "debrief"}, {"code", code}}.dump(), "debrief");
  EXPECT_NE(debrief["html"].get<std::string>().find("Боря"), std::string::npos);
  const json cards = r.First(1, json{{"t", "cards"}, {"code", code}}.dump(), "cards");
  ASSERT_EQ(cards["cards"].size(), 2u);
  EXPECT_EQ(cards["cards"][1]["name"], "Боря");
  // The steady policy is the whole sea's there, and its line says so (the figures the game's).
  const std::string csv = cards["cards"][0]["csv"];
  EXPECT_NE(csv.find("Лучшая постоянная политика, если бы её держало всё море: у каждой компании"),
            std::string::npos);
  EXPECT_NE(cards["class_page"].get<std::string>().find("если бы её держало всё море"),
            std::string::npos);
  // The class page of the same cards, its table and its chart, every name escaped.
  const std::string page = cards["class_page"].get<std::string>();
  EXPECT_NE(page.find("Боря"), std::string::npos);
  EXPECT_NE(page.find("<svg"), std::string::npos);
  // The pupil's card names the pupil, as the page's own card does.
  EXPECT_NE(cards["cards"][1]["csv"].get<std::string>().find("\"Имя\",\"Боря\""), std::string::npos);
  EXPECT_EQ(cards["cards"][0]["file"],
            "fishery-" + std::to_string(sea->game) + "-2026-12-26-1.csv");
  // The cards borrowed the global game and gave it back.
  EXPECT_EQ(model::GameState.Year, 0);
}

// A school's teachers: keys by their hashes, a teacher removed at once.
class KeysByHash : public seaserver::TeacherKeys {
 public:
  std::map<std::string, int64_t> ids;
  std::optional<int64_t> Find(const std::string& key_hash) override {
    const auto it = ids.find(key_hash);
    if (it == ids.end()) return std::nullopt;
    return it->second;
  }
};

TEST(SeaServerTest, ASeaIsItsOwnTeachersAlone) {
  KeysByHash keys;
  keys.ids = {{seaserver::Sha256Hex("key-of-teacher-a"), 1},
              {seaserver::Sha256Hex("key-of-teacher-b"), 2}};
  Room r(keys);
  r.First(1, R"({"t":"teacher","key":"key-of-teacher-a"})", "teacher");
  r.First(2, R"({"t":"teacher","key":"key-of-teacher-b"})", "teacher");
  const std::string code = r.First(1, R"({"t":"create","game":7})", "created")["sea"]["code"];
  r.First(3, json{{"t", "join"}, {"code", code}, {"name", "Аня"}}.dump(), "joined");
  EXPECT_EQ(r.First(1, R"({"t":"seas"})", "seas")["list"].size(), 1u);
  EXPECT_EQ(r.First(2, R"({"t":"seas"})", "seas")["list"].size(), 0u);
  const size_t stored = r.stored.size();
  for (const char* type : {"watch", "start", "close_now", "cards", "rule", "debrief"}) {
    const json refused = r.First(2,
                                 json{{"t", type}, {"code", code}, {"zone", "A"}, {"from", 2},
                                      {"kind", "closed"}}
                                     .dump(),
                                 "error");
    EXPECT_EQ(refused["reason"], "это море другого учителя") << type;
  }
  EXPECT_EQ(r.stored.size(), stored);
  EXPECT_EQ(r.service.SeaOf(code), nullptr);  // not started
  // B's own sea is B's; A's list still holds A's alone.
  const std::string theirs = r.First(2, R"({"t":"create","game":8})", "created")["sea"]["code"];
  const json mine = r.First(1, R"({"t":"seas"})", "seas")["list"];
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["code"], code);
  EXPECT_EQ(r.First(1, json{{"t", "watch"}, {"code", theirs}}.dump(), "error")["reason"],
            "это море другого учителя");
  // A teacher removed can do nothing more, not even on a console already open.
  keys.ids.erase(seaserver::Sha256Hex("key-of-teacher-a"));
  Step step;
  const std::vector<json> gone = r.Send(1, json{{"t", "start"}, {"code", code}}.dump(), &step);
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0]["reason"], "ключ учителя больше не действует");
  EXPECT_TRUE(step.close);
  EXPECT_EQ(r.First(4, R"({"t":"teacher","key":"key-of-teacher-a"})", "error")["reason"],
            "неверный ключ учителя");
  // Rebuilt from its events, every sea keeps its owner.
  Service again(keys);
  for (const Event& e : r.stored) ASSERT_TRUE(again.Apply(e, seaserver::kNoConn, nullptr));
  seaserver::FixedEntropy entropy = TestEntropy();
  again.Handle(5, R"({"t":"teacher","key":"key-of-teacher-b"})", entropy);
  const Step list = again.Handle(5, R"({"t":"seas"})", entropy);
  ASSERT_EQ(list.answers.size(), 1u);
  const json seas = json::parse(list.answers[0].text)["list"];
  ASSERT_EQ(seas.size(), 1u);
  EXPECT_EQ(seas[0]["code"], theirs);
}

// The sea is started first, so each refusal comes from a rule and not from an idle service.
// Connection 1 is the teacher, 2 plays company A, 3 plays company B, and 5 has neither joined nor
// given a key.
TEST(SeaServerTest, HostileMessagesStoreNothing) {
  Room r;
  r.First(1, R"({"t":"teacher","key":"teacher-key-of-the-test"})", "teacher");
  const std::string code = r.First(1, R"({"t":"create","game":417})", "created")["sea"]["code"];
  const json a = r.First(2, json{{"t", "join"}, {"code", code}, {"name", "A"}}.dump(), "joined");
  r.First(3, json{{"t", "join"}, {"code", code}, {"name", "B"}}.dump(), "joined");
  r.First(1, json{{"t", "start"}, {"code", code}}.dump(), "sea");
  // Codes are drawn by the service, so a fixed wrong code could turn out to be the real one; the
  // second choice rules that out.
  const std::string unknown = code == "ZZZZ" ? "YYYY" : "ZZZZ";
  // The connection decides what a message may do, so the same kind of request appears under
  // several of them. Closing is expected for the oversized text, a wrong key, teacher actions from
  // others, and a player presenting the key; other mistakes leave the connection open. The near
  // misses are deliberate: a key with one letter changed, a key one character longer, game 100000,
  // and 18446744073709551615, which is 2^64-1 and would turn into -1 if narrowed to a signed
  // 64-bit number.
  const struct {
    seaserver::ConnId conn;
    std::string text;
    bool closes;
  } cases[] = {
      {5, "", false},
      {5, "{", false},
      {5, "[1,2]", false},
      {5, R"({"t":["join"]})", false},
      {5, std::string(5000, ' '), true},
      {5, R"({"t":"join","code":")" + unknown + R"(","name":"x"})", false},
      {5, R"({"t":"join","code":")" + code + R"(","name":"late"})", false},  // started
      {5, R"({"t":"decide","year":1,"a":0,"b":0,"bought":0,"sold":0})", false},
      {5, R"({"t":"start","code":")" + code + R"("})", true},
      {5, R"({"t":"teacher","key":"teacher-key-of-the-tesT"})", true},
      {5, R"({"t":"teacher","key":"teacher-key-of-the-test-"})", true},
      {5, R"({"t":"rejoin","token":"ffffffffffffffffffffffffffffffff"})", false},
      {2, R"({"t":"decide","year":2,"a":0,"b":0,"bought":0,"sold":0})", false},
      {2, R"({"t":"decide","year":1,"a":999,"b":0,"bought":0,"sold":0})", false},
      {2, R"({"t":"decide","year":1,"a":0,"b":0,"bought":100,"sold":0})", false},
      {2, R"({"t":"decide","year":1,"a":-1,"b":0,"bought":0,"sold":0})", false},
      {2, R"({"t":"decide","year":1,"a":0.5,"b":0,"bought":0,"sold":0})", false},
      {2, R"({"t":"decide","year":1,"a":18446744073709551615,"b":0,"bought":0,"sold":0})", false},
      {2, R"({"t":"decide","year":1,"b":0,"bought":0,"sold":0})", false},
      {2, R"({"t":"join","code":")" + code + R"(","name":"again"})", false},
      {2, R"({"t":"teacher","key":"teacher-key-of-the-test"})", true},
      {2, R"({"t":"close_now","code":")" + code + R"("})", true},
      {1, R"({"t":"create","game":100000})", false},
      {1, R"({"t":"create","game":-1})", false},
      {1, R"({"t":"start","code":")" + code + R"("})", false},
      {1, R"({"t":"watch","code":"abcd"})", false},
      {1, R"({"t":"cards","code":")" + code + R"("})", false},
      {1, R"({"t":"decide","year":1,"a":0,"b":0,"bought":0,"sold":0})", false},
  };
  // Taken after the set-up, whose own events are legitimate; the cases may add none to it.
  const size_t stored = r.stored.size();
  for (const auto& c : cases) {
    Step step;
    const std::vector<json> answers = r.Send(c.conn, c.text, &step);
    EXPECT_TRUE(step.events.empty()) << c.text;
    // Exactly one answer is allowed, and the assertion guards the indexing below.
    ASSERT_EQ(answers.size(), 1u) << c.text;
    EXPECT_TRUE(answers[0]["t"] == "error" || answers[0]["t"] == "refused") << c.text;
    EXPECT_FALSE(answers[0]["reason"].get<std::string>().empty()) << c.text;
    // Room only reports the wish to close and keeps the connection usable, so connection 5 can
    // serve many cases in a row.
    EXPECT_EQ(step.close, c.closes) << c.text;
  }
  EXPECT_EQ(r.stored.size(), stored);
  // A's token acts for A, whatever the message names.
  const json d =
      r.First(7, json{{"t", "rejoin"}, {"token", a["token"]}, {"company", 1}}.dump(), "joined");
  // The message asks for company 1, which is B's, and the answer still says 0.
  EXPECT_EQ(d["company"], 0);
}

// Codes that cannot be joined all answer alike and count as misses; a right one, or the key,
// as a guess that hit. An address refused for its misses is refused before anything is looked
// up, its right code too.
TEST(SeaServerTest, GuessesLookAlike) {
  Room r;
  Step step;
  r.Send(1, R"({"t":"teacher","key":"wrong-key-of-the-test"})", &step);
  EXPECT_TRUE(step.missed && step.close);
  r.Send(1, R"({"t":"teacher","key":"teacher-key-of-the-test"})", &step);
  EXPECT_TRUE(step.guessed && !step.missed);
  const std::string open = r.First(1, R"({"t":"create","game":417})", "created")["sea"]["code"];
  const std::string started = r.First(1, R"({"t":"create","game":418})", "created")["sea"]["code"];
  const std::string full = r.First(1, R"({"t":"create","game":419})", "created")["sea"]["code"];
  r.First(2, json{{"t", "join"}, {"code", started}, {"name", "A"}}.dump(), "joined");
  r.First(1, json{{"t", "start"}, {"code", started}}.dump(), "sea");
  for (int k = 0; k < 60; ++k) {
    r.First(static_cast<seaserver::ConnId>(100 + k),
            json{{"t", "join"}, {"code", full}, {"name", "bot"}}.dump(), "joined");
  }
  const std::string unknown = "QQQQ" == open ? "PPPP" : "QQQQ";
  const struct {
    std::string code;
    bool may_guess;
    const char* reason;  // "" for a join
    bool missed;
  } cases[] = {
      {unknown, true, "нет такого моря", true},
      {started, true, "нет такого моря", true},
      {full, true, "нет такого моря", true},
      {open, false, "слишком много попыток, подождите", false},
      {open, true, "", false},
  };
  for (const auto& c : cases) {
    const std::string text = json{{"t", "join"}, {"code", c.code}, {"name", "x"}}.dump();
    Step s = r.service.Handle(9, text, r.entropy, c.may_guess);
    ASSERT_EQ(s.answers.size(), 1u) << c.code;
    const json answer = json::parse(s.answers[0].text);
    if (*c.reason != '\0') {
      EXPECT_EQ(answer["reason"], c.reason) << c.code;
    } else {
      EXPECT_EQ(answer["t"], "joined") << c.code;
    }
    EXPECT_EQ(s.missed, c.missed) << c.code;
    EXPECT_EQ(s.guessed, *c.reason == '\0') << c.code;
  }
  Step key =
      r.service.Handle(9, R"({"t":"teacher","key":"teacher-key-of-the-test"})", r.entropy, false);
  EXPECT_FALSE(key.guessed);
  EXPECT_FALSE(r.service.IsTeacher(9));
}

// A company sits at one connection: a rejoin with its token elsewhere tells the older one, which
// then acts for nobody, and the console counts it. Names lose their invisible marks.
TEST(SeaServerTest, OneSeatPerCompany) {
  Room r;
  r.First(1, R"({"t":"teacher","key":"teacher-key-of-the-test"})", "teacher");
  const std::string code = r.First(1, R"({"t":"create","game":417})", "created")["sea"]["code"];
  EXPECT_FALSE(r.service.Bound(2));
  const json a = r.First(
      2, json{{"t", "join"}, {"code", code}, {"name", "\u202E\u200BАня\u2066"}}.dump(), "joined");
  EXPECT_TRUE(r.service.Bound(2));
  r.First(1, json{{"t", "start"}, {"code", code}}.dump(), "sea");
  Step step;
  const std::vector<json> answers =
      r.Send(3, json{{"t", "rejoin"}, {"token", a["token"]}}.dump(), &step);
  EXPECT_EQ(step.displaced, std::vector<seaserver::ConnId>{2});
  bool told = false;
  for (const auto& o : step.answers) told |= o.to == 2 && json::parse(o.text)["t"] == "displaced";
  EXPECT_TRUE(told);
  EXPECT_FALSE(r.service.Bound(2));
  r.Send(2, R"({"t":"decide","year":1,"a":0,"b":0,"bought":0,"sold":0})", &step);
  EXPECT_TRUE(step.events.empty());
  EXPECT_TRUE(step.close);
  r.Send(3, R"({"t":"decide","year":1,"a":0,"b":0,"bought":0,"sold":0})", &step);
  EXPECT_EQ(step.events.size(), 2u) << "its decision, and the year's close";
  const json sea = r.First(1, json{{"t", "watch"}, {"code", code}}.dump(), "sea");
  EXPECT_EQ(sea["companies"][0]["name"], "Аня");
  EXPECT_EQ(sea["companies"][0]["displaced"], 1);
}

}  // namespace

// The mark goes directly behind the opening head tag, before anything else in the head; a page
// without that tag gets it at the very front.
TEST(SeaServerTest, ThePageServedIsMarkedAsTheSeas) {
  EXPECT_EQ(
      seaserver::MarkedSeaPage("<!doctype html><html><head><title>t</title>"),
      std::string("<!doctype html><html><head>") + seaserver::kSeaPageMark + "<title>t</title>");
  EXPECT_EQ(seaserver::MarkedSeaPage("<p>notice</p>"),
            std::string(seaserver::kSeaPageMark) + "<p>notice</p>");
}
