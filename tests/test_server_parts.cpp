// The class server's rooms apart from its sockets: its settings, its listen address and its
// HTTP routes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "address_limits.h"
#include "addresses.h"
#include "http_routes.h"
#include "server/fixed_entropy.h"
#include "settings.h"
#include "store.h"
#include "support.h"

namespace {

using nlohmann::json;

// The rules and the database as the server runs them: each message's events stored, then
// applied; and the seas as a restart rebuilds them from the database.
struct Stored {
  std::string path;
  seaserver::Store store;
  seaserver::Service service{"teacher-key-of-the-test"};
  seaserver::FixedEntropy entropy{123456, {2026, 12, 26}};

  explicit Stored(const std::string& p) : path(p) {
    std::string why;
    EXPECT_TRUE(store.Open(path, why)) << why;
  }
  std::vector<json> Send(seaserver::ConnId conn, const json& message) {
    seaserver::Step step = service.Handle(conn, message.dump(), entropy);
    std::string why;
    EXPECT_TRUE(store.Save(step.events, why)) << why;
    std::vector<seaserver::Outgoing> out = step.answers;
    for (const auto& e : step.events) EXPECT_TRUE(service.Apply(e, conn, &out));
    std::vector<json> mine;
    for (const auto& o : out) {
      if (o.to == conn) mine.push_back(json::parse(o.text));
    }
    return mine;
  }
  json First(seaserver::ConnId conn, const json& message, const char* type) {
    for (const json& m : Send(conn, message)) {
      if (m["t"] == type) return m;
    }
    ADD_FAILURE() << "no " << type << " for " << message.dump();
    return json();
  }
  // The same sea as a restarted server has it.
  json Restarted(const std::string& code) {
    seaserver::Store again;
    std::string why;
    EXPECT_TRUE(again.Open(path, why)) << why;
    std::vector<seaserver::Event> events;
    EXPECT_TRUE(again.Load(events, why)) << why;
    seaserver::Service fresh("teacher-key-of-the-test");
    for (const auto& e : events) EXPECT_TRUE(fresh.Apply(e, seaserver::kNoConn, nullptr));
    fresh.Handle(1, R"({"t":"teacher","key":"teacher-key-of-the-test"})", entropy);
    return Offline(json::parse(
        fresh.Handle(1, json{{"t", "watch"}, {"code", code}}.dump(), entropy).answers.at(0).text));
  }
  // A console's view with nobody connected, as after a restart.
  static json Offline(json sea) {
    for (json& c : sea["companies"]) c["online"] = false;
    return sea;
  }
};

// The teacher takes a company out of the lobby: it is told, the later ones move up, the lobby
// locks against everyone until it is opened again; a restart finds the same lobby.
TEST(ServerPartsTest, TheLobbyRemovesAndLocks) {
  Stored s(testsupport::MakeScratchDir("sea-lobby") + "/sea.db");
  s.First(1, {{"t", "teacher"}, {"key", "teacher-key-of-the-test"}}, "teacher");
  const std::string code = s.First(1, {{"t", "create"}, {"game", 417}}, "created")["sea"]["code"];
  std::vector<std::string> tokens;
  for (int k = 0; k < 3; ++k) {
    tokens.push_back(s.First(static_cast<seaserver::ConnId>(10 + k),
                             {{"t", "join"}, {"code", code}, {"name", "бот " + std::to_string(k)}},
                             "joined")["token"]);
  }
  bool told = false;
  seaserver::Step step =
      s.service.Handle(1, json{{"t", "remove"}, {"code", code}, {"k", 1}}.dump(), s.entropy);
  std::string why;
  ASSERT_TRUE(s.store.Save(step.events, why)) << why;
  std::vector<seaserver::Outgoing> out;
  for (const auto& e : step.events) ASSERT_TRUE(s.service.Apply(e, 1, &out));
  for (const auto& o : out) told |= o.to == 11 && json::parse(o.text)["t"] == "removed";
  EXPECT_TRUE(told);
  const auto names = [](const json& sea) {
    std::vector<std::string> n;
    for (const json& c : sea["companies"]) n.push_back(c["name"]);
    return n;
  };
  const json lobby = s.First(1, {{"t", "watch"}, {"code", code}}, "sea");
  EXPECT_EQ(names(lobby), (std::vector<std::string>{"бот 0", "бот 2"}));
  EXPECT_EQ(lobby["sea"]["locked"], true);
  EXPECT_EQ(s.Restarted(code), Stored::Offline(lobby));
  const struct {
    json message;
    const char* answer;
  } cases[] = {
      {{{"t", "rejoin"}, {"token", tokens[1]}}, "error"},  // the removed company's token is gone
      {{{"t", "join"}, {"code", code}, {"name", "снова"}}, "error"},  // locked
      {{{"t", "rejoin"}, {"token", tokens[2]}}, "joined"},            // moved up, still itself
  };
  for (const auto& c : cases) {
    const std::vector<json> answers = s.Send(20, c.message);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers[0]["t"], c.answer) << c.message.dump();
    if (c.message["t"] == "join") {
      EXPECT_EQ(answers[0]["reason"], "нет такого моря");
    }
    if (c.message["t"] == "rejoin" && c.answer == std::string("joined")) {
      EXPECT_EQ(answers[0]["company"], 1);
    }
  }
  s.First(1, {{"t", "lock"}, {"code", code}, {"locked", false}}, "sea");
  EXPECT_EQ(s.First(21, {{"t", "join"}, {"code", code}, {"name", "снова"}}, "joined")["company"],
            2);
  EXPECT_EQ(s.Restarted(code)["sea"]["locked"], false);
}

