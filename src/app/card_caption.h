// The band under the card's picture that says whose card it is and what it shows: drawn with
// the game's own glyphs into the picture's pixels, never onto the EGA page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// What the band says, UTF-8; characters outside code page 866 are drawn as '?'.
struct CaptionText {
  std::string name;  // at double size, at most two lines (cut with "..."); "" for none
  std::string game_and_date;  // with a sea's make-up after it: up to three lines
  std::string player_line;
  std::string steady_line;
};

// The band, `width` pixels wide, 3 bytes a pixel, dark text on a light ground, the long lines
// wrapped at spaces; its height (which depends on the text) in `height`.
std::vector<uint8_t> CaptionBandRgb(const CaptionText& text, int width, int& height);

// The ground of the band, for telling it from the picture above.
constexpr uint8_t kCaptionGround[3] = {0xF4, 0xF1, 0xE8};

}  // namespace app
