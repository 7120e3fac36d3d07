// The game in the browser: the web backend around the game. The page's
// handlers call the exported functions below, which only queue events for the host's poll.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/final_card.h"
#include "app/run_game.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/page_image.h"
#include "platform/web/web_host.h"

EM_JS(int, fishery_js_requested_game, (), { return Fishery.requestedGame(); });
EM_JS(void, fishery_js_pointer_sprite, (const uint32_t* argb, int w, int h),
      { Fishery.pointerSprite(HEAPU32.subarray(argb >> 2, (argb >> 2) + w * h), w, h); });
EM_JS(void, fishery_js_card,
      (const char* base, const char* csv, int csv_bytes, const char* player, const char* steady,
       const uint8_t* rgba, int w, int h),
      {
        Fishery.card({
          baseName : UTF8ToString(base),
          csv : HEAPU8.slice(csv, csv + csv_bytes),
          playerLine : UTF8ToString(player),
          steadyLine : UTF8ToString(steady),
          rgba : new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4)),
          width : w,
          height : h
        });
      });
EM_JS(void, fishery_js_game_over, (int code, int game), { Fishery.gameOver(code, game); });

namespace {

webhost::WebHost Host;
bool Running = false;
// Strings from the page arrive here: "code\0key\0". A fixed buffer, so that nothing is
// allocated on the stack of a program that sleeps.
char TextBuffer[128] = {};

void SendPointerSprite() {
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

// Hands the finished game's card to the page, which offers it once the game has ended.
void OfferCardOfFinalPage() {
  const app::FinalCard final_card = app::CardOfFinalPage();
  const std::vector<uint8_t>& rgb = final_card.picture_rgb;
  std::vector<uint8_t> rgba(rgb.size() / 3 * 4, 255);
  for (size_t i = 0, j = 0; i + 2 < rgb.size(); i += 3, j += 4) {
    rgba[j] = rgb[i];
    rgba[j + 1] = rgb[i + 1];
    rgba[j + 2] = rgb[i + 2];
  }
  const model::ResultCard& card = final_card.card;
  // The CSV goes over as bytes: a text decoder would drop its byte-order mark.
  fishery_js_card(card.base_name.c_str(), card.csv.data(), static_cast<int>(card.csv.size()),
                  card.player_line.c_str(), card.steady_line.c_str(), rgba.data(),
                  platform::kCardWidth, platform::kCardHeight);
}

}  // namespace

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

int main() {
  if (chdir("/fishery") != 0) std::printf("fishery: the embedded data files are missing\n");
  app::GameStart start;
  start.game_number = static_cast<uint32_t>(fishery_js_requested_game());
  start.mouse = true;  // a page always has a pointer
  start.on_final_page = &OfferCardOfFinalPage;
  SendPointerSprite();
  Running = true;
  const int code = app::RunGame(Host, start);
  Running = false;
  std::fflush(stdout);
  fishery_js_game_over(code, static_cast<int>(platform::GameNumber()));
  return code;
}
