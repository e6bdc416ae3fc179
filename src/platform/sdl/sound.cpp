// DirectSound's part: an SDL audio device at 44,100 Hz, 16-bit mono, whose callback plays
// the secondary buffers (the looping stream and the static effect) and moves their play
// cursors.
//
// Memory order between the drawing thread and the audio callback, without locks: the
// drawing thread writes a buffer's bytes between LockBuffer and UnlockBuffer, and
// UnlockBuffer raises the buffer's `writes` count with release order; the callback loads
// that count with acquire order before it reads any bytes, so everything written before an
// unlock is seen by the callbacks that follow. The callback publishes the play cursor with
// release order after it has read the bytes, and LockBuffer (like GetPlayCursor) loads it
// with acquire order, so the bytes read by every callback up to that one are behind it
// before the drawing thread writes them again; the mixer reads the cursor itself only now
// and then, so the lock must do it. SetBufferPosition exchanges the cursor rather than
// storing it, which keeps the callback's release in force for the loads that follow. The two
// never touch the same bytes at the same time because the mixer writes only slots four or
// more ahead of the play cursor (the device reads 512 samples, 1,024 bytes, per callback).
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace {

constexpr int kDeviceRate = 44100;
constexpr uint16_t kDeviceSamplesPerCallback = 512;
constexpr int32_t kUnityGain = 1 << 15;    // Q15: a 16-bit sample times the gain fits in 31 bits
constexpr int32_t kSilentVolume = -10000;  // DSBVOLUME_MIN, hundredths of a decibel
constexpr uint32_t kSmallestBuffer = 4;    // DSBSIZE_MIN
constexpr uint32_t kLargestBuffer = 0x0FFFFFFF;  // DSBSIZE_MAX
constexpr int kMixChunk = 1024;

bool IsDeviceFormat(const WaveFormat& format) {
  return format.formatTag == 1 && format.channels == 1 &&
         format.samplesPerSecond == static_cast<uint32_t>(kDeviceRate) &&
         format.bitsPerSample == 16 && format.blockAlign == 2 &&
         format.bytesPerSecond == static_cast<uint32_t>(kDeviceRate) * 2;
}

}  // namespace

struct PlatformSoundBuffer {
  PlatformSound* sound = nullptr;
  bool primary = false;
  uint32_t bytes = 0;
  WaveFormat format;
  std::unique_ptr<uint8_t[]> data;
  std::atomic<uint32_t> playCursor{0};  // bytes, always even
  std::atomic<bool> playing{false};
  std::atomic<bool> looping{false};
  std::atomic<int32_t> gain{kUnityGain};
  std::atomic<uint32_t> writes{0};  // raised by every UnlockBuffer
};

struct PlatformSound {
  SDL_AudioDeviceID device = 0;
  PlatformSoundBuffer* primaryBuffer = nullptr;
  // Changed only while the device is locked, which is also when the callback cannot run.
  std::vector<PlatformSoundBuffer*> secondaryBuffers;
};

