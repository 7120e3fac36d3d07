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

// Inverts the colour numbers of page 0's rows [first, end) between bytes 10 and 49 of a row.
void InvertRows(int first, int end) {
  for (int plane = 0; plane < platform::kPlanes; ++plane) {
    for (int y = first; y < end; ++y) {
      for (int x = 10; x < 50; ++x) platform::Display.planes[0][plane][y * 80 + x] ^= 0xFF;
    }
  }
}

// One presenter kept across frames converts only what changed, on one renderer whose output
// changes size now and then; every frame must be what a fresh presenter draws whole.
TEST_F(SdlPresent, FramesOfChangedRowsMatchWholeConversions) {
  enum class Converted { Nothing, Part, Whole };
  struct Step {
    const char* what;
    void (*change)(sdlhost::PagePresenter&);
    sdlhost::PointerAt pointer;
    Converted converted;
  };
  const Step steps[] = {
      {"first frame", [](sdlhost::PagePresenter&) {}, {true, 300, 200}, Converted::Whole},
      {"nothing", [](sdlhost::PagePresenter&) {}, {true, 300, 200}, Converted::Nothing},
      {"a window's rows",
       [](sdlhost::PagePresenter&) { InvertRows(100, 200); },
       {true, 300, 200},
       Converted::Part},
      {"the same rows again",
       [](sdlhost::PagePresenter&) { InvertRows(100, 200); },
       {true, 300, 200},
       Converted::Part},
      {"pointer moved up", [](sdlhost::PagePresenter&) {}, {true, 310, 40}, Converted::Part},
      {"pointer moved across", [](sdlhost::PagePresenter&) {}, {true, 20, 40}, Converted::Part},
      {"top row, pointer still",
       [](sdlhost::PagePresenter&) { InvertRows(0, 1); },
       {true, 20, 40},
       Converted::Part},
      {"bottom row, pointer hidden",
       [](sdlhost::PagePresenter&) { InvertRows(349, 350); },
       {false, 20, 40},
       Converted::Part},
      {"hidden pointer moved",
       [](sdlhost::PagePresenter&) {},
       {false, 100, 100},
       Converted::Nothing},
      {"pointer shown at the corner",
       [](sdlhost::PagePresenter&) {},
       {true, 639, 349},
       Converted::Part},
      {"rows at the top, pointer to the bottom left",
       [](sdlhost::PagePresenter&) { InvertRows(5, 9); },
       {true, 0, 340},
       Converted::Part},
      {"one pixel in a blended row",
       [](sdlhost::PagePresenter&) { platform::Display.planes[0][3][175 * 80 + 3] ^= 0x10; },
       {true, 0, 340},
       Converted::Part},
      {"the palette",
       [](sdlhost::PagePresenter&) { platform::Display.palette[2] = 62; },
       {true, 0, 340},
       Converted::Whole},
      {"the visible page",
       [](sdlhost::PagePresenter&) { platform::Display.visual_page = 1; },
       {true, 0, 340},
       Converted::Whole},
      {"the hidden page",
       [](sdlhost::PagePresenter&) { InvertRows(0, 350); },
       {true, 0, 340},
       Converted::Nothing},
      {"a row of the page shown now",
       [](sdlhost::PagePresenter&) { platform::Display.planes[1][0][200 * 80 + 79] ^= 1; },
       {true, 0, 340},
       Converted::Part},
      {"forgotten",
       [](sdlhost::PagePresenter& p) { p.Forget(); },
       {true, 0, 340},
       Converted::Whole},
      {"back to the first page",
       [](sdlhost::PagePresenter&) { platform::Display.visual_page = 0; },
       {true, 0, 340},
       Converted::Whole},
  };
  // 4:3 and fitted here; fitted with bars beside, and above and below; a blocky upscale that SDL
  // fits smoothly (bands of whole page rows), with bars beside.
  const int sizes[][2] = {{640, 480},   {1280, 960}, {1400, 960},
                          {1280, 1100}, {1000, 700}, {1366, 768}};
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1400, 1100, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  sdlhost::PagePresenter presenter;
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SetUp();  // the same pictures at every size
    int whole = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << w << "x" << h << ", " << step.what);
      step.change(presenter);
      ASSERT_TRUE(presenter.Draw(renderer, w, h, step.pointer)) << SDL_GetError();
      std::vector<uint32_t> got(static_cast<size_t>(w) * h, 0), want;
      const SDL_Rect area{0, 0, w, h};
      ASSERT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, got.data(), w * 4),
                0);
      ASSERT_TRUE(sdlhost::RenderPicture(w, h, step.pointer, want)) << SDL_GetError();
      size_t differ = 0, first = 0;
      for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i] && differ++ == 0) first = i;
      }
      EXPECT_EQ(differ, 0u) << "first at (" << first % w << ", " << first / w << ")";
      const int rows = presenter.converted_rows();
      if (step.converted == Converted::Whole && whole == 0) whole = rows;
      switch (step.converted) {
        case Converted::Nothing:
          EXPECT_EQ(rows, 0);
          break;
        case Converted::Part:
          EXPECT_GT(rows, 0);
          EXPECT_LT(rows, whole / 2);
          break;
        case Converted::Whole:
          EXPECT_EQ(rows, whole);
          EXPECT_GE(rows, 480);
          break;
      }
    }
  }
  presenter.Reset();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
