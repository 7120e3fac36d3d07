// The page's side of the browser backend: the one host, and the functions the page's handlers
// call, which only queue events for the host's poll.
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/page_image.h"

EM_JS(void, fishery_js_pointer_sprite, (const uint32_t* argb, int w, int h),
      { Fishery.pointerSprite(HEAPU32.subarray(argb >> 2, (argb >> 2) + w * h), w, h); });

namespace {

webhost::WebHost Host;
bool Running = false;
// Strings from the page arrive here: "code\0key\0". A fixed buffer, so that nothing is
// allocated on the stack of a program that sleeps.
char TextBuffer[128] = {};

void PointerSprite() {
  std::vector<uint32_t> page(static_cast<size_t>(platform::kScreenWidth) * platform::kScreenHeight,
                             0);
  platform::DrawPointer(page.data(), 0, 0);
  std::vector<uint32_t> sprite(static_cast<size_t>(platform::kPointerWidth) *
                               platform::kPointerHeight);
  for (int y = 0; y < platform::kPointerHeight; ++y) {
    for (int x = 0; x < platform::kPointerWidth; ++x) {
      sprite[static_cast<size_t>(y) * platform::kPointerWidth + x] =
          page[static_cast<size_t>(y) * platform::kScreenWidth + x];
    }
  }
  fishery_js_pointer_sprite(sprite.data(), platform::kPointerWidth, platform::kPointerHeight);
}

}  // namespace

namespace webhost {

WebHost& PageHost() {
  return Host;
}

void SetPageRunning(bool running) {
  if (running) PointerSprite();
  Running = running;
}

}  // namespace webhost

extern "C" {

EMSCRIPTEN_KEEPALIVE char* fishery_text_buffer() {
  return TextBuffer;
}
EMSCRIPTEN_KEEPALIVE int fishery_text_buffer_size() {
  return static_cast<int>(sizeof TextBuffer);
}

EMSCRIPTEN_KEEPALIVE void fishery_key(int down, int mods, int repeat) {
  if (!Running) return;
  TextBuffer[sizeof TextBuffer - 1] = '\0';
  const size_t code_len = std::strlen(TextBuffer);
  const char* key = code_len + 1 < sizeof TextBuffer ? TextBuffer + code_len + 1 : "";
  webhost::WebEvent event;
  event.kind = down != 0 ? webhost::WebEvent::Kind::KeyDown : webhost::WebEvent::Kind::KeyUp;
  event.code.assign(TextBuffer, code_len);
  event.key.assign(key, strnlen(key, sizeof TextBuffer - code_len - 1));
  event.mods = static_cast<uint8_t>(mods & 0x0F);
  event.repeat = repeat != 0;
  Host.Queue(std::move(event));
}

EMSCRIPTEN_KEEPALIVE void fishery_pointer(double css_x, double css_y, double css_w, double css_h,
                                          int buttons) {
  if (!Running) return;
  webhost::WebEvent event;
  event.kind = webhost::WebEvent::Kind::Pointer;
  webhost::CssToPage(css_x, css_y, css_w, css_h, event.x, event.y);
  event.buttons =
      static_cast<uint16_t>(buttons & 7);  // DOM and driver agree: 1 left, 2 right, 4 middle
  Host.Queue(std::move(event));
}

EMSCRIPTEN_KEEPALIVE void fishery_toggle_scroll_lock() {
  if (!Running) return;
  webhost::WebEvent event;
  event.kind = webhost::WebEvent::Kind::ScrollLockToggle;
  Host.Queue(std::move(event));
}

// The number of the game being played once the start-up has seeded (0 before, or none).
EMSCRIPTEN_KEEPALIVE int fishery_game_number() {
  return static_cast<int>(platform::GameNumber());
}

EMSCRIPTEN_KEEPALIVE int fishery_settled() {
  return Running && Host.Settled() ? 1 : 0;
}

}  // extern "C"
