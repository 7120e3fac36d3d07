// The line under the picture that says why a command did nothing (the host's notice), drawn by
// the desktop window around the picture, never in it: in the window and in full screen alike.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/sdl_mapping.h"

namespace sdlhost {

// The picture 4:3 as large as fits with the line's strip under it, the two centred together.
struct LayoutWithLine {
  Rect picture;
  Rect line;
};
LayoutWithLine LayOutWithLine(int w, int h);

// The scale of the line's glyphs (8 x 14 cells) for a text of `chars` characters in `line`:
// as large as the strip's height allows and narrow enough for its width, at least 1.
int LineGlyphScale(const Rect& line, size_t chars);

// The text of the notice in the game's code page: the dashes and guillemets code page 866 lacks
// as plain ones.
std::string LineText(const std::string& utf8);

class NoticeStrip {
 public:
  NoticeStrip() = default;
  ~NoticeStrip();
  NoticeStrip(const NoticeStrip&) = delete;
  NoticeStrip& operator=(const NoticeStrip&) = delete;

  void SetText(const std::string& utf8);
  // Black strip, the text centred on it. False when SDL refused to draw.
  bool Draw(SDL_Renderer* renderer, const Rect& line);
  // The renderer's textures are gone.
  void Reset();

 private:
  bool Render(SDL_Renderer* renderer, int scale);

  std::string text_;  // code page 866
  std::vector<uint8_t> font_;
  bool font_read_ = false;
  SDL_Texture* texture_ = nullptr;
  SDL_Renderer* owner_ = nullptr;
  std::string drawn_text_;
  int drawn_scale_ = 0;
};

}  // namespace sdlhost