// The teacher's rules: refused with the model's reason where they cannot be set, told to every
// page and console when set, a decision outside them refused with its reason, and a restart
// rebuilds them in order, from the lobby's to the last year's.
TEST(ServerPartsTest, RulesOfTheSea) {
  Stored s(testsupport::MakeScratchDir("sea-rules") + "/sea.db");
  s.First(1, {{"t", "teacher"}, {"key", "teacher-key-of-the-test"}}, "teacher");
  const std::string code = s.First(1, {{"t", "create"}, {"game", 417}}, "created")["sea"]["code"];
  const std::string token =
      s.First(10, {{"t", "join"}, {"code", code}, {"name", "Аня"}}, "joined")["token"];
  s.First(11, {{"t", "join"}, {"code", code}, {"name", "Боря"}}, "joined");
  const auto rule = [&](const char* zone, int from, const char* kind, int quota) {
    return json{{"t", "rule"}, {"code", code}, {"zone", zone},
                {"from", from}, {"kind", kind},  {"quota", quota}};
  };
  const auto decide = [](int year, int a, int b) {
    return json{{"t", "decide"}, {"year", year}, {"a", a}, {"b", b}, {"bought", 0}, {"sold", 0}};
  };
  const auto start = json{{"t", "start"}, {"code", code}};
  const auto close = json{{"t", "close_now"}, {"code", code}};
  const struct {
    seaserver::ConnId conn;
    json message;
    const char* answer;
    const char* reason;  // of a refusal
  } steps[] = {
      {1, rule("B", 1, "quota", 1), "sea", ""},  // in the lobby, from the first year
      {1, rule("C", 2, "closed", 0), "error", "зона: A или B"},
      {1, rule("A", 2, "shut", 0), "error", "неверный вид правила"},
      {1, rule("A", 16, "closed", 0), "error", "неверный год"},
      {1, rule("A", 2, "quota", 0), "error",
       "Квота — от 1 до 1000 судов компании; чтобы не пускать суда в зону, закройте её."},
      {1, start, "sea", ""},
      {10, decide(1, 0, 2), "refused", "В зоне Б не больше 1 судна компании"},
      {10, decide(1, 1, 1), "accepted", ""},
      {1, rule("A", 1, "closed", 0), "error",
       "Этот год уже начался: правило можно ввести не раньше 2-го года."},
      {1, rule("A", 2, "closed", 0), "sea", ""},
      {1, close, "sea", ""},
      {10, decide(2, 1, 1), "refused", "Зона А закрыта с 2-го года"},
      {11, decide(2, 0, 1), "accepted", ""},
      {1, rule("B", 3, "open", 0), "sea", ""},
      {1, close, "sea", ""},
      {10, decide(3, 0, 2), "accepted", ""},
  };
  for (const auto& st : steps) {
    const std::vector<json> answers = s.Send(st.conn, st.message);
    bool found = false;
    for (const json& m : answers) {
      if (m["t"] != st.answer) continue;
      found = true;
      if (*st.reason != '\0') {
        EXPECT_EQ(m["reason"], st.reason) << st.message.dump();
      }
    }
    EXPECT_TRUE(found) << st.message.dump() << " -> " << st.answer;
  }
  // The page's year and the console's view carry the rules in force.
  const json view = s.First(1, {{"t", "watch"}, {"code", code}}, "sea");
  EXPECT_EQ(view["sea"]["rules"]["in_force"], json::array({"Зона А закрыта с 2-го года"}));
  EXPECT_EQ(view["sea"]["rules"]["list"].size(), 3u);
  EXPECT_EQ(s.Restarted(code), Stored::Offline(view));
  const json year = s.First(12, {{"t", "rejoin"}, {"token", token}}, "year");
  EXPECT_EQ(year["rules"], json::array({"Зона А закрыта с 2-го года"}));
}

