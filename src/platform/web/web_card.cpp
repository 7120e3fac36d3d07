/*
 * Gathers the result card's texts, CSV and picture in locals of one function and passes raw
 * pointers to them to the page's script. The script makes its own copies during the call, so
 * nothing on the page refers to this memory afterwards.
 */
#include "platform/web/web_card.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/result_card.h"
#include "platform/machine.h"
#include "platform/page_image.h"

// slice copies where subarray would only view the heap; the buffers behind these pointers are
// freed once OfferCardOfFinalPage returns.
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

namespace webhost {

void OfferCardOfFinalPage() {
  const platform::CalendarDate today = platform::Today();
  const model::ResultCard card = model::MakeResultCard(
      platform::GameNumber(), model::CardDate{today.year, today.month, today.day});
  const std::vector<uint8_t> rgb = platform::VisiblePageRgb43();
  // Filling with 255 makes every pixel opaque, as the loop writes only R, G and B. Two pixels: 6 /
  // 3 * 4 = 8 bytes.
  std::vector<uint8_t> rgba(rgb.size() / 3 * 4, 255);
  for (size_t i = 0, j = 0; i + 2 < rgb.size(); i += 3, j += 4) {
    rgba[j] = rgb[i];
    rgba[j + 1] = rgb[i + 1];
    rgba[j + 2] = rgb[i + 2];
  }
  // The CSV goes over as bytes: a text decoder would drop its byte-order mark.
  fishery_js_card(card.base_name.c_str(), card.csv.data(), static_cast<int>(card.csv.size()),
                  card.player_line.c_str(), card.steady_line.c_str(), rgba.data(),
                  platform::kCardWidth, platform::kCardHeight);
}

}  // namespace webhost