namespace {

// Adds up to `count` samples of the buffer at its play cursor into `mix`.
void MixBuffer(PlatformSoundBuffer& buffer, int32_t* mix, int count) {
  buffer.writes.load(std::memory_order_acquire);
  uint32_t start = buffer.playCursor.load(std::memory_order_acquire);
  const bool looping = buffer.looping.load(std::memory_order_relaxed);
  const int32_t gain = buffer.gain.load(std::memory_order_relaxed);
  const uint8_t* data = buffer.data.get();
  const uint32_t size = buffer.bytes & ~1u;
  uint32_t position = start;
  bool ended = false;
  for (int i = 0; i < count; ++i) {
    if (position >= size) {
      if (!looping) {
        ended = true;
        break;
      }
      position = 0;
    }
    int16_t sample;
    std::memcpy(&sample, data + position, sizeof sample);
    mix[i] += sample * gain >> 15;
    position += 2;
  }
  if (position >= size) {
    if (looping) {
      position = 0;
    } else {
      ended = true;
    }
  }
  if (ended) {
    // A buffer played once stops at its end with its position back at 0.
    buffer.playCursor.store(0, std::memory_order_release);
    buffer.playing.store(false, std::memory_order_release);
    return;
  }
  // A SetBufferPosition made meanwhile wins over the advance.
  buffer.playCursor.compare_exchange_strong(start, position, std::memory_order_release,
                                            std::memory_order_relaxed);
}

void PlayDevice(void* userdata, Uint8* stream, int length) {
  auto* sound = static_cast<PlatformSound*>(userdata);
  auto* output = reinterpret_cast<int16_t*>(stream);
  int samples = length / 2;
  int32_t mix[kMixChunk];
  for (int done = 0; done < samples; done += kMixChunk) {
    int count = samples - done < kMixChunk ? samples - done : kMixChunk;
    std::memset(mix, 0, sizeof(int32_t) * count);
    for (PlatformSoundBuffer* buffer : sound->secondaryBuffers) {
      if (buffer->playing.load(std::memory_order_acquire)) MixBuffer(*buffer, mix, count);
    }
    for (int i = 0; i < count; ++i) {
      int32_t value = mix[i];
      if (value > 32767) value = 32767;
      if (value < -32768) value = -32768;
      output[done + i] = static_cast<int16_t>(value);
    }
  }
}

bool InsideBuffer(const PlatformSoundBuffer& buffer, const void* pointer, uint32_t bytes) {
  const uint8_t* start = buffer.data.get();
  const auto* at = static_cast<const uint8_t*>(pointer);
  return at >= start && at + bytes <= start + buffer.bytes;
}

}  // namespace

SoundHandle CreateSound() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto* sound = new PlatformSound;
  SDL_AudioSpec wanted{};
  wanted.freq = kDeviceRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceSamplesPerCallback;
  wanted.callback = PlayDevice;
  wanted.userdata = sound;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware plays.
  sound->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (sound->device == 0) {
    delete sound;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(sound->device, 0);
  return sound;
}

bool SetPriorityLevel(SoundHandle sound, WindowHandle window) {
  return sound != nullptr && IsLiveWindow(window);
}

SoundBufferHandle CreatePrimaryBuffer(SoundHandle sound) {
  if (sound == nullptr || sound->primaryBuffer != nullptr) return nullptr;
  auto* buffer = new PlatformSoundBuffer;
  buffer->sound = sound;
  buffer->primary = true;
  sound->primaryBuffer = buffer;
  return buffer;
}

// The device plays 44,100 Hz, 16-bit mono; the primary buffer takes only that format.
bool SetBufferFormat(SoundBufferHandle primary, const WaveFormat& format) {
  if (primary == nullptr || !primary->primary || !IsDeviceFormat(format)) return false;
  primary->format = format;
  return true;
}

// Secondary buffers are played sample for sample, so they must be in the device's format.
SoundBufferHandle CreateSecondaryBuffer(SoundHandle sound, uint32_t bytes,
                                        const WaveFormat& format) {
  if (sound == nullptr || !IsDeviceFormat(format)) return nullptr;
  if (bytes < kSmallestBuffer || bytes > kLargestBuffer || bytes % format.blockAlign != 0) {
    return nullptr;
  }
  auto* buffer = new PlatformSoundBuffer;
  buffer->sound = sound;
  buffer->bytes = bytes;
  buffer->format = format;
  buffer->data = std::make_unique<uint8_t[]>(bytes);  // silent
  SDL_LockAudioDevice(sound->device);
  sound->secondaryBuffers.push_back(buffer);
  SDL_UnlockAudioDevice(sound->device);
  return buffer;
}

