// Showing the picture on an SDL renderer: the visible page and the pointer converted and
// repeated a whole number of times in one pass into a streaming texture, then one copy that
// fits it smoothly to the 4:3 area of the output, with black bars beside it. The blocky upscale
// before the smooth fit keeps the pixels sharp without uneven rows.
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

 private:
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* owner_ = nullptr;
  uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;
  int texture_w_ = 0, texture_h_ = 0;
  int max_w_ = 0, max_h_ = 0;  // the renderer's texture limits (0: none)
  SDL_PixelFormat* pixel_format_ = nullptr;
  std::vector<platform::FitRow> fit_;  // the rows of the texture, when it is fitted here
  int fit_ky_ = 0;
};

// The picture as it is presented in an output of w x h, as 0xAARRGGBB pixels (w * h of them),
// drawn through the same steps on SDL's software renderer. False when SDL cannot draw it.
bool RenderPicture(int w, int h, const PointerAt& pointer, std::vector<uint32_t>& argb);

}  // namespace sdlhost
