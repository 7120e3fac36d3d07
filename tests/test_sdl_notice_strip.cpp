// The desktop's line under the picture: where it stands in windows and full screens of any shape,
// and that its words are drawn on it and nowhere else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/sdl_notice_strip.h"

namespace {

using sdlhost::Rect;

TEST(NoticeStrip, ThePictureKeepsItsShapeAndTheLineStandsRightUnderIt) {
  const struct {
    int w, h;
  } sizes[] = {{640, 480}, {700, 420}, {1600, 1200}, {1920, 1080}, {1080, 1920}, {320, 200},
               {17, 40}, {3840, 2160}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    const sdlhost::LayoutWithLine l = sdlhost::LayOutWithLine(s.w, s.h);
    const Rect& p = l.picture;
    const Rect& line = l.line;
    // 4:3 within a pixel, inside the window, the line below it across the whole width.
    EXPECT_LE(std::abs(p.w * 3 - p.h * 4), 4);
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x + p.w, s.w);
    EXPECT_GE(p.y, 0);
    EXPECT_EQ(line.y, p.y + p.h);
    EXPECT_EQ(line.x, 0);
    EXPECT_EQ(line.w, s.w);
    EXPECT_LE(line.y + line.h, s.h);
    // Room for a glyph cell; in a large window the line grows with the picture.
    EXPECT_GE(line.h, std::min(s.h, 16));
    EXPECT_GE(line.h * 350, p.h * 18 - 350);
    // The picture as large as the window allows with the line under it.
    EXPECT_TRUE(p.w == s.w || p.h + line.h >= s.h - 1) << p.w << "x" << p.h;
  }
}

TEST(NoticeStrip, GlyphsAreAsLargeAsTheLineAllowsAndNarrowEnoughForIt) {
  EXPECT_EQ(sdlhost::LineGlyphScale(Rect{0, 0, 1600, 59}, 40), 4);
  EXPECT_EQ(sdlhost::LineGlyphScale(Rect{0, 0, 1600, 59}, 60), 3);
  EXPECT_EQ(sdlhost::LineGlyphScale(Rect{0, 0, 640, 24}, 60), 1);
  EXPECT_EQ(sdlhost::LineGlyphScale(Rect{0, 0, 100, 24}, 60), 1) << "never below one";
  // What code page 866 lacks becomes plain.
  EXPECT_EQ(sdlhost::LineText("Окно «Флот» уже открыто — оно под другими окнами"),
            sdlhost::LineText("Окно \"Флот\" уже открыто - оно под другими окнами"));
}

// Drawn with SDL's software renderer: ink on the line only, none on the picture's rows.
TEST(NoticeStrip, TheWordsStandOnTheLineAndNowhereElse) {
  constexpr int kW = 800, kH = 600;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  const sdlhost::LayoutWithLine l = sdlhost::LayOutWithLine(kW, kH);
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
  const auto ink_rows = [&](const std::string& text) {
    sdlhost::NoticeStrip strip;
    strip.SetText(text);
    SDL_SetRenderDrawColor(renderer, 0x12, 0x34, 0x56, 255);
    SDL_RenderClear(renderer);
    EXPECT_TRUE(strip.Draw(renderer, l.line));
    EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                   kW * 4),
              0);
    std::vector<int> rows;
    for (int y = 0; y < kH; ++y) {
      int ink = 0;
      for (int x = 0; x < kW; ++x) ink += pixels[static_cast<size_t>(y) * kW + x] == 0xFFFFFF55u;
      if (ink > 0) rows.push_back(y);
    }
    // The strip is black where no glyph is, the rest untouched.
    EXPECT_EQ(pixels[static_cast<size_t>(l.line.y) * kW], 0xFF000000u);
    EXPECT_EQ(pixels[static_cast<size_t>(l.line.y - 1) * kW], 0xFF123456u);
    return rows;
  };
  const std::vector<int> told = ink_rows("В порту нет свободных судов");
  ASSERT_FALSE(told.empty());
  EXPECT_GE(told.front(), l.line.y);
  EXPECT_LT(told.back(), l.line.y + l.line.h);
  EXPECT_TRUE(ink_rows("").empty()) << "nothing told, nothing drawn";
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
