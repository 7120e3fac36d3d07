/*
 * Renders a caption's text as a band of 24-bit RGB pixels, sized to the text, for a picture whose
 * width the caller gives. CaptionBandRgb turns each part into code page 866, wraps it into a list
 * of lines carrying scale, ink and gap, sums their heights, then paints them in order on a canvas
 * of just that size. The glyph source is picked once per call, so measuring and drawing use the
 * same row count.
 */
#include "app/card_caption.h"

#include <algorithm>

#include "platform/cp866.h"
#include "platform/graph.h"
#include "resources/font.h"

namespace app {
namespace {

constexpr int kMargin = 10;
constexpr int kGap = 6;          // between the band's parts
constexpr int kLineSpacing = 4;  // between lines of one part
constexpr int kMaxNameLines = 2;
constexpr uint8_t kRule[3] = {0x40, 0x48, 0x50};  // the line between picture and band
constexpr uint8_t kInk[3] = {0x18, 0x1C, 0x22};
constexpr uint8_t kPlayerInk[3] = {0x10, 0x2C, 0x78};
constexpr uint8_t kSteadyInk[3] = {0x1E, 0x4E, 0x22};

// The glyphs: the game's 8x14 font when it is loaded whole, else the library's 8x8 tables.
struct Glyphs {
  int rows = 8;
  const uint8_t* Row(unsigned char c, int r) const {
    if (font) return &resources::FontData[c * rows + r];
    return c < 128 ? &graph::kLowGlyphs8x8[c * 8 + r] : &graph::kHighGlyphs8x8[(c - 128) * 8 + r];
  }
  bool font = false;
};

Glyphs CurrentGlyphs() {
  Glyphs g;
  // All 256 codes need every row present, since Row indexes without a bounds check; at height 14
  // that means at least 3584 bytes.
  if (resources::FontData != nullptr && resources::GlyphHeight > 0 &&
      resources::FontSize >= 256 * resources::GlyphHeight) {
    g.font = true;
    g.rows = resources::GlyphHeight;
  }
  return g;
}

// Lines of at most `chars` characters (code page 866, one byte each), broken at spaces where a
// line has one and hard where a word alone is longer.
std::vector<std::string> Wrap(const std::string& cp866, size_t chars) {
  // Empty text gives no lines. chars must be at least 1, or the hard cut would never shorten rest.
  std::vector<std::string> lines;
  std::string rest = cp866;
  while (!rest.empty()) {
    if (rest.size() <= chars) {
      lines.push_back(rest);
      break;
    }
    // The search includes index chars itself, so a word that exactly fills the line stays whole:
    // "hello world" at 5 cuts at index 5 and drops that space. A space at index 0 doesn't count,
    // as it would yield an empty line.
    size_t cut = rest.rfind(' ', chars);
    const bool at_space = cut != std::string::npos && cut > 0;
    if (!at_space) cut = chars;
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, at_space ? cut + 1 : cut);
  }
  return lines;
}

struct Line {
  std::string cp866;
  int scale = 1;
  const uint8_t* ink = kInk;
  int gap_before = 0;
};

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    rgb_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < rgb_.size(); i += 3)
      std::copy(kCaptionGround, kCaptionGround + 3, &rgb_[i]);
  }
  // Clips to the canvas, so text running over an edge loses pixels instead of writing outside the
  // buffer.
  void Fill(int x, int y, int w, int h, const uint8_t* color) {
    for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy) {
      for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx) {
        std::copy(color, color + 3, &rgb_[(static_cast<size_t>(yy) * width_ + xx) * 3]);
      }
    }
  }
  void Text(int x, int y, const Line& line, const Glyphs& glyphs) {
    for (size_t k = 0; k < line.cp866.size(); ++k) {
      const auto c = static_cast<unsigned char>(line.cp866[k]);
      for (int r = 0; r < glyphs.rows; ++r) {
        const uint8_t bits = *glyphs.Row(c, r);
        // The highest bit is the leftmost pixel; each set bit becomes a square of scale by scale
        // pixels.
        for (int b = 0; b < 8; ++b) {
          if ((bits & (0x80 >> b)) == 0) continue;
          Fill(x + (static_cast<int>(k) * 8 + b) * line.scale, y + r * line.scale, line.scale,
               line.scale, line.ink);
        }
      }
    }
  }
  // Leaves the canvas without pixels, so nothing may be drawn afterwards.
  std::vector<uint8_t> Take() { return std::move(rgb_); }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgb_;
};

}  // namespace

std::vector<uint8_t> CaptionBandRgb(const CaptionText& text, int width, int& height) {
  const Glyphs glyphs = CurrentGlyphs();
  // At width 640 this is 620 / 8 = 77 characters, and 38 at scale 2.
  const size_t per_line = static_cast<size_t>(std::max(width - 2 * kMargin, 8) / 8);
  std::vector<Line> lines;
  auto add = [&](const std::string& utf8, int scale, const uint8_t* ink, size_t most) {
    std::vector<std::string> wrapped = Wrap(platform::Cp866(utf8), per_line / scale);
    if (wrapped.size() > most) {
      wrapped.resize(most);
      std::string& last = wrapped.back();
      // The dots count towards the limit: of 38 characters at most 35 are kept.
      last = last.substr(0, std::min(last.size(), per_line / scale - 3)) + "...";
    }
    for (size_t i = 0; i < wrapped.size(); ++i) {
      lines.push_back(Line{wrapped[i], scale, ink, i == 0 && !lines.empty() ? kGap : 0});
    }
  };
  if (!text.name.empty()) add(text.name, 2, kInk, kMaxNameLines);
  add(text.game_and_date, 1, kInk, 3);  // a sea's make-up after the date may wrap
  add(text.player_line, 1, kPlayerInk, 8);
  add(text.steady_line, 1, kSteadyInk, 8);
  height = 2 + kMargin;
  for (const Line& l : lines) height += l.gap_before + glyphs.rows * l.scale + kLineSpacing;
  // The last line's spacing gives way to the bottom margin: one 14-row line makes 12 + 18 + 6 =
  // 36. The drawing loop must advance by the same amounts.
  height += kMargin - kLineSpacing;
  Canvas band(width, height);
  band.Fill(0, 0, width, 2, kRule);
  int y = 2 + kMargin;
  for (const Line& l : lines) {
    y += l.gap_before;
    band.Text(kMargin, y, l, glyphs);
    y += glyphs.rows * l.scale + kLineSpacing;
  }
  return band.Take();
}

}  // namespace app
