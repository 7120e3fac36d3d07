#include "platform/sdl/sdl_present.h"

#include <algorithm>
#include <utility>

#include "platform/display.h"
#include "platform/sdl/sdl_mapping.h"

namespace sdlhost {
namespace {

bool IsPlain32Bit(uint32_t format) {
  return !SDL_ISPIXELFORMAT_FOURCC(format) && !SDL_ISPIXELFORMAT_INDEXED(format) &&
         SDL_BYTESPERPIXEL(format) == 4 && SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 &&
         SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

// Where a pointer is seen: nowhere when hidden.
bool SamePlace(const PointerAt& a, const PointerAt& b) {
  return a.shown == b.shown && (!a.shown || (a.x == b.x && a.y == b.y));
}

// At most three bands of rows [first, end): once merged, in order, none overlapping or touching.
struct Bands {
  static constexpr int kMost = 3;
  int first[kMost] = {}, end[kMost] = {};
  int count = 0;
  void Add(int f, int e) {
    if (f >= e || count == kMost) return;
    first[count] = f;
    end[count] = e;
    ++count;
  }
  void Merge() {
    for (int i = 1; i < count; ++i) {
      for (int k = i; k > 0 && first[k] < first[k - 1]; --k) {
        std::swap(first[k], first[k - 1]);
        std::swap(end[k], end[k - 1]);
      }
    }
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      if (kept > 0 && first[i] <= end[kept - 1]) {
        end[kept - 1] = std::max(end[kept - 1], end[i]);
      } else {
        first[kept] = first[i];
        end[kept] = end[i];
        ++kept;
      }
    }
    count = kept;
  }
};

void AddPointerRows(Bands& bands, const PointerAt& p) {
  if (!p.shown) return;
  bands.Add(std::max(p.y, 0), std::min(p.y + platform::kPointerHeight, platform::kScreenHeight));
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
  changes_.Forget();
}

bool PagePresenter::Draw(SDL_Renderer* renderer, int out_w, int out_h, const PointerAt& pointer) {
  converted_rows_ = 0;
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
    changes_.Forget();
  }
  if (fitted && (fit_ky_ != ky || fit_.size() != static_cast<size_t>(th))) {
    fit_ = platform::VerticalFit(ky * platform::kScreenHeight, th);
    fit_ky_ = ky;
  }
  const bool exact = tw == r.w && th == r.h;
  SDL_SetTextureScaleMode(texture_, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);

  const Geometry geometry{out_w, out_h, kx, ky, fitted};
  if (!(geometry == drawn_)) changes_.Forget();
  drawn_ = geometry;
  // The page rows to convert again: the changed ones, and where the pointer was and is.
  Bands page;
  int first = 0, end = 0;
  changes_.Take(first, end);
  page.Add(first, end);
  if (!SamePlace(pointer, drawn_pointer_)) {
    AddPointerRows(page, drawn_pointer_);
    AddPointerRows(page, pointer);
  }
  page.Merge();
  Bands rows;
  for (int i = 0; i < page.count; ++i) {
    if (fitted) {
      platform::FittedRowsShowing(fit_, ky, page.first[i], page.end[i], first, end);
    } else {
      first = page.first[i] * ky;
      end = page.end[i] * ky;
    }
    rows.Add(first, end);
  }
  rows.Merge();  // neighbouring page rows share blended output rows
  // The colours in the texture's format, once for all the bands.
  platform::PictureColors colors;
  if (rows.count > 0) {
    for (int i = 0; i < 16; ++i) {
      const uint32_t rgb = platform::EgaColorRgb(platform::Display.palette[i]);
      colors.palette[i] =
          SDL_MapRGBA(pixel_format_, static_cast<uint8_t>(rgb >> 16),
                      static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), 255);
    }
    colors.black = SDL_MapRGBA(pixel_format_, 0, 0, 0, 255);
    colors.white = SDL_MapRGBA(pixel_format_, 255, 255, 255, 255);
  }
  for (int i = 0; i < rows.count; ++i) {
    if (!Convert(rows.first[i], rows.end[i], geometry, colors, pointer)) {
      changes_.Forget();  // part of the picture may be missing
      return false;
    }
    converted_rows_ += rows.end[i] - rows.first[i];
  }
  drawn_pointer_ = pointer;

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

bool PagePresenter::Convert(int first, int end, const Geometry& g,
                            const platform::PictureColors& colors, const PointerAt& pointer) {
  // Every pixel of the locked rows is written: a renderer may hand out a buffer of its own.
  const SDL_Rect band{0, first, texture_w_, end - first};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &band, &pixels, &pitch) != 0) return false;
  if (g.fitted) {
    platform::RenderVisiblePageFitted(pixels, pitch, g.kx, g.ky, fit_, first, end, colors,
                                      pointer.shown, pointer.x, pointer.y);
  } else {
    // The bands of this path are whole page rows.
    platform::RenderVisiblePageScaled(pixels, pitch, g.kx, g.ky, first / g.ky, end / g.ky, colors,
                                      pointer.shown, pointer.x, pointer.y);
  }
  SDL_UnlockTexture(texture_);
  return true;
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
