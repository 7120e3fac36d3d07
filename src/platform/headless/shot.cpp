/*
 * Saves the visible page as a PNG: the chain writes a pending file and calls ReplaceRegularAs for
 * the path only after each earlier step succeeded.
 */
#include "platform/display.h"
#include "platform/headless/script_host.h"
#include "platform/page_image.h"
#include "platform/png/png_file.h"
#include "platform/publish_file.h"

namespace headless {

bool WriteShot(const std::string& path) {
  platform::PendingFile file;
  return file.Create(path) &&
         platform::WriteRgbPng(file.stream(), platform::kScreenWidth, platform::kScreenHeight,
                               platform::VisiblePageRgb()) &&
         file.Finish() && file.ReplaceRegularAs(path);
}

}  // namespace headless
