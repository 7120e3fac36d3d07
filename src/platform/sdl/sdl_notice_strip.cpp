#include "platform/sdl/sdl_notice_strip.h"

#include <algorithm>
#include <string_view>

#include "platform/cp866.h"
#include "platform/data_file.h"
#include "platform/graph.h"

namespace sdlhost {
namespace {

constexpr int kCellWidth = 8, kCellRows = 14;
// The strip in page rows: a glyph cell and two rows above and below it.
constexpr int kLineRows = kCellRows + 4;
constexpr int kPageRows = 350;
// The line's ink: the EGA's yellow, as no other text beside the picture is.
constexpr uint8_t kInk[3] = {0xFF, 0xFF, 0x55};

// Row r of the cell of code c: the game's 8x14 font when it was read whole, else the library's
// 8x8 glyphs in the middle of the cell.
uint8_t GlyphRow(const std::vector<uint8_t>& font, unsigned char c, int r) {
  if (font.size() == 256u * kCellRows) return font[static_cast<size_t>(c) * kCellRows + r];
  const int g = r - (kCellRows - 8) / 2;
  if (g < 0 || g >= 8) return 0;
  return c < 128 ? graph::kLowGlyphs8x8[c * 8 + g] : graph::kHighGlyphs8x8[(c - 128) * 8 + g];
}

}  // namespace

LayoutWithLine LayOutWithLine(int w, int h) {
  LayoutWithLine l;
  if (w <= 0 || h <= 0) return l;
  const int strip = std::min(h, std::max(kCellRows + 2, (h * kLineRows + kPageRows + kLineRows - 1) /
                                                             (kPageRows + kLineRows)));
  l.picture = PictureRect(w, h - strip);
  const int top = (h - l.picture.h - strip) / 2;
  l.picture.y = top;
  l.line = Rect{0, top + l.picture.h, w, strip};
  return l;
}

int LineGlyphScale(const Rect& line, size_t chars) {
  int scale = std::max(1, (line.h - 2) / kCellRows);
  while (scale > 1 && static_cast<int64_t>(chars) * kCellWidth * scale > line.w) --scale;
  return scale;
}

std::string LineText(const std::string& utf8) {
  std::string plain;
  for (size_t i = 0; i < utf8.size();) {
    const std::string_view rest = std::string_view(utf8).substr(i);
    if (rest.rfind("—", 0) == 0) {
      plain += '-';
      i += std::string_view("—").size();
    } else if (rest.rfind("«", 0) == 0 || rest.rfind("»", 0) == 0) {
      plain += '"';
      i += std::string_view("«").size();
    } else {
      plain += utf8[i++];
    }
  }
  return platform::Cp866(plain);
}

NoticeStrip::~NoticeStrip() {
  Reset();
}

void NoticeStrip::Reset() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  owner_ = nullptr;
  drawn_text_.clear();
  drawn_scale_ = 0;
}

void NoticeStrip::SetText(const std::string& utf8) {
  text_ = LineText(utf8);
}

bool NoticeStrip::Render(SDL_Renderer* renderer, int scale) {
  if (!font_read_) {
    // The game runs in its data directory; without its font the library's glyphs do.
    font_read_ = true;
    std::string bytes, why;
    if (platform::ReadSmallFile("ega!font.fnt", platform::kSettingsFileLimit, bytes, why)) {
      font_.assign(bytes.begin(), bytes.end());
    }
  }
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  const int w = static_cast<int>(text_.size()) * kCellWidth * scale, h = kCellRows * scale;
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h, 0);
  const uint32_t ink = 0xFF000000u | kInk[0] << 16 | kInk[1] << 8 | kInk[2];
  for (size_t k = 0; k < text_.size(); ++k) {
    for (int r = 0; r < kCellRows; ++r) {
      const uint8_t bits = GlyphRow(font_, static_cast<unsigned char>(text_[k]), r);
      for (int b = 0; b < kCellWidth; ++b) {
        if ((bits & (0x80 >> b)) == 0) continue;
        for (int dy = 0; dy < scale; ++dy) {
          const size_t row = static_cast<size_t>(r * scale + dy) * w;
          const size_t x = (k * kCellWidth + b) * scale;
          std::fill_n(argb.begin() + static_cast<ptrdiff_t>(row + x), scale, ink);
        }
      }
    }
  }
  texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (texture_ == nullptr) return false;
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  if (SDL_UpdateTexture(texture_, nullptr, argb.data(), w * 4) != 0) return false;
  owner_ = renderer;
  drawn_text_ = text_;
  drawn_scale_ = scale;
  return true;
}

bool NoticeStrip::Draw(SDL_Renderer* renderer, const Rect& line) {
  if (line.w <= 0 || line.h <= 0) return true;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  const SDL_Rect strip{line.x, line.y, line.w, line.h};
  if (SDL_RenderFillRect(renderer, &strip) != 0) return false;
  if (text_.empty()) return true;
  const int scale = LineGlyphScale(line, text_.size());
  if (renderer != owner_ || text_ != drawn_text_ || scale != drawn_scale_) {
    if (!Render(renderer, scale)) return false;
  }
  const int w = static_cast<int>(text_.size()) * kCellWidth * scale, h = kCellRows * scale;
  // A text wider than the strip even at the smallest glyphs shows its start.
  const SDL_Rect src{0, 0, std::min(w, line.w), h};
  const SDL_Rect dst{line.x + std::max(0, (line.w - w) / 2), line.y + (line.h - h) / 2, src.w, h};
  return SDL_RenderCopy(renderer, texture_, &src, &dst) == 0;
}

}  // namespace sdlhost
