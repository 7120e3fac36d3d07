#include "platform/sdl/sdl_speaker.h"

#include "platform/sdl/sdl_quiet_stderr.h"
#include "platform/speaker.h"

namespace sdlhost {
namespace {

constexpr int kAudioRate = 44100;
constexpr int16_t kAudioAmplitude = 4000;
constexpr uint32_t kAudioAheadMs = 100;
// Tones come in runs (a melody, the steps of a sound effect): the device stays open between
// them, and closes after this long without one.
constexpr uint64_t kCloseSilentAfterMs = 3000;

}  // namespace

void SdlSpeaker::Open() {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  // Whether a device opens; it is opened again when a tone starts.
  available_ = OpenDevice();
  CloseDevice();
  if (!available_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSpeaker::OpenDevice() {
  if (audio_ != 0) return true;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the poll
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  audio_rate_ = have.freq > 0 ? have.freq : kAudioRate;
  return audio_ != 0;
}

void SdlSpeaker::CloseDevice() {
  if (audio_ == 0) return;
  SDL_CloseAudioDevice(audio_);
  audio_ = 0;
}

void SdlSpeaker::Close() {
  CloseDevice();
  if (available_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  available_ = false;
}

void SdlSpeaker::Tone(uint32_t hz) {
  hz = platform::AudibleTone(hz);
  if (hz == 0) {
    if (tone_hz_ != 0) silent_since_ms_ = SDL_GetTicks64();
    tone_hz_ = 0;
    if (audio_ == 0) return;
    SDL_ClearQueuedAudio(audio_);
    SDL_PauseAudioDevice(audio_, 1);
    return;
  }
  if (hz == tone_hz_) return;
  tone_hz_ = hz;
  if (!available_ || !OpenDevice()) return;
  SDL_ClearQueuedAudio(audio_);
  Feed();
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlSpeaker::Feed() {
  if (audio_ == 0) return;
  if (tone_hz_ == 0) {
    // Even paused, an open device keeps SDL's audio thread waking every buffer.
    if (SDL_GetTicks64() - silent_since_ms_ >= kCloseSilentAfterMs) CloseDevice();
    return;
  }
  const uint32_t ahead_bytes = static_cast<uint32_t>(audio_rate_) * kAudioAheadMs / 1000 * 2;
  int16_t chunk[512] = {};
  const double step = static_cast<double>(tone_hz_) / audio_rate_;
  while (SDL_GetQueuedAudioSize(audio_) < ahead_bytes) {
    for (int16_t& sample : chunk) {
      sample = phase_ < 0.5 ? kAudioAmplitude : static_cast<int16_t>(-kAudioAmplitude);
      phase_ += step;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
    if (SDL_QueueAudio(audio_, chunk, sizeof chunk) != 0) break;
  }
}

}  // namespace sdlhost