// One stored decision per company and year, whatever a page sends: a sea of 60 companies and
// 15 years, each company deciding every year five times, stays under 2 MB on disk.
TEST(ServerPartsTest, TheDatabaseStaysSmall) {
  const std::string dir = testsupport::MakeScratchDir("sea-size");
  Stored s(dir + "/sea.db");
  s.First(1, {{"t", "teacher"}, {"key", "teacher-key-of-the-test"}}, "teacher");
  const std::string code = s.First(1, {{"t", "create"}, {"game", 417}}, "created")["sea"]["code"];
  const std::string longest(200, 'W');
  for (int k = 0; k < 60; ++k) {
    s.First(static_cast<seaserver::ConnId>(100 + k),
            {{"t", "join"}, {"code", code}, {"name", longest}}, "joined");
  }
  s.First(1, {{"t", "start"}, {"code", code}}, "sea");
  for (int year = 1; year <= 15; ++year) {
    for (int k = 0; k < 60; ++k) {
      for (int again = 5; again >= 1; --again) {
        // The last of each company's decisions closes the year when it is the sea's last.
        const json d = {{"t", "decide"}, {"year", year}, {"a", again % 2},
                        {"b", 0},        {"bought", 0},  {"sold", 0}};
        if (k == 59 && again == 1) break;
        s.Send(static_cast<seaserver::ConnId>(100 + k), d);
      }
    }
    s.Send(159, {{"t", "decide"}, {"year", year}, {"a", 1}, {"b", 0}, {"bought", 0}, {"sold", 0}});
  }
  ASSERT_TRUE(s.service.SeaOf(code) != nullptr && s.service.SeaOf(code)->finished);
  uintmax_t bytes = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) bytes += f.file_size();
  EXPECT_LT(bytes, 2u << 20);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir + "/sea.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*), count(DISTINCT sea || k || '/' || year) FROM decisions",
                     -1, &rows, nullptr);
  ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(rows, 0), 60 * 15);
  EXPECT_EQ(sqlite3_column_int(rows, 1), 60 * 15);
  sqlite3_finalize(rows);
  sqlite3_close(db);
  EXPECT_TRUE(s.Restarted(code) ==
              Stored::Offline(s.First(1, {{"t", "watch"}, {"code", code}}, "sea")))
      << "a restart finds the same sea";
}

