// The class server's rooms apart from its sockets: its settings, its listen address and its
// HTTP routes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "addresses.h"
#include "http_routes.h"
#include "settings.h"

namespace {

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
       "page = /srv/a page.html\nteacher-key-file = k\nmax-per-address = 3\n",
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
      {{"--max-per-address", "-1"}, nullptr, "max-per-address wants"},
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
