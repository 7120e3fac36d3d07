// The PC speaker on the desktop: a square wave of the asked frequency, queued to SDL's audio
// device from the poll, so that nothing of ours runs on the audio thread.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace sdlhost {

class SdlSpeaker {
 public:
  SdlSpeaker() = default;
  ~SdlSpeaker() { Close(); }
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Sound is optional: without a device the speaker is simply silent. After SDL has started.
  // The device is open only while tones sound and for a while after.
  void Open();
  void Close();

  void Tone(uint32_t hz);  // 0: silence
  // Keeps the device's queue a little ahead of what it plays; closes it after a silence.
  void Feed();
  bool open() const { return available_; }                        // a device exists
  bool sounding() const { return audio_ != 0 && tone_hz_ != 0; }  // Feed has work

 private:
  bool OpenDevice();
  void CloseDevice();

  bool available_ = false;
  uint64_t silent_since_ms_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  int audio_rate_ = 0;
  uint32_t tone_hz_ = 0;
  double phase_ = 0.0;
};

}  // namespace sdlhost
