#include "platform/sdl/sdl_present.h"

#include <algorithm>

#include "platform/display.h"
#include "platform/sdl/sdl_mapping.h"

namespace sdlhost {
namespace {

bool IsPlain32Bit(uint32_t format) {
  return !SDL_ISPIXELFORMAT_FOURCC(format) && !SDL_ISPIXELFORMAT_INDEXED(format) &&
         SDL_BYTESPERPIXEL(format) == 4 && SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 &&
         SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

}  // namespace

PagePresenter::~PagePresenter() {
  Reset();
}

void PagePresenter::Reset() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (pixel_format_ != nullptr) SDL_FreeFormat(pixel_format_);
  texture_ = nullptr;
  pixel_format_ = nullptr;
  owner_ = nullptr;
  texture_w_ = texture_h_ = 0;
}

bool PagePresenter::Draw(SDL_Renderer* renderer, int out_w, int out_h, const PointerAt& pointer) {
  if (renderer != owner_) {
    Reset();
    owner_ = renderer;
    // The window's own layout where the renderer takes it: the software renderer then scales
    // without converting.
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const uint32_t wanted = window != nullptr ? SDL_GetWindowPixelFormat(window)
                                              : static_cast<uint32_t>(SDL_PIXELFORMAT_UNKNOWN);
    format_ = SDL_PIXELFORMAT_UNKNOWN;
    max_w_ = max_h_ = 0;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
      max_w_ = info.max_texture_width;
      max_h_ = info.max_texture_height;
      for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
        const uint32_t f = info.texture_formats[i];
        if (IsPlain32Bit(f) && (format_ == SDL_PIXELFORMAT_UNKNOWN || f == wanted)) format_ = f;
      }
    }
    if (format_ == SDL_PIXELFORMAT_UNKNOWN) format_ = SDL_PIXELFORMAT_ARGB8888;
    pixel_format_ = SDL_AllocFormat(format_);
    if (pixel_format_ == nullptr) return false;
  }
  const Rect r = PictureRect(out_w, out_h);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  if (r.w <= 0 || r.h <= 0) return SDL_RenderClear(renderer) == 0;

  int kx = 1, ky = 1;
  UpscaleFactors(r, kx, ky);
  while (kx > 1 && max_w_ > 0 && kx * platform::kScreenWidth > max_w_) --kx;
  while (ky > 1 && max_h_ > 0 && ky * platform::kScreenHeight > max_h_) --ky;
  // Where the width is a whole multiple of the page's, the rows are fitted here as SDL's smooth
  // scaler would fit them, and the texture is the picture itself.
  const bool fitted = kx * platform::kScreenWidth == r.w && (max_h_ <= 0 || r.h <= max_h_);
  const int tw = kx * platform::kScreenWidth;
  const int th = fitted ? r.h : ky * platform::kScreenHeight;
  if (texture_ == nullptr || tw != texture_w_ || th != texture_h_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_STREAMING, tw, th);
    texture_w_ = texture_ != nullptr ? tw : 0;
    texture_h_ = texture_ != nullptr ? th : 0;
    if (texture_ == nullptr) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  if (fitted && (fit_ky_ != ky || fit_.size() != static_cast<size_t>(th))) {
    fit_ = platform::VerticalFit(ky * platform::kScreenHeight, th);
    fit_ky_ = ky;
  }
  const bool exact = tw == r.w && th == r.h;
  SDL_SetTextureScaleMode(texture_, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);

  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  platform::PictureColors colors;
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = platform::EgaColorRgb(platform::Display.palette[i]);
    colors.palette[i] = SDL_MapRGBA(pixel_format_, static_cast<uint8_t>(rgb >> 16),
                                    static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255);
  }
  colors.black = SDL_MapRGBA(pixel_format_, 0, 0, 0, 255);
  colors.white = SDL_MapRGBA(pixel_format_, 255, 255, 255, 255);
  if (fitted) {
    platform::RenderVisiblePageFitted(pixels, pitch, kx, ky, fit_, 0, th, colors, pointer.shown,
                                      pointer.x, pointer.y);
  } else {
    platform::RenderVisiblePageScaled(pixels, pitch, kx, ky, colors, pointer.shown, pointer.x,
                                      pointer.y);
  }
  SDL_UnlockTexture(texture_);

  // The bars beside or above and below the picture; the picture covers the rest.
  SDL_Rect bars[2] = {};
  if (r.w < out_w) {
    bars[0] = SDL_Rect{0, 0, r.x, out_h};
    bars[1] = SDL_Rect{r.x + r.w, 0, out_w - r.x - r.w, out_h};
  } else {
    bars[0] = SDL_Rect{0, 0, out_w, r.y};
    bars[1] = SDL_Rect{0, r.y + r.h, out_w, out_h - r.y - r.h};
  }
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer, &bar);
  }
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  return SDL_RenderCopy(renderer, texture_, nullptr, &dst) == 0;
}

bool RenderPicture(int w, int h, const PointerAt& pointer, std::vector<uint32_t>& argb) {
  argb.clear();
  if (w <= 0 || h <= 0) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  bool ok = false;
  if (renderer != nullptr) {
    PagePresenter presenter;
    argb.assign(static_cast<size_t>(w) * h, 0);
    ok = presenter.Draw(renderer, w, h, pointer) &&
         SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) == 0;
    presenter.Reset();
    SDL_DestroyRenderer(renderer);
  }
  SDL_FreeSurface(surface);
  if (!ok) argb.clear();
  return ok;
}

}  // namespace sdlhost
