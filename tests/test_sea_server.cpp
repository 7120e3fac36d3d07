// The class server's rules without sockets: hostile messages are refused with nothing to store,
// a token acts only for its own company, the stored events rebuild the same seas, and the
// teacher's actions need the key.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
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

constexpr const char* kKey = "teacher-key-of-the-test";

// The date the cards are checked against.
seaserver::FixedEntropy TestEntropy() {
  return seaserver::FixedEntropy(123456, {2026, 12, 26});
}

// A service with its own store: the events of every step, applied as the server applies them.
struct Room {
  Service service{kKey};
  seaserver::FixedEntropy entropy = TestEntropy();
  std::vector<Event> stored;

  std::vector<json> Send(seaserver::ConnId conn, const std::string& text,
                         Step* step_out = nullptr) {
    Step step = service.Handle(conn, text, entropy);
    std::vector<seaserver::Outgoing> out = step.answers;
    for (const Event& e : step.events) {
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
  json First(seaserver::ConnId conn, const std::string& text, const char* type) {
    for (const json& m : Send(conn, text)) {
      if (m["t"] == type) return m;
    }
    ADD_FAILURE() << "no " << type << " for " << text;
    return json();
  }
};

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

  const json cards = r.First(1, json{{"t", "cards"}, {"code", code}}.dump(), "cards");
  ASSERT_EQ(cards["cards"].size(), 2u);
  EXPECT_EQ(cards["cards"][1]["name"], "Боря");
  // The class page of the same cards, its table and its chart, every name escaped.
  const std::string page = cards["class_page"].get<std::string>();
  EXPECT_NE(page.find("Боря"), std::string::npos);
  EXPECT_NE(page.find("<svg"), std::string::npos);
  // The pupil's card names the pupil, as the page's own card does.
  EXPECT_NE(cards["cards"][1]["csv"].get<std::string>().find("Имя,\"Боря\""), std::string::npos);
  EXPECT_EQ(cards["cards"][0]["file"],
            "fishery-" + std::to_string(sea->game) + "-2026-12-26-1.csv");
  // The cards borrowed the global game and gave it back.
  EXPECT_EQ(model::GameState.Year, 0);
}

TEST(SeaServerTest, HostileMessagesStoreNothing) {
  Room r;
  r.First(1, R"({"t":"teacher","key":"teacher-key-of-the-test"})", "teacher");
  const std::string code = r.First(1, R"({"t":"create","game":417})", "created")["sea"]["code"];
  const json a = r.First(2, json{{"t", "join"}, {"code", code}, {"name", "A"}}.dump(), "joined");
  r.First(3, json{{"t", "join"}, {"code", code}, {"name", "B"}}.dump(), "joined");
  r.First(1, json{{"t", "start"}, {"code", code}}.dump(), "sea");
  const std::string unknown = code == "ZZZZ" ? "YYYY" : "ZZZZ";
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
  const size_t stored = r.stored.size();
  for (const auto& c : cases) {
    Step step;
    const std::vector<json> answers = r.Send(c.conn, c.text, &step);
    EXPECT_TRUE(step.events.empty()) << c.text;
    ASSERT_EQ(answers.size(), 1u) << c.text;
    EXPECT_TRUE(answers[0]["t"] == "error" || answers[0]["t"] == "refused") << c.text;
    EXPECT_FALSE(answers[0]["reason"].get<std::string>().empty()) << c.text;
    EXPECT_EQ(step.close, c.closes) << c.text;
  }
  EXPECT_EQ(r.stored.size(), stored);
  // A's token acts for A, whatever the message names.
  const json d =
      r.First(7, json{{"t", "rejoin"}, {"token", a["token"]}, {"company", 1}}.dump(), "joined");
  EXPECT_EQ(d["company"], 0);
}

}  // namespace

TEST(SeaServerTest, ThePageServedIsMarkedAsTheSeas) {
  EXPECT_EQ(
      seaserver::MarkedSeaPage("<!doctype html><html><head><title>t</title>"),
      std::string("<!doctype html><html><head>") + seaserver::kSeaPageMark + "<title>t</title>");
  EXPECT_EQ(seaserver::MarkedSeaPage("<p>notice</p>"),
            std::string(seaserver::kSeaPageMark) + "<p>notice</p>");
}
