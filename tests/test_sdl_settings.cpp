// The window settings file: what a damaged or foreign file leaves alone, the clamping of what
// it holds, the path it lives at and the atomic write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/sdl/sdl_settings.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using sdlsettings::WindowSettings;

// Checks the window settings from text to file, mostly against one fixed record, Sample. Text goes
// through FormatSettings and ParseSettings in memory first, then through SaveSettings and
// LoadSettings in a scratch directory, while FitToDisplays and SettingsPath are tried on their
// arguments alone. Where reading must fail, the target record is filled with Sample beforehand and
// compared afterwards, so a half-applied file would show.
WindowSettings Sample() {
  WindowSettings s;
  s.has_size = true;
  s.w = 1000;
  s.h = 560;
  s.has_position = true;
  // A negative coordinate makes the round trip carry a minus sign.
  s.x = -20;
  s.y = 35;
  s.fullscreen = true;
  return s;
}

// Uses EXPECT throughout, so one run reports each field that differs. A field added to
// WindowSettings must be added here too, or the tests will not notice it being lost.
void ExpectSame(const WindowSettings& a, const WindowSettings& b, const std::string& what) {
  EXPECT_EQ(a.has_size, b.has_size) << what;
  EXPECT_EQ(a.w, b.w) << what;
  EXPECT_EQ(a.h, b.h) << what;
  EXPECT_EQ(a.has_position, b.has_position) << what;
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
  EXPECT_EQ(a.fullscreen, b.fullscreen) << what;
}

TEST(WindowSettingsFile, WhatIsWrittenReadsBack) {
  WindowSettings read;
  ASSERT_TRUE(sdlsettings::ParseSettings(sdlsettings::FormatSettings(Sample()), read));
  ExpectSame(read, Sample(), "round trip");
  WindowSettings bare;
  // read still holds Sample from the first parse, so success must also bring each compared field
  // back to its default rather than merge with what was there.
  ASSERT_TRUE(sdlsettings::ParseSettings(sdlsettings::FormatSettings(WindowSettings{}), read));
  ExpectSame(read, bare, "nothing known");
}

TEST(WindowSettingsFile, LenientButWhole) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // Put in front of most cases so that the line after it decides the verdict. Only blank lines and
  // comments may come before it.
  const std::string head = "fishery-window 1\n";
  // The NUL case gives a length because a plain literal would end at the NUL: "size 800 450" is 12
  // characters, so 13 keeps the NUL. The case of 5000 '#' is a mere comment line, so only its
  // length can refuse it.
  const Case cases[] = {
      {"ours", head + "size 800 450\nposition 10 20\nfullscreen 0\n", true},
      {"CR LF, blanks, comments", "# mine\r\n\r\n  fishery-window   1\r\nsize\t800 450\r\n", true},
      {"no final line end", head + "size 800 450", true},
      {"a later key", head + "size 800 450\nmonitor 2\n", true},
      {"empty", "", false},
      {"only comments", "# fishery-window 1\n", false},
      {"foreign", "[Window]\nwidth=800\n", false},
      {"other version", "fishery-window 2\nsize 800 450\n", false},
      {"header after a key", "size 800 450\n" + head, false},
      {"size short", head + "size 800\n", false},
      {"size long", head + "size 800 450 1\n", false},
      {"size not a number", head + "size 800 4S0\n", false},
      {"size hex", head + "size 0x320 450\n", false},
      {"size huge", head + "size 99999999999999999999 450\n", false},
      {"size beyond a million", head + "size 1000001 450\n", false},
      {"position sign only", head + "position - 20\n", false},
      {"position plus", head + "position +5 20\n", false},
      {"fullscreen word", head + "fullscreen yes\n", false},
      {"fullscreen missing", head + "fullscreen\n", false},
      {"a NUL byte", head + std::string("size 800 450\0", 13) + "\n", false},
      {"too long", head + std::string(5000, '#') + "\n", false},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
  };
  for (const Case& c : cases) {
    WindowSettings s = Sample();
    const bool ok = sdlsettings::ParseSettings(c.text, s);
    EXPECT_EQ(ok, c.accepted) << c.name;
    if (!ok) ExpectSame(s, Sample(), std::string(c.name) + " left the settings alone");
  }
  WindowSettings s;
  ASSERT_TRUE(sdlsettings::ParseSettings(head + "size 800 450\nsize 900 500\n", s));
  EXPECT_EQ(s.w, 900) << "the last of a repeated key counts";
}

