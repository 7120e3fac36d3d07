// The line beside the picture that says what a command did (Host::TellPlayer), shared by every
// backend so that it stays the same time everywhere: shown until the next key or button press
// reaches the game, or kNoticeShownMs after it was told, whichever comes first. Pure: the
// backend passes its clock and shows the text when Update says it changed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr uint32_t kNoticeShownMs = 6000;

class NoticeLine {
 public:
  void Tell(std::string_view utf8, uint64_t now_ms);
  // A key or a button press reached the game: what was said is about an earlier command.
  void InputDelivered();
  // Lets the time pass; true when the text differs from what the last call returned true for.
  bool Update(uint64_t now_ms);
  // The line to show now ("" for none).
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string shown_;
  uint64_t told_ms_ = 0;
};

}  // namespace platform
