/*
 * Saves the visible page as a PNG by handing its RGB pixels and the screen size to the PNG writer.
 */
#include "platform/display.h"
#include "platform/headless/script_host.h"
#include "platform/page_image.h"
#include "platform/png/png_file.h"

namespace headless {

bool WriteShot(const std::string& path) {
  return platform::WriteRgbPng(path, platform::kScreenWidth, platform::kScreenHeight,
                               platform::VisiblePageRgb());
}

}  // namespace headless