// Places: eight an address, two more for its consoles, each given back once.
TEST(ServerPartsTest, PlacesPerAddress) {
  using Place = seaserver::Places::Place;
  seaserver::Places places;
  for (size_t i = 0; i < seaserver::kPlacesPerAddress; ++i) {
    EXPECT_EQ(places.Take("10.0.0.9"), Place::Any);
  }
  EXPECT_EQ(places.Take("10.0.0.9"), Place::ConsoleOnly);
  EXPECT_EQ(places.Take("10.0.0.9"), Place::ConsoleOnly);
  EXPECT_EQ(places.Take("10.0.0.9"), Place::None);
  EXPECT_EQ(places.Take("10.0.0.10"), Place::Any);
  for (int i = 0; i < 3; ++i) places.Give("10.0.0.9");
  EXPECT_EQ(places.Take("10.0.0.9"), Place::Any);
  for (size_t i = 0; i <= seaserver::kPlacesPerAddress + 2; ++i) places.Give("10.0.0.9");
  places.Give("10.0.0.10");
  places.Give("10.0.0.11");  // never held: nothing to give
  EXPECT_EQ(places.Addresses(), 0u);
}

// Wrong guesses: ten in a minute lock the address for a minute, whatever it tries then; the
// server's budget, once spent, refuses every address that has never guessed right.
TEST(ServerPartsTest, GuessesLimited) {
  struct Step {
    double at;
    const char* address;
    char what;  // 'm' a miss, 's' a success, '?' may it try
    bool may;   // for '?'
  };
  const Step steps[] = {
      {0, "a", '?', true},
      {0, "a", 'm', false},
      {1, "a", 'm', false},
      {2, "a", 'm', false},
      {3, "a", 'm', false},
      {4, "a", 'm', false},
      {5, "a", 'm', false},
      {6, "a", 'm', false},
      {7, "a", 'm', false},
      {8, "a", '?', true},
      {8, "a", 'm', false},
      {9, "a", 'm', false},
      {9, "a", '?', false},
      {68, "a", '?', false},
      {70, "a", '?', true},
      {70, "b", '?', true},
      // Misses spread over more than a minute never lock.
      {100, "c", 'm', false},
      {200, "c", 'm', false},
      {300, "c", '?', true},
  };
  seaserver::Attempts attempts(1000);
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.at) + " " + s.address + " " + s.what);
    if (s.what == 'm') attempts.Missed(s.address, s.at);
    if (s.what == 's') attempts.Succeeded(s.address);
    if (s.what == '?') {
      EXPECT_EQ(attempts.MayTry(s.address, s.at), s.may);
    }
  }
  seaserver::Attempts server(3);  // three misses an hour
  server.Succeeded("teacher");
  for (const char* a : {"p1", "p2", "p3"}) {
    EXPECT_TRUE(server.MayTry(a, 0));
    server.Missed(a, 0);
  }
  EXPECT_FALSE(server.MayTry("p4", 1));
  EXPECT_TRUE(server.MayTry("teacher", 1));
  EXPECT_TRUE(server.MayTry("p4", 1300)) << "a third of an hour earns one back";
  EXPECT_EQ(server.Refused(), 1u);
}

using seaserver::Listen;

