// The presented picture at several output sizes, window and full screen, integer and
// non-integer fits: pixel for pixel what a blocky upscale to a render target followed by a
// smooth reduction to the 4:3 area gives on the same renderer (SDL's software one).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/page_image.h"
#include "platform/sdl/sdl_mapping.h"
#include "platform/sdl/sdl_present.h"

namespace {

constexpr int kW = platform::kScreenWidth;
constexpr int kH = platform::kScreenHeight;

// The picture drawn in two passes through a target texture twice or more the page's size.
bool TwoPassPicture(int w, int h, const sdlhost::PointerAt& pointer, std::vector<uint32_t>& out) {
  std::vector<uint32_t> frame(static_cast<size_t>(kW) * kH, 0);
  platform::RenderVisiblePage(frame.data());
  if (pointer.shown) platform::DrawPointer(frame.data(), pointer.x, pointer.y);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SDL_Texture* page = nullptr;
  SDL_Texture* sharp = nullptr;
  bool ok = renderer != nullptr;
  if (ok) {
    page =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    ok = page != nullptr && SDL_UpdateTexture(page, nullptr, frame.data(), kW * 4) == 0;
  }
  if (ok) {
    SDL_SetTextureScaleMode(page, SDL_ScaleModeNearest);
    const sdlhost::Rect r = sdlhost::PictureRect(w, h);
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int kx = 1, ky = 1;
    sdlhost::UpscaleFactors(r, kx, ky);
    if (kx * kW == r.w && ky * kH == r.h) {
      SDL_RenderCopy(renderer, page, nullptr, &dst);
    } else {
      sharp = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                kx * kW, ky * kH);
      ok = sharp != nullptr && SDL_SetRenderTarget(renderer, sharp) == 0;
      if (ok) {
        SDL_SetTextureScaleMode(sharp, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer, page, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, sharp, nullptr, &dst);
      }
    }
  }
  if (ok) {
    out.assign(static_cast<size_t>(w) * h, 0);
    ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
  }
  if (sharp != nullptr) SDL_DestroyTexture(sharp);
  if (page != nullptr) SDL_DestroyTexture(page);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (surface != nullptr) SDL_FreeSurface(surface);
  return ok;
}

class SdlPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMachine();
    const uint8_t palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) platform::Display.palette[i] = palette[i];
    platform::RandSeed(11);
    // Noise on page 1; on the shown page 0 areas of one colour with sharp edges, and noise.
    for (int page = 0; page < platform::kPages; ++page) {
      for (int plane = 0; plane < platform::kPlanes; ++plane) {
        for (int i = 0; i < platform::kPlaneBytes; ++i) {
          const bool noise = page == 1 || (i % 80) >= 60;
          const int block = ((i % 80) / 6 + (i / 80) / 17) % 16;
          platform::Display.planes[page][plane][i] = static_cast<uint8_t>(
              noise ? platform::Random(256) : (((block >> plane) & 1) != 0 ? 0xFF : 0x00));
        }
      }
    }
  }
  void TearDown() override { platform::ResetMachine(); }
};

TEST_F(SdlPresent, OnePassGivesThePixelsOfTheTwoPassPicture) {
  struct Case {
    int w, h;
    sdlhost::PointerAt pointer;
  };
  const Case cases[] = {
      {640, 480, {true, 300, 200}},    // the smallest default window
      {1280, 960, {true, 635, 345}},   // the default window, pointer clipped at the corner
      {800, 600, {false, 0, 0}},       // a window between the steps
      {1000, 700, {true, 0, 0}},       // wider than 4:3: bars left and right
      {700, 900, {true, 320, 175}},    // taller than 4:3: bars above and below
      {1366, 768, {true, 10, 340}},    // full screen on a laptop
      {1920, 1080, {true, 639, 349}},  // full screen on a desktop monitor
      {2560, 1440, {false, 0, 0}},     // full screen beyond four times the page
      {1920, 1440, {true, 5, 1}},      // three times across, fitted down from five times
      {321, 241, {true, 100, 100}},    // below the page's own size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    std::vector<uint32_t> want, got;
    ASSERT_TRUE(TwoPassPicture(c.w, c.h, c.pointer, want)) << SDL_GetError();
    ASSERT_TRUE(sdlhost::RenderPicture(c.w, c.h, c.pointer, got)) << SDL_GetError();
    ASSERT_EQ(got.size(), want.size());
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      if (got[i] != want[i] && differ++ == 0) first = i;
    }
    EXPECT_EQ(differ, 0u) << "first at (" << first % c.w << ", " << first / c.w << "): " << std::hex
                          << got[first] << " instead of " << want[first];
  }
}

TEST_F(SdlPresent, PictureFollowsTheVisiblePageAndThePalette) {
  std::vector<uint32_t> before, after;
  ASSERT_TRUE(sdlhost::RenderPicture(800, 600, {}, before));
  platform::Display.visual_page = 1;
  ASSERT_TRUE(sdlhost::RenderPicture(800, 600, {}, after));
  EXPECT_NE(before, after);
  platform::Display.visual_page = 0;
  platform::Display.palette[0] = 63;
  ASSERT_TRUE(sdlhost::RenderPicture(800, 600, {}, after));
  EXPECT_NE(before, after);
  platform::Display.palette[0] = 0;
  ASSERT_TRUE(sdlhost::RenderPicture(800, 600, {}, after));
  EXPECT_EQ(before, after);
}

}  // namespace
