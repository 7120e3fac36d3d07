// Showing the picture on an SDL renderer: the visible page and the pointer converted and
// repeated a whole number of times in one pass into a streaming texture, then one copy that
// fits it smoothly to the 4:3 area of the output, with black bars beside it. The blocky upscale
// before the smooth fit keeps the pixels sharp without uneven rows. The texture keeps the
// picture between frames: a frame converts only the rows where the page or the pointer changed.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/page_image.h"

namespace sdlhost {

struct PointerAt {
  bool shown = false;
  int x = 0, y = 0;  // the tip, in page pixels
};

class PagePresenter {
 public:
  PagePresenter() = default;
  ~PagePresenter();
  PagePresenter(const PagePresenter&) = delete;
  PagePresenter& operator=(const PagePresenter&) = delete;

  // Draws the whole output of out_w x out_h; the caller presents it. False when the renderer
  // refuses the texture.
  bool Draw(SDL_Renderer* renderer, int out_w, int out_h, const PointerAt& pointer);
  // Lets go of the texture (the renderer lost it or goes away).
  void Reset();
  // The texture's pixels may be gone (the renderer's targets were reset): the next frame
  // converts the whole picture.
  void Forget() { changes_.Forget(); }
  // The texture rows the last Draw converted.
  int converted_rows() const { return converted_rows_; }

 private:
  // What a texture's pixels depend on besides the page and the pointer.
  struct Geometry {
    int out_w = 0, out_h = 0, kx = 0, ky = 0;
    bool fitted = false;
    bool operator==(const Geometry&) const = default;
  };
  // Converts texture rows [first, end) into the texture.
  bool Convert(int first, int end, const Geometry& g, const platform::PictureColors& colors,
               const PointerAt& pointer);

  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* owner_ = nullptr;
  uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;
  int texture_w_ = 0, texture_h_ = 0;
  int max_w_ = 0, max_h_ = 0;  // the renderer's texture limits (0: none)
  SDL_PixelFormat* pixel_format_ = nullptr;
  std::vector<platform::FitRow> fit_;  // the rows of the texture, when it is fitted here
  int fit_ky_ = 0;
  platform::PageChanges changes_;  // the page rows the texture shows already
  Geometry drawn_;                 // the geometry of the texture's pixels
  PointerAt drawn_pointer_;        // the pointer in them
  int converted_rows_ = 0;
};

// The picture as it is presented in an output of w x h, as 0xAARRGGBB pixels (w * h of them),
// drawn through the same steps on SDL's software renderer. False when SDL cannot draw it.
bool RenderPicture(int w, int h, const PointerAt& pointer, std::vector<uint32_t>& argb);

}  // namespace sdlhost