bool LockBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** first,
                uint32_t* firstBytes, void** second, uint32_t* secondBytes) {
  if (buffer == nullptr || buffer->primary || first == nullptr || firstBytes == nullptr) {
    return false;
  }
  if (offset >= buffer->bytes || bytes == 0 || bytes > buffer->bytes) return false;
  buffer->playCursor.load(std::memory_order_acquire);  // orders the device's reads first
  uint32_t head = bytes < buffer->bytes - offset ? bytes : buffer->bytes - offset;
  uint32_t tail = bytes - head;
  if (tail > 0 && (second == nullptr || secondBytes == nullptr)) return false;
  *first = buffer->data.get() + offset;
  *firstBytes = head;
  if (second != nullptr) *second = tail > 0 ? buffer->data.get() : nullptr;
  if (secondBytes != nullptr) *secondBytes = tail;
  return true;
}

bool UnlockBuffer(SoundBufferHandle buffer, void* first, uint32_t firstBytes, void* second,
                  uint32_t secondBytes) {
  if (buffer == nullptr || buffer->primary || first == nullptr) return false;
  if (!InsideBuffer(*buffer, first, firstBytes)) return false;
  if (second != nullptr && !InsideBuffer(*buffer, second, secondBytes)) return false;
  buffer->writes.fetch_add(1, std::memory_order_release);
  return true;
}

bool PlayBuffer(SoundBufferHandle buffer, bool looping) {
  if (buffer == nullptr) return false;
  if (buffer->primary) return true;  // the device plays all along
  buffer->looping.store(looping, std::memory_order_relaxed);
  buffer->playing.store(true, std::memory_order_release);
  return true;
}

bool StopBuffer(SoundBufferHandle buffer) {
  if (buffer == nullptr) return false;
  buffer->playing.store(false, std::memory_order_release);
  return true;
}

bool SetBufferPosition(SoundBufferHandle buffer, uint32_t offset) {
  if (buffer == nullptr || buffer->primary || offset >= buffer->bytes) return false;
  buffer->playCursor.exchange(offset & ~1u, std::memory_order_acq_rel);
  return true;
}

bool GetPlayCursor(SoundBufferHandle buffer, uint32_t* playCursor) {
  if (buffer == nullptr || playCursor == nullptr) return false;
  *playCursor = buffer->playCursor.load(std::memory_order_acquire);
  return true;
}

bool IsBufferPlaying(SoundBufferHandle buffer, bool* playing) {
  if (buffer == nullptr || playing == nullptr) return false;
  *playing = buffer->primary || buffer->playing.load(std::memory_order_acquire);
  return true;
}

bool SetBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel) {
  if (buffer == nullptr || buffer->primary) return false;
  if (hundredthsOfDecibel > 0 || hundredthsOfDecibel < kSilentVolume) return false;
  int32_t gain = 0;
  if (hundredthsOfDecibel > kSilentVolume) {
    gain = static_cast<int32_t>(
        std::lround(kUnityGain * std::pow(10.0, hundredthsOfDecibel / 2000.0)));
  }
  buffer->gain.store(gain, std::memory_order_relaxed);
  return true;
}

void ReleaseSoundBuffer(SoundBufferHandle buffer) {
  if (buffer == nullptr) return;
  PlatformSound* sound = buffer->sound;
  if (sound != nullptr && buffer->primary) {
    sound->primaryBuffer = nullptr;
  } else if (sound != nullptr) {
    SDL_LockAudioDevice(sound->device);
    std::erase(sound->secondaryBuffers, buffer);
    SDL_UnlockAudioDevice(sound->device);
  }
  delete buffer;
}

void ReleaseSound(SoundHandle sound) {
  if (sound == nullptr) return;
  SDL_CloseAudioDevice(sound->device);
  for (PlatformSoundBuffer* buffer : sound->secondaryBuffers)
    buffer->sound = nullptr;
  if (sound->primaryBuffer != nullptr) sound->primaryBuffer->sound = nullptr;
  delete sound;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
