#include "card/page_png.h"
#include "platform/display.h"
#include "platform/headless/script_host.h"

namespace headless {

bool WriteShot(const std::string& path) {
  return card::WriteRgbPng(path, platform::kScreenWidth, platform::kScreenHeight,
                           card::VisiblePageRgb());
}

}  // namespace headless