TEST(ServerPartsTest, ListenAddresses) {
  struct Case {
    const char* text;
    bool ok;
    const char* address;
    unsigned port;
    bool any;
  };
  const Case cases[] = {
      {"0.0.0.0:8417", true, "0.0.0.0", 8417, true},
      {"127.0.0.1:0", true, "127.0.0.1", 0, false},
      {"::1:65535", true, "::1", 65535, false},
      {":::80", true, "::", 80, true},
      {"127.0.0.1:65536", false, "", 0, false},
      {"127.0.0.1:99999999999999999999", false, "", 0, false},
      {"127.0.0.1:", false, "", 0, false},
      {"127.0.0.1:80x", false, "", 0, false},
      {"127.0.0.1:-1", false, "", 0, false},
      {"localhost:80", false, "", 0, false},
      {"8417", false, "", 0, false},
      {"", false, "", 0, false},
  };
  for (const Case& c : cases) {
    Listen l;
    ASSERT_EQ(seaserver::ParseListen(c.text, l), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(l.address, c.address) << c.text;
    EXPECT_EQ(l.port, c.port) << c.text;
    EXPECT_EQ(l.any, c.any) << c.text;
  }
}

TEST(ServerPartsTest, ClientAddressBelievesOnlyTheTrustedProxy) {
  struct Case {
    const char* peer;
    const char* forwarded;
    const char* proxy;
    const char* client;
  };
  const Case cases[] = {
      // No proxy trusted: the header is anyone's forgery.
      {"127.0.0.1", "10.0.0.9", "", "127.0.0.1"},
      {"::ffff:192.168.1.5", "10.0.0.9", "", "192.168.1.5"},
      // Trusted, but this peer is someone else.
      {"127.0.0.1", "10.0.0.9", "127.0.0.2", "127.0.0.1"},
      // The proxy's own entry is the right-most; the pupil's forged ones stand before it.
      {"127.0.0.2", "10.0.0.9", "127.0.0.2", "10.0.0.9"},
      {"127.0.0.2", "6.6.6.6, 10.0.0.9", "127.0.0.2", "10.0.0.9"},
      {"127.0.0.2", "6.6.6.6,10.0.0.9 ", "127.0.0.2", "10.0.0.9"},
      {"::ffff:127.0.0.2", "2001:db8::1", "127.0.0.2", "2001:db8::1"},
      {"127.0.0.2", "::ffff:10.0.0.9", "127.0.0.2", "10.0.0.9"},
      // A proxy naming nobody, or nonsense, counts as itself.
      {"127.0.0.2", "", "127.0.0.2", "127.0.0.2"},
      {"127.0.0.2", "10.0.0.9, unknown", "127.0.0.2", "127.0.0.2"},
      {"127.0.0.2", "10.0.0.9,", "127.0.0.2", "127.0.0.2"},
      {"127.0.0.2", "10.0.0.9:4711", "127.0.0.2", "127.0.0.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seaserver::ClientAddress(c.peer, c.forwarded, c.proxy), c.client)
        << c.peer << " [" << c.forwarded << "] " << c.proxy;
  }
}

TEST(ServerPartsTest, PupilsUrlAsTheConsoleShowsIt) {
  const char* own = "http://192.168.1.10:8417/";
  struct Case {
    const char* host;
    bool via_proxy;
    const char* proto;
    const char* url;
  };
  const Case cases[] = {
      // The teacher's laptop: the console on loopback shows the address the pupils can reach.
      {"127.0.0.1:8417", false, "", own},
      {"localhost:8417", false, "", own},
      {"[::1]:8417", false, "", own},
      {"192.168.1.10:8417", false, "", "http://192.168.1.10:8417/"},
      {"teacher-pc:8417", false, "https", "http://teacher-pc:8417/"},
      // The school's proxy: its scheme and the name the teacher typed, loopback or not.
      {"fishery.school.example", true, "https", "https://fishery.school.example/"},
      {"127.0.0.1:8443", true, "https", "https://127.0.0.1:8443/"},
      {"fishery.school.example", true, "", "http://fishery.school.example/"},
      // A Host that is no plain host name never reaches the page.
      {"", false, "", own},
      {"evil\"><script>x</script>", true, "https", own},
      {"a b", false, "", own},
      {"host:80x", false, "", own},
      {"host:", false, "", own},
      {"[::1", false, "", own},
      {"x]:80", false, "", own},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seaserver::PupilsUrl(c.host, c.via_proxy, c.proto, own), c.url) << c.host;
  }
}

TEST(ServerPartsTest, TheConsoleShowsThePupilsAddressAndItsQrCode) {
  const seaserver::Reply r =
      seaserver::Route({"GET", "/teacher", "https://fishery.school.example/"}, "");
  EXPECT_NE(r.body.find("<div id=\"pupilsUrl\">https://fishery.school.example/</div>"),
            std::string::npos);
  const seaserver::QrMatrix qr = seaserver::EncodeQr("https://fishery.school.example/");
  ASSERT_GT(qr.width, 20);
  const std::string side = std::to_string(qr.width + 8);
  EXPECT_NE(r.body.find("<div id=\"qr\"><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                        side + " " + side + "\""),
            std::string::npos);
  EXPECT_NE(r.body.find("GPL-3.0-or-later"), std::string::npos);
}

// The command line over the settings file it names: what wins, and each fault named with its
// file and line.
TEST(ServerPartsTest, SettingsFromTheCommandLineAndTheFile) {
  const std::string file = ::testing::TempDir() + "server_parts_test.conf";
  struct Case {
    std::vector<std::string> args;
    const char* text;  // the settings file's, nullptr: no file
    const char* why;   // empty: accepted
    const char* listen = "";
    const char* db = "";
    const char* proxy = "";
    const char* words = "";
  };
  const Case cases[] = {
      {{}, nullptr, "", "0.0.0.0:8417", "", "", ""},
      {{"--listen", "127.0.0.1:1", "--db", "x.db", "--max-connections", "1", "--exit-after", "0.5"},
       nullptr,
       "",
       "127.0.0.1:1",
       "x.db",
       "",
       ""},
      {{"--config", "F", "--db", "cli.db"},
       "# the school's\n\nlisten = 127.0.0.1:8417\r\n  db=file.db  \ntrusted-proxy = "
       "::ffff:127.0.0.1\n"
       "page = /srv/a page.html\nteacher-key-file = k\nplaces-per-address = 3\n",
       "",
       "127.0.0.1:8417",
       "cli.db",
       "127.0.0.1",
       ""},
      {{"teacher", "add", "Иванова М. П.", "--db", "t.db"},
       nullptr,
       "",
       "0.0.0.0:8417",
       "t.db",
       "",
       "teacher add Иванова М. П."},
      {{"teacher", "remove", "--", "--db"},
       nullptr,
       "",
       "0.0.0.0:8417",
       "",
       "",
       "teacher remove --db"},
      {{"--config", "F"}, "listen = 127.0.0.1:8417\nbogus = 1\n", "F:2: unknown setting \"bogus\""},
      {{"--config", "F"}, "\n\nlisten = localhost:80\n", "F:3: listen wants ADDR:PORT"},
      {{"--config", "F"}, "listen 127.0.0.1:80\n", "F:1: wants \"key = value\""},
      {{"--config", "F"}, "db =\n", "F:1: db wants a value"},
      {{"--config", "F"}, "trusted-proxy = proxy.school\n", "F:1: trusted-proxy wants"},
      {{"--config", "F"}, "max-connections = 0\n", "F:1: max-connections wants"},
      // Only for the command line: a file neither names another nor stops the server.
      {{"--config", "F"}, "config = other.conf\n", "F:1: unknown setting \"config\""},
      {{"--config", "F"}, "exit-after = 1\n", "F:1: unknown setting \"exit-after\""},
      {{"--config", "F", "--listen", "nowhere"}, "", "listen wants ADDR:PORT"},
      {{"--config", "missing.conf"}, nullptr, "missing.conf: "},
      {{"--listen"}, nullptr, "listen wants a value"},
      {{"--bogus", "1"}, nullptr, "unknown option --bogus"},
      {{"--max-connections", "100001"}, nullptr, "max-connections wants"},
      {{"--places-per-address", "0"}, nullptr, "places-per-address wants"},
      {{"--exit-after", "0"}, nullptr, "exit-after wants"},
      {{"--exit-after", "inf"}, nullptr, "exit-after wants"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      if (a == "F") a = file;
    }
    if (c.text != nullptr) {
      FILE* f = std::fopen(file.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(c.text, f);
      std::fclose(f);
    }
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    seaserver::Options o;
    std::string why;
    const bool ok = seaserver::LoadSettings(args, o, why);
    std::string expected = c.why;
    if (expected.rfind("F:", 0) == 0) expected = file + expected.substr(1);
    if (expected.empty()) {
      EXPECT_TRUE(ok) << joined << why;
      EXPECT_EQ(o.listen, c.listen) << joined;
      EXPECT_EQ(o.db, c.db) << joined;
      EXPECT_EQ(o.trusted_proxy, c.proxy) << joined;
      std::string words;
      for (const std::string& w : o.command) words += (words.empty() ? "" : " ") + w;
      EXPECT_EQ(words, c.words) << joined;
    } else {
      EXPECT_FALSE(ok) << joined;
      EXPECT_EQ(why.rfind(expected, 0), 0u) << joined << "\n  said: " << why;
    }
  }
  seaserver::Options o;
  std::string why;
  ASSERT_TRUE(seaserver::LoadSettings({"--help", "--version"}, o, why));
  EXPECT_TRUE(o.help && o.version);
  std::remove(file.c_str());
}

TEST(ServerPartsTest, PageAndDatabaseWithoutOptions) {
  const std::string dir = ::testing::TempDir();
  const std::string page = dir + "server_parts_page.html";
  FILE* f = std::fopen(page.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("<html>the game</html>", f);
  std::fclose(f);
  const std::string missing = dir + "no-such-page.html";
  EXPECT_EQ(seaserver::PageToServe("", {missing, page}), "<html>the game</html>");
  EXPECT_EQ(seaserver::PageToServe(page, {missing}), "<html>the game</html>");
  // Neither installed nor built: the notice says how to make one.
  for (const std::string& notice :
       {seaserver::PageToServe("", {missing}), seaserver::PageToServe(missing, {page})}) {
    EXPECT_NE(notice.find("scripts/release.sh"), std::string::npos);
  }
  std::remove(page.c_str());

  // A service's state directory (systemd may name several: the first is ours).
  ASSERT_EQ(setenv("STATE_DIRECTORY", "/var/lib/fishery:/var/lib/other", 1), 0);
  EXPECT_EQ(seaserver::DefaultDb(), "/var/lib/fishery/server.db");
  // A dynamic user's: a link to the private directory, which the database is opened in.
  const std::string real = dir + "/private-state", link = dir + "/state-link";
  std::filesystem::create_directories(real);
  std::filesystem::remove(link);
  std::filesystem::create_directory_symlink(real, link);
  ASSERT_EQ(setenv("STATE_DIRECTORY", link.c_str(), 1), 0);
  EXPECT_EQ(seaserver::DefaultDb(), std::filesystem::canonical(real).string() + "/server.db");
  ASSERT_EQ(unsetenv("STATE_DIRECTORY"), 0);
  ASSERT_EQ(setenv("XDG_STATE_HOME", dir.c_str(), 1), 0);
  EXPECT_EQ(seaserver::DefaultDb(), dir + "/fishery/server.db");
}

TEST(ServerPartsTest, Routes) {
  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* type;
  };
  const Case cases[] = {
      {"GET", "/", 200, "text/html; charset=utf-8"},
      {"HEAD", "/", 200, "text/html; charset=utf-8"},
      {"GET", "/sea/hello", 200, "application/json"},
      {"GET", "/teacher", 200, "text/html; charset=utf-8"},
      {"GET", "/teacher/", 404, "text/plain; charset=utf-8"},
      {"GET", "/../etc/passwd", 404, "text/plain; charset=utf-8"},
      {"POST", "/", 405, "text/plain; charset=utf-8"},
      {"DELETE", "/teacher", 405, "text/plain; charset=utf-8"},
  };
  for (const Case& c : cases) {
    const seaserver::Reply r =
        seaserver::Route({c.method, c.path, "http://10.0.0.1:8417/"}, "PAGE");
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(r.content_type, c.type) << c.method << " " << c.path;
  }
  EXPECT_EQ(seaserver::Route({"GET", "/", ""}, "PAGE").body, "PAGE");
  // The console holds the key: it runs only its own script and talks only to its own server.
  bool csp = false;
  for (const auto& [name, value] : seaserver::Route({"GET", "/teacher", ""}, "").headers) {
    if (name == "Content-Security-Policy") {
      csp = value.find("default-src 'none'") != std::string::npos &&
            value.find("connect-src 'self'") != std::string::npos;
    }
  }
  EXPECT_TRUE(csp);
}

}  // namespace
