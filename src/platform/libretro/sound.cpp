// The model's sound device in the core: it plays the buffers as the virtual clock advances,
// 44.1 samples a millisecond (exact over time), and each frame hands what it played to the
// frontend as stereo at 44,100 Hz.
#include <algorithm>

#include "platform/libretro/libretro_host.h"

namespace {

constexpr size_t kLargestAdvance = 4410;  // samples mixed at once: 100 ms

struct CoreSound {
  std::array<int32_t, kLargestAdvance> mix{};
  std::array<int16_t, kLargestAdvance> clipped{};
  std::vector<int16_t> pending;  // played, not yet handed over: left and right
};
CoreSound Sound;

// Samples played in the first `milliseconds`: the difference of two of these is exact over
// any stretch of time, with no drift.
uint64_t SamplesBy(uint64_t milliseconds) {
  return milliseconds * kDeviceRate / 1000;
}

void Play(uint32_t count) {
  std::fill_n(Sound.mix.begin(), count, 0);
  for (PlatformSound& sound : Model.sounds.records) {
    if (Model.sounds.Holds(&sound)) MixSoundBuffers(&sound, Sound.mix.data(), count);
  }
  ClipMix(Sound.mix.data(), Sound.clipped.data(), count);
  for (uint32_t i = 0; i < count; ++i) {
    Sound.pending.push_back(Sound.clipped[i]);
    Sound.pending.push_back(Sound.clipped[i]);
  }
}

}  // namespace

void AdvanceSound(uint32_t milliseconds) {
  const uint64_t before = Clock.soundMilliseconds;
  Clock.soundMilliseconds += milliseconds;
  uint64_t samples = SamplesBy(Clock.soundMilliseconds) - SamplesBy(before);
  while (samples > 0) {
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(samples, kLargestAdvance));
    Play(count);
    samples -= count;
  }
}

void HandOverSound() {
  size_t done = 0;
  const size_t frames = Sound.pending.size() / 2;
  // A frontend may take the frames in parts; one that takes none is not asked again.
  while (Frontend.audio != nullptr && done < frames) {
    const size_t taken = Frontend.audio(Sound.pending.data() + 2 * done, frames - done);
    if (taken == 0) break;
    done += taken;
  }
  Sound.pending.clear();
}

void DropSound() {
  Sound.pending.clear();
  Sound.pending.reserve(4 * kLargestAdvance);  // a frame's samples, and more, without growing
}

bool HostOpenSound(SoundHandle) {
  return true;
}

void HostCloseSound(SoundHandle) {}
void HostLockSound(SoundHandle, bool) {}
