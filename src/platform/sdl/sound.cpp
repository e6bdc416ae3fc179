// The model's sound device on the desktop: an SDL audio device at 44,100 Hz, 16-bit mono,
// whose callback (on SDL's audio thread) mixes the sound object's playing buffers, which
// moves their play cursors. SDL holds the callback off while the device is locked.
#include <array>

#include "platform/sdl/sdl_host.h"

namespace {

constexpr uint16_t kDeviceSamplesPerCallback = 512;
constexpr uint32_t kMixChunk = 1024;

std::array<SDL_AudioDeviceID, kMaxSounds> Devices{};

SDL_AudioDeviceID& DeviceOf(SoundHandle sound) {
  return Devices[Model.sounds.Index(sound)];
}

void PlayDevice(void* userdata, Uint8* stream, int length) {
  auto* sound = static_cast<PlatformSound*>(userdata);
  auto* output = reinterpret_cast<int16_t*>(stream);
  const auto samples = static_cast<uint32_t>(length / 2);
  int32_t mix[kMixChunk];
  for (uint32_t done = 0; done < samples; done += kMixChunk) {
    const uint32_t count = std::min(samples - done, kMixChunk);
    std::fill_n(mix, count, 0);
    MixSoundBuffers(sound, mix, count);
    ClipMix(mix, output + done, count);
  }
}

}  // namespace

bool HostOpenSound(SoundHandle sound) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kDeviceRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceSamplesPerCallback;
  wanted.callback = PlayDevice;
  wanted.userdata = sound;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware plays.
  DeviceOf(sound) = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (DeviceOf(sound) == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(DeviceOf(sound), 0);
  return true;
}

void HostCloseSound(SoundHandle sound) {
  SDL_CloseAudioDevice(DeviceOf(sound));
  DeviceOf(sound) = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void HostLockSound(SoundHandle sound, bool locked) {
  if (sound == nullptr || DeviceOf(sound) == 0) return;
  if (locked) {
    SDL_LockAudioDevice(DeviceOf(sound));
  } else {
    SDL_UnlockAudioDevice(DeviceOf(sound));
  }
}
