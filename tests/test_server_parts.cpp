// The class server's rooms apart from its sockets: its settings, its listen address and its
// HTTP routes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "address_limits.h"
#include "addresses.h"
#include "http_routes.h"
#include "settings.h"

namespace {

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
      {0, "a", '?', true},  {0, "a", 'm', false},  {1, "a", 'm', false}, {2, "a", 'm', false},
      {3, "a", 'm', false}, {4, "a", 'm', false},  {5, "a", 'm', false}, {6, "a", 'm', false},
      {7, "a", 'm', false}, {8, "a", '?', true},   {8, "a", 'm', false}, {9, "a", 'm', false},
      {9, "a", '?', false}, {68, "a", '?', false}, {70, "a", '?', true}, {70, "b", '?', true},
      // Misses spread over more than a minute never lock.
      {100, "c", 'm', false}, {200, "c", 'm', false}, {300, "c", '?', true},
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
using seaserver::Options;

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

TEST(ServerPartsTest, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  const Case cases[] = {
      {{}, true},
      {{"--listen", "127.0.0.1:1", "--db", "x.db", "--page", "p.html"}, true},
      {{"--max-connections", "1", "--exit-after", "0.5"}, true},
      {{"--listen"}, false},
      {{"--bogus", "1"}, false},
      {{"--max-connections", "0"}, false},
      {{"--max-connections", "100001"}, false},
      {{"--max-connections", "12x"}, false},
      {{"--exit-after", "0"}, false},
      {{"--exit-after", "nan"}, false},
  };
  for (const Case& c : cases) {
    Options o;
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(seaserver::ParseOptions(c.args, o), c.ok) << joined;
  }
  Options o;
  ASSERT_TRUE(seaserver::ParseOptions({"--listen", "127.0.0.1:1", "--db", "x.db"}, o));
  EXPECT_EQ(o.listen, "127.0.0.1:1");
  EXPECT_EQ(o.db, "x.db");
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
    const seaserver::Reply r = seaserver::Route(c.method, c.path, "PAGE");
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(r.content_type, c.type) << c.method << " " << c.path;
  }
  EXPECT_EQ(seaserver::Route("GET", "/", "PAGE").body, "PAGE");
  // The console holds the key: it runs only its own script and talks only to its own server.
  bool csp = false;
  for (const auto& [name, value] : seaserver::Route("GET", "/teacher", "").headers) {
    if (name == "Content-Security-Policy") {
      csp = value.find("default-src 'none'") != std::string::npos &&
            value.find("connect-src 'self'") != std::string::npos;
    }
  }
  EXPECT_TRUE(csp);
}

}  // namespace
