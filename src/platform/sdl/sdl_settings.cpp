/*
 * Keeps a window's size, position and full-screen state in a small text file between runs. At the
 * start PlaceWindow loads and parses the file, fits the result to the present displays and returns
 * the placement for the new window, handing back the windowed geometry separately. At the end
 * SaveWindow takes that geometry, or the window's current one, formats it and replaces the file.
 * An empty path means that nothing is loaded or saved, and a file that cannot be read or parsed
 * gives the default size.
 */
#include "platform/sdl/sdl_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/data_file.h"
#include "platform/file_system.h"
#include "platform/publish_file.h"
#include "platform/user_dirs.h"

namespace sdlsettings {

namespace {


// FormatSettings writes this line; ParseSettings compares the two words with literals of its own,
// so both places must agree.
constexpr std::string_view kHeader = "fishery-window 1";
// Seven digits alone would let 9999999 through; this bound applies to sizes and positions, on
// either side of zero.
constexpr int kMaxCoordinate = 1000000;

// Splits at runs of spaces and tabs. The words are views into the caller's text and are valid only
// as long as it is.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of a line leave i equal to start, so they add no empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A decimal integer of at most seven digits, optionally negative.
bool ParseInt(std::string_view word, int& value) {
  const bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  // The sign is already off, so "-" alone is refused here, and the length limit keeps n from
  // overflowing below.
  if (word.empty() || word.size() > 7) return false;
  int n = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > kMaxCoordinate) return false;
  value = negative ? -n : n;
  return true;
}

// The first word is the key, so a pair is three words. The first number may be stored even when
// the second is refused, so callers pass scratch values.
bool ParsePair(const std::vector<std::string_view>& words, int& a, int& b) {
  return words.size() == 3 && ParseInt(words[1], a) && ParseInt(words[2], b);
}

// The right and bottom edges are outside: a display at x 0 and 1920 wide holds x 1919 but not
// 1920.
bool Contains(const SDL_Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

namespace {
std::string SettingsIn(const std::string& config) {
  if (config.empty()) return "";
  return config + (config.back() == '/' ? "" : "/") + "fishery/window.conf";
}
}  // namespace

std::string SettingsPath(const char* xdg_config_home, const char* home) {
  return SettingsIn(platform::ConfigHome(xdg_config_home, home));
}

std::string DefaultSettingsPath() { return SettingsIn(platform::UserConfigHome()); }

// Fills a local copy and assigns it only at the end, so settings is untouched when false is
// returned. One malformed known line refuses the whole text; a repeated key takes its last value.
bool ParseSettings(std::string_view text, WindowSettings& settings) {
  if (text.size() > kMaxFileBytes || text.find('\0') != std::string_view::npos) return false;
  WindowSettings read;
  bool header = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline uses up all the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> words = Words(line);
    // The test for no words must come first, as it makes words[0][0] valid.
    if (words.empty() || words[0][0] == '#') continue;
    if (!header) {
      // Anything else first is not our file.
      if (words.size() != 2 || words[0] != "fishery-window" || words[1] != "1") return false;
      header = true;
      continue;
    }
    if (words[0] == "size") {
      if (!ParsePair(words, read.w, read.h)) return false;
      read.has_size = true;
    } else if (words[0] == "position") {
      if (!ParsePair(words, read.x, read.y)) return false;
      read.has_position = true;
    } else if (words[0] == "fullscreen") {
      if (words.size() != 2 || (words[1] != "0" && words[1] != "1")) return false;
      read.fullscreen = words[1] == "1";
    }
    // Other keys may come from a later version: they are skipped.
  }
  if (!header) return false;
  settings = read;
  return true;
}

std::string FormatSettings(const WindowSettings& settings) {
  std::string text = "# The fishery game's window, written when it closes.\n";
  text += std::string(kHeader) + "\n";
  if (settings.has_size) {
    text += "size " + std::to_string(settings.w) + " " + std::to_string(settings.h) + "\n";
  }
  if (settings.has_position) {
    text += "position " + std::to_string(settings.x) + " " + std::to_string(settings.y) + "\n";
  }
  text += std::string("fullscreen ") + (settings.fullscreen ? "1" : "0") + "\n";
  return text;
}

// The position is settled first because it picks the display that limits the size; the size then
// limits how far right and down the window may start.
WindowSettings FitToDisplays(const WindowSettings& settings,
                             const std::vector<SDL_Rect>& displays) {
  WindowSettings fit = settings;
  const SDL_Rect* display = nullptr;
  if (fit.has_position) {
    for (const SDL_Rect& d : displays) {
      // The first display that holds the top-left corner wins, which decides between mirrored or
      // overlapping ones.
      if (display == nullptr && Contains(d, fit.x, fit.y)) display = &d;
    }
    if (display == nullptr) fit.has_position = false;  // on no display: centred instead
  }
  if (display == nullptr && !displays.empty()) display = &displays[0];
  if (fit.has_size) {
    // The display's width is itself raised to at least kMinWidth, since std::clamp needs a lower
    // bound no greater than the upper.
    const int max_w = display != nullptr ? std::clamp(display->w, kMinWidth, kMaxSide) : kMaxSide;
    const int max_h = display != nullptr ? std::clamp(display->h, kMinHeight, kMaxSide) : kMaxSide;
    fit.w = std::clamp(fit.w, kMinWidth, max_w);
    fit.h = std::clamp(fit.h, kMinHeight, max_h);
  }
  if (fit.has_position) {
    // The whole window on its display where it fits, else its top-left corner.
    const int w = fit.has_size ? fit.w : kMinWidth;
    const int h = fit.has_size ? fit.h : kMinHeight;
    // display is not null here, as a position on no display was dropped above. On a display at x 0
    // and 1920 wide, an 800 wide window at x 1500 moves to 1120. The std::max keeps the range
    // valid when the window is wider than the display.
    fit.x = std::clamp(fit.x, display->x, std::max(display->x, display->x + display->w - w));
    fit.y = std::clamp(fit.y, display->y, std::max(display->y, display->y + display->h - h));
  }
  return fit;
}

bool LoadSettings(const std::string& path, WindowSettings& settings) {
  std::string text, why;
  if (!platform::ReadSmallFile(path, platform::kSettingsFileLimit, text, why)) return false;
  return ParseSettings(text, settings);
}

bool SaveSettings(const std::string& path, const WindowSettings& settings) {
  if (path.empty()) return false;
  platform::MakeDirectories(platform::ParentPath(path));
  platform::PendingFile file;
  // The chain stops at the first failure, so path is replaced only after the whole text was
  // written and finished.
  return file.Create(path) && file.Write(FormatSettings(settings)) && file.Finish() &&
         file.ReplaceAs(path);
}

Placement PlaceWindow(const std::string& path, int default_w, int default_h,
                      WindowSettings& windowed) {
  Placement place;
  place.w = default_w;
  place.h = default_h;
  windowed = WindowSettings{};
  WindowSettings loaded;
  if (path.empty() || !LoadSettings(path, loaded)) return place;
  std::vector<SDL_Rect> displays;
  // A negative count on failure skips the loop; with no displays the saved position is dropped and
  // the size is held only to the fixed limits.
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) displays.push_back(r);
  }
  windowed = FitToDisplays(loaded, displays);
  if (windowed.has_size) {
    place.w = windowed.w;
    place.h = windowed.h;
  }
  if (windowed.has_position) {
    place.x = windowed.x;
    place.y = windowed.y;
  }
  place.fullscreen = windowed.fullscreen;
  // Full screen travels in place alone; windowed describes the window outside it, for SaveWindow
  // later.
  windowed.fullscreen = false;
  return place;
}

WindowSettings Windowed(SDL_Window* window) {
  WindowSettings s;
  SDL_GetWindowSize(window, &s.w, &s.h);
  SDL_GetWindowPosition(window, &s.x, &s.y);
  s.has_size = s.w > 0 && s.h > 0;
  s.has_position = true;
  return s;
}

void SaveWindow(const std::string& path, SDL_Window* window, const WindowSettings& windowed) {
  if (path.empty() || window == nullptr) return;
  const uint32_t flags = SDL_GetWindowFlags(window);
  // The constant contains the SDL_WINDOW_FULLSCREEN bit, so this holds for both kinds of full
  // screen.
  const bool full = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // A full-screen window's own size is the display's, and a hidden one's position its frame's:
  // keep the geometry it had when last shown as a window.
  WindowSettings s = full || (flags & SDL_WINDOW_HIDDEN) != 0 ? windowed : Windowed(window);
  // Set after the geometry is chosen, because neither source carries the current full-screen
  // state.
  s.fullscreen = full;
  SaveSettings(path, s);  // a settings file that cannot be written costs only the settings
}

}  // namespace sdlsettings
