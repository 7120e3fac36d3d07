/*
 * Holds one line until input or age clears it; Update compares texts, so telling the line already
 * shown merely restarts its time.
 */
#include "platform/notice_line.h"

namespace platform {

void NoticeLine::Tell(std::string_view utf8, uint64_t now_ms) {
  text_.assign(utf8);
  told_ms_ = now_ms;
}

void NoticeLine::InputDelivered() {
  text_.clear();
}

bool NoticeLine::Update(uint64_t now_ms) {
  if (!text_.empty() && now_ms - told_ms_ >= kNoticeShownMs) text_.clear();
  if (text_ == shown_) return false;
  shown_ = text_;
  return true;
}

}  // namespace platform
