// The model's sound device in the browser: each animation frame mixes what the audio graph's
// clock says is due (30 ms ahead) and hands it to the page's AudioWorklet, which moves the
// buffers' play cursors. A buffer played once goes to the page whole when it starts, as the
// page's effect player takes it, and only its cursor moves with the frames. The page starts
// its audio on the first key press or click (the browser's autoplay rule); until then the
// samples are dropped and the cursors run on.
#include <emscripten.h>

#include <array>
#include <cmath>

#include "platform/web/web_host.h"

namespace {

constexpr uint64_t kLeadSamples = 3 * 441;  // 30 ms ahead of the clock
// More due than this (the page was not drawn for a while, hidden): what it missed is skipped.
constexpr uint64_t kLongestHandOver = 4 * 441;

struct WebSound {
  uint64_t handedOver = 0;  // samples due by the clock and handed to the page, since 0 ms
  std::array<int, kMaxSoundBuffers> effectPlays{};  // a one-shot buffer's plays sent
  SoundBufferHandle effect = nullptr;               // the one-shot buffer the page plays, if any
  int effectStops = 0;                              // its stops when it was sent
};
std::array<WebSound, kMaxSounds> Sounds;
std::vector<int32_t> Mix;  // scratch for the hand-over, grown once
std::vector<float> Samples;

EM_JS(void, PageStreamSamples, (const float* samples, int count, int rate), {
  Module.kovaPage.streamSamples(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), rate);
});
EM_JS(void, PageEffectPlay, (const float* samples, int count, int rate, double gain), {
  Module.kovaPage.effectPlay(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), rate, gain);
});
EM_JS(void, PageEffectStop, (), { Module.kovaPage.effectStop(); });
// Milliseconds on the audio graph's clock once it runs (on the page's clock before, and
// continuous across the change), so that the cursors move as the samples are played.
EM_JS(double, PageSoundClock, (), { return Module.kovaPage.soundClock(); });

uint64_t DueSamples() {
  return static_cast<uint64_t>(PageSoundClock() * kDeviceRate / 1000.0) + kLeadSamples;
}

float Sample(int32_t value) {
  return static_cast<float>(value) / 32768.0f;
}

// A one-shot buffer that has started since the last frame goes to the page whole from its
// cursor; stopping it stops the page's effect (which otherwise plays to its end).
void HandOverEffect(WebSound& sound, SoundBufferHandle buffer) {
  if (sound.effect == buffer && buffer->stopCalls != sound.effectStops) {
    PageEffectStop();
    sound.effect = nullptr;
  }
  const size_t index = Model.soundBuffers.Index(buffer);
  if (!buffer->playing.load() || sound.effectPlays[index] == buffer->playCalls) return;
  sound.effectPlays[index] = buffer->playCalls;
  sound.effect = buffer;
  sound.effectStops = buffer->stopCalls;
  const uint32_t first = buffer->playCursor.load() / 2;
  const uint32_t count = buffer->bytes / 2 - first;
  Samples.resize(std::max<size_t>(Samples.size(), count));
  const auto* data = reinterpret_cast<const int16_t*>(buffer->data.get());
  for (uint32_t i = 0; i < count; ++i)
    Samples[i] = Sample(data[first + i]);
  PageEffectPlay(Samples.data(), static_cast<int>(count), static_cast<int>(kDeviceRate),
                 std::pow(10.0, buffer->volume.load() / 2000.0));
}

void PumpSoundObject(SoundHandle handle) {
  WebSound& sound = Sounds[Model.sounds.Index(handle)];
  const uint64_t due = DueSamples();
  uint64_t count = due - std::min(due, sound.handedOver);
  if (count > kLongestHandOver) {
    MixSoundBuffers(handle, nullptr, static_cast<uint32_t>(count - kLeadSamples));
    count = kLeadSamples;
  }
  sound.handedOver = due;
  for (PlatformSoundBuffer& buffer : Model.soundBuffers.records) {
    if (!Model.soundBuffers.Holds(&buffer) || buffer.primary || buffer.sound.load() != handle) {
      continue;
    }
    if (!buffer.looping.load()) HandOverEffect(sound, &buffer);
  }
  Mix.assign(count, 0);
  MixSoundBuffers(handle, Mix.data(), static_cast<uint32_t>(count), false);
  if (count == 0) return;
  Samples.resize(std::max<size_t>(Samples.size(), count));
  for (uint64_t i = 0; i < count; ++i)
    Samples[i] = Sample(std::clamp<int32_t>(Mix[i], -32768, 32767));
  PageStreamSamples(Samples.data(), static_cast<int>(count), static_cast<int>(kDeviceRate));
}

}  // namespace

void PumpSound() {
  for (PlatformSound& sound : Model.sounds.records) {
    if (Model.sounds.Holds(&sound)) PumpSoundObject(&sound);
  }
}

bool HostOpenSound(SoundHandle sound) {
  Sounds[Model.sounds.Index(sound)] = {};
  Sounds[Model.sounds.Index(sound)].handedOver = DueSamples();
  return true;
}

void HostCloseSound(SoundHandle sound) {
  if (Sounds[Model.sounds.Index(sound)].effect != nullptr) PageEffectStop();
}

void HostLockSound(SoundHandle, bool) {}