TEST(WindowSettingsFile, ValuesAreBroughtOntoADisplay) {
  // Side by side: the second display starts at x = 1920 and is 56 rows shorter than the first.
  const std::vector<SDL_Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* name;
    int w, h, x, y;
    bool has_position;
    int fit_w, fit_h, fit_x, fit_y;
    bool fit_has_position;
  };
  // The position picks the display, the size is cut to it, then the window is pushed inside. From
  // (2000, 100), 1900 x 1000 lands on the second display: width 1280, x 1920, y 1024 - 1000 = 24.
  // Hanging off the right, 800 x 450 moves to x = 1920 - 800 = 1120 and y = 1080 - 450 = 630.
  const Case cases[] = {
      {"fits", 800, 450, 100, 50, true, 800, 450, 100, 50, true},
      {"too small", 10, -5, 100, 50, true, 320, 240, 100, 50, true},
      {"larger than its display", 5000, 3000, 0, 0, true, 1920, 1080, 0, 0, true},
      {"on the second display", 800, 600, 2000, 100, true, 800, 600, 2000, 100, true},
      {"larger than the second", 1900, 1000, 2000, 100, true, 1280, 1000, 1920, 24, true},
      {"hanging off the right", 800, 450, 1800, 900, true, 800, 450, 1120, 630, true},
      {"on no display", 800, 450, -3000, 50, true, 800, 450, 0, 0, false},
      {"below every display", 800, 450, 10, 5000, true, 800, 450, 0, 0, false},
      {"no position", 800, 450, 0, 0, false, 800, 450, 0, 0, false},
  };
  for (const Case& c : cases) {
    WindowSettings s;
    s.has_size = true;
    s.w = c.w;
    s.h = c.h;
    s.has_position = c.has_position;
    s.x = c.x;
    s.y = c.y;
    const WindowSettings fit = sdlsettings::FitToDisplays(s, two);
    EXPECT_EQ(fit.w, c.fit_w) << c.name;
    EXPECT_EQ(fit.h, c.fit_h) << c.name;
    EXPECT_EQ(fit.has_position, c.fit_has_position) << c.name;
    // A dropped position leaves x and y without meaning, so they are compared only when one is
    // kept.
    if (c.fit_has_position) {
      EXPECT_EQ(fit.x, c.fit_x) << c.name;
      EXPECT_EQ(fit.y, c.fit_y) << c.name;
    }
  }
  WindowSettings huge = Sample();
  huge.w = huge.h = 1000000;
  // With no display to cut the size to, kMaxSide is the remaining bound.
  const WindowSettings alone = sdlsettings::FitToDisplays(huge, {});
  EXPECT_EQ(alone.w, sdlsettings::kMaxSide);
  EXPECT_FALSE(alone.has_position) << "no display known: centred";
}

TEST(WindowSettingsFile, LivesInTheUsersConfigurationDirectory) {
  EXPECT_EQ(sdlsettings::SettingsPath("/x/conf", "/home/u"), "/x/conf/fishery/window.conf");
  EXPECT_EQ(sdlsettings::SettingsPath(nullptr, "/home/u"), "/home/u/.config/fishery/window.conf");
  EXPECT_EQ(sdlsettings::SettingsPath("", "/home/u"), "/home/u/.config/fishery/window.conf");
  // A relative directory is passed over, as it would depend on where the program was started. The
  // same holds for the home directory below.
  EXPECT_EQ(sdlsettings::SettingsPath("relative", "/home/u"),
            "/home/u/.config/fishery/window.conf");
  EXPECT_EQ(sdlsettings::SettingsPath(nullptr, nullptr), "");
  EXPECT_EQ(sdlsettings::SettingsPath("rel", "also-rel"), "");
}

TEST(WindowSettingsFile, SavedWholeAndLoadedBackNeverFromAnOddFile) {
  const std::string dir = testsupport::MakeScratchDir("settings");
  // Neither "new" nor "fishery" exists yet, so saving has to create the missing parents.
  const std::string path = dir + "/new/fishery/window.conf";
  ASSERT_TRUE(sdlsettings::SaveSettings(path, Sample()));
  WindowSettings read;
  ASSERT_TRUE(sdlsettings::LoadSettings(path, read));
  ExpectSame(read, Sample(), "saved and loaded");
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) {
    ++entries;
    EXPECT_EQ(e.path().filename(), "window.conf") << "a temporary file was left";
  }
  // The count also catches an empty directory, where the loop above would check nothing.
  EXPECT_EQ(entries, 1u);

  // One record serves all the failing loads below and is compared once, after the last of them.
  WindowSettings s = Sample();
  EXPECT_FALSE(sdlsettings::LoadSettings(dir + "/absent.conf", s));
  fs::create_directory(dir + "/a-directory");
  EXPECT_FALSE(sdlsettings::LoadSettings(dir + "/a-directory", s));
  // Opening a FIFO for reading normally blocks until a writer comes, so a mistake here shows as a
  // hanging test.
  ASSERT_EQ(mkfifo((dir + "/a-fifo").c_str(), 0600), 0);
  EXPECT_FALSE(sdlsettings::LoadSettings(dir + "/a-fifo", s)) << "and it did not wait";
  // This device never reaches an end of file, so a loader that read to the end would not return.
  // The link below leads to the same device.
  EXPECT_FALSE(sdlsettings::LoadSettings("/dev/zero", s));
  fs::create_symlink("/dev/zero", dir + "/to-zero");
  EXPECT_FALSE(sdlsettings::LoadSettings(dir + "/to-zero", s));
  fs::create_symlink(dir + "/absent.conf", dir + "/dangling");
  EXPECT_FALSE(sdlsettings::LoadSettings(dir + "/dangling", s));
  // Well-formed settings after a megabyte of blank lines: too large to be ours.
  std::ofstream(dir + "/huge.conf")
      << std::string(1 << 20, '\n') << "fishery-window 1\nsize 700 420\n";
  EXPECT_FALSE(sdlsettings::LoadSettings(dir + "/huge.conf", s));
  ExpectSame(s, Sample(), "nothing read");

  // A place that cannot be written costs only the settings.
  std::ofstream(dir + "/plain") << "x";
  // "plain" is a regular file, so no directory can be made under it. The failure must come back as
  // false, since an exception would fail the test.
  EXPECT_FALSE(sdlsettings::SaveSettings(dir + "/plain/fishery/window.conf", Sample()));
  EXPECT_FALSE(sdlsettings::SaveSettings("", Sample()));
}

}  // namespace
