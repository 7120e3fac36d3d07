#include "platform/sdl/sdl_picture.h"

namespace sdlhost {

void DrawIcon(uint32_t* argb) {
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      uint32_t c = 0;  // transparent
      // Rounded square of sea.
      const int ex = x < 4 ? 4 - x : (x > 27 ? x - 27 : 0);
      const int ey = y < 4 ? 4 - y : (y > 27 ? y - 27 : 0);
      if (ex * ex + ey * ey <= 16) c = 0xFF0000AAu;
      // Body: an ellipse; tail: a wedge behind it; an eye.
      const int bx = x - 14, by = y - 16;
      const bool body = bx * bx * 36 + by * by * 100 <= 3600;
      const bool tail = x >= 22 && x <= 28 && (y - 16) * (y - 16) * 4 <= (x - 21) * (x - 21) * 4;
      if (body || tail) c = 0xFFFFAA00u;
      if ((x - 9) * (x - 9) + (y - 15) * (y - 15) <= 2) c = 0xFF000000u;
      argb[y * kIconSize + x] = c;
    }
  }
}

}  // namespace sdlhost
