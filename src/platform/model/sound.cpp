// Sound buffers as DirectSound has them: a primary buffer of the output format and secondary
// buffers of it, one or two regions per lock, play cursors, play once or looping, volume.
// The host's device mixes the playing buffers through MixSoundBuffers and so moves their
// cursors.
//
// Memory order between the drawing thread and the device, without locks: the drawing thread
// writes a buffer's bytes between LockBuffer and UnlockBuffer, and UnlockBuffer raises the
// buffer's `writes` count with release order; the device loads that count with acquire
// order before it reads any bytes, so everything written before an unlock is seen by the
// mixing that follows. The device publishes the play cursor with release order after it has
// read the bytes, and LockBuffer (like GetPlayCursor) loads it with acquire order, so the
// bytes read up to that cursor are behind it before the drawing thread writes them again; the
// mixer reads the cursor itself only now and then, so the lock must do it. SetBufferPosition
// exchanges the cursor rather than storing it, which keeps the device's release in force for
// the loads that follow. The two never touch the same bytes at the same time because the
// mixer writes only slots four or more ahead of the play cursor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/model/model.h"

namespace {

constexpr uint32_t kSmallestBuffer = 4;          // DSBSIZE_MIN
constexpr uint32_t kLargestBuffer = 0x0FFFFFFF;  // DSBSIZE_MAX
constexpr uint32_t kSampleBytes = 2;

bool HoldsBuffer(SoundBufferHandle buffer) {
  return Model.soundBuffers.Holds(buffer);
}

bool DeviceFormat(const WaveFormat& format) {
  return format.formatTag == kDeviceFormat.formatTag && format.channels == kDeviceFormat.channels &&
         format.samplesPerSecond == kDeviceFormat.samplesPerSecond &&
         format.bytesPerSecond == kDeviceFormat.bytesPerSecond &&
         format.blockAlign == kDeviceFormat.blockAlign &&
         format.bitsPerSample == kDeviceFormat.bitsPerSample;
}

bool InsideBuffer(const PlatformSoundBuffer& buffer, const void* pointer, uint32_t bytes) {
  const uint8_t* start = buffer.data.get();
  const auto* at = static_cast<const uint8_t*>(pointer);
  return at >= start && at + bytes <= start + buffer.bytes;
}

// A buffer's record, taken from the table with the device's mixing held off.
SoundBufferHandle NewBuffer(SoundHandle sound, bool primary, uint32_t bytes) {
  HostLockSound(sound, true);
  SoundBufferHandle buffer = Model.soundBuffers.Add();
  if (buffer != nullptr) {
    buffer->sound.store(sound, std::memory_order_relaxed);
    buffer->primary = primary;
    buffer->bytes = bytes;
    buffer->data = std::make_unique<uint8_t[]>(bytes);  // silent
  }
  HostLockSound(sound, false);
  return buffer;
}

// Adds `count` samples of the buffer from its play cursor into `mix` (when there is one) and
// moves the cursor past them.
void PlayOn(PlatformSoundBuffer& buffer, int32_t* mix, uint32_t count) {
  buffer.writes.load(std::memory_order_acquire);
  uint32_t start = buffer.playCursor.load(std::memory_order_acquire);
  const bool looping = buffer.looping.load(std::memory_order_relaxed);
  const int32_t gain = buffer.gain.load(std::memory_order_relaxed);
  const uint8_t* data = buffer.data.get();
  const uint32_t size = buffer.bytes;
  uint64_t position = start;
  if (mix == nullptr) {
    position += uint64_t{count} * kSampleBytes;
    if (looping) position %= size;
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      if (position >= size) {
        if (!looping) break;
        position = 0;
      }
      int16_t sample;
      std::memcpy(&sample, data + position, sizeof sample);
      mix[i] += sample * gain >> 15;
      position += kSampleBytes;
    }
  }
  if (position >= size && looping) position = 0;
  if (position >= size) {
    // A buffer played once stops at its end with its cursor back at 0.
    buffer.playCursor.store(0, std::memory_order_release);
    buffer.playing.store(false, std::memory_order_release);
    return;
  }
  // A SetBufferPosition made meanwhile wins over the advance.
  buffer.playCursor.compare_exchange_strong(start, static_cast<uint32_t>(position),
                                            std::memory_order_release, std::memory_order_relaxed);
}

}  // namespace

void MixSoundBuffers(SoundHandle sound, int32_t* mix, uint32_t count, bool withPlayedOnce) {
  for (PlatformSoundBuffer& buffer : Model.soundBuffers.records) {
    if (!buffer.inUse.load(std::memory_order_acquire) || buffer.primary) continue;
    if (buffer.sound.load(std::memory_order_relaxed) != sound) continue;
    if (!buffer.playing.load(std::memory_order_acquire)) continue;
    const bool heard = withPlayedOnce || buffer.looping.load(std::memory_order_relaxed);
    PlayOn(buffer, heard ? mix : nullptr, count);
  }
}

void ClipMix(const int32_t* mix, int16_t* out, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(mix[i], -32768, 32767));
}

// ---------------------------------------------------------------------------------------
// The device object.

SoundHandle CreateSound() {
  if (InjectedFailure(PlatformCall::CreateSound)) return nullptr;
  SoundHandle sound = Model.sounds.Add();
  if (sound != nullptr && !HostOpenSound(sound)) {
    Model.sounds.Remove(sound);
    return nullptr;
  }
  return sound;
}

bool SetPriorityLevel(SoundHandle sound, WindowHandle window) {
  if (InjectedFailure(PlatformCall::SetPriorityLevel) || !Model.sounds.Holds(sound)) return false;
  if (!AcceptableWindow(window)) return false;
  sound->state.priorityLevelSet = true;
  sound->state.priorityWindow = window;
  return true;
}

SoundBufferHandle CreatePrimaryBuffer(SoundHandle sound) {
  if (InjectedFailure(PlatformCall::CreatePrimaryBuffer) || !Model.sounds.Holds(sound)) {
    return nullptr;
  }
  if (!sound->state.priorityLevelSet || sound->state.primary != nullptr) return nullptr;
  sound->state.primary = NewBuffer(sound, true, 0);
  return sound->state.primary;
}

bool SetBufferFormat(SoundBufferHandle primary, const WaveFormat& format) {
  if (InjectedFailure(PlatformCall::SetBufferFormat) || !HoldsBuffer(primary)) return false;
  PlatformSound* sound = primary->sound.load(std::memory_order_relaxed);
  if (!primary->primary || sound == nullptr || !DeviceFormat(format)) return false;
  sound->state.primaryFormatSet = true;
  return true;
}

SoundBufferHandle CreateSecondaryBuffer(SoundHandle sound, uint32_t bytes,
                                        const WaveFormat& format) {
  if (InjectedFailure(PlatformCall::CreateSecondaryBuffer) || !Model.sounds.Holds(sound)) {
    return nullptr;
  }
  if (!sound->state.priorityLevelSet || !DeviceFormat(format)) return nullptr;
  if (bytes < kSmallestBuffer || bytes > kLargestBuffer || bytes % format.blockAlign != 0) {
    return nullptr;
  }
  return NewBuffer(sound, false, bytes);
}

void ReleaseSoundBuffer(SoundBufferHandle buffer) {
  if (!HoldsBuffer(buffer)) return;
  PlatformSound* sound = buffer->sound.load(std::memory_order_relaxed);
  if (sound != nullptr && sound->state.primary == buffer) sound->state.primary = nullptr;
  HostLockSound(sound, true);
  buffer->data.reset();
  Model.soundBuffers.Remove(buffer);
  HostLockSound(sound, false);
}

// The buffers fall silent with their device; their handles stay valid until released.
void ReleaseSound(SoundHandle sound) {
  if (!Model.sounds.Holds(sound)) return;
  HostLockSound(sound, true);
  for (PlatformSoundBuffer& buffer : Model.soundBuffers.records) {
    if (buffer.sound.load(std::memory_order_relaxed) != sound) continue;
    buffer.sound.store(nullptr, std::memory_order_relaxed);
    buffer.playing.store(false, std::memory_order_relaxed);
  }
  HostLockSound(sound, false);
  HostCloseSound(sound);
  Model.releasedSound = sound->state;
  Model.sounds.Remove(sound);
}

// ---------------------------------------------------------------------------------------
// Buffers.

// One region, or two when the range runs over the end: the second from the start. Over the
// end with nowhere to put the second region fails, as DirectSound does.
bool LockBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** first,
                uint32_t* firstBytes, void** second, uint32_t* secondBytes) {
  if (InjectedFailure(PlatformCall::LockBuffer) || !HoldsBuffer(buffer)) return false;
  if (buffer->primary || first == nullptr || firstBytes == nullptr) return false;
  if (offset >= buffer->bytes || bytes == 0 || bytes > buffer->bytes) return false;
  buffer->playCursor.load(std::memory_order_acquire);  // orders the device's reads first
  const uint32_t head = std::min(bytes, buffer->bytes - offset);
  const uint32_t tail = bytes - head;
  if (tail > 0 && (second == nullptr || secondBytes == nullptr)) return false;
  *first = buffer->data.get() + offset;
  *firstBytes = head;
  if (second != nullptr) *second = tail > 0 ? buffer->data.get() : nullptr;
  if (secondBytes != nullptr) *secondBytes = tail;
  buffer->locks++;
  return true;
}

bool UnlockBuffer(SoundBufferHandle buffer, void* first, uint32_t firstBytes, void* second,
                  uint32_t secondBytes) {
  if (InjectedFailure(PlatformCall::UnlockBuffer) || !HoldsBuffer(buffer)) return false;
  if (buffer->primary || buffer->locks == 0 || first == nullptr) return false;
  if (!InsideBuffer(*buffer, first, firstBytes)) return false;
  if (second != nullptr && !InsideBuffer(*buffer, second, secondBytes)) return false;
  buffer->locks--;
  buffer->writes.fetch_add(1, std::memory_order_release);
  return true;
}

// The primary buffer plays all along; a buffer whose device is gone plays no more.
bool PlayBuffer(SoundBufferHandle buffer, bool looping) {
  if (InjectedFailure(PlatformCall::PlayBuffer) || !HoldsBuffer(buffer)) return false;
  if (buffer->sound.load(std::memory_order_relaxed) == nullptr) return false;
  if (buffer->primary) return true;
  buffer->looping.store(looping, std::memory_order_relaxed);
  buffer->playing.store(true, std::memory_order_release);
  buffer->playCalls++;
  return true;
}

bool StopBuffer(SoundBufferHandle buffer) {
  if (InjectedFailure(PlatformCall::StopBuffer) || !HoldsBuffer(buffer)) return false;
  buffer->playing.store(false, std::memory_order_release);
  buffer->stopCalls++;
  return true;
}

bool SetBufferPosition(SoundBufferHandle buffer, uint32_t offset) {
  if (InjectedFailure(PlatformCall::SetBufferPosition) || !HoldsBuffer(buffer)) return false;
  if (buffer->primary || offset >= buffer->bytes) return false;
  buffer->playCursor.exchange(offset - offset % kSampleBytes, std::memory_order_acq_rel);
  return true;
}

bool GetPlayCursor(SoundBufferHandle buffer, uint32_t* playCursor) {
  if (InjectedFailure(PlatformCall::GetPlayCursor) || !HoldsBuffer(buffer)) return false;
  if (playCursor == nullptr) return false;
  *playCursor = buffer->playCursor.load(std::memory_order_acquire);
  return true;
}

bool IsBufferPlaying(SoundBufferHandle buffer, bool* playing) {
  if (InjectedFailure(PlatformCall::IsBufferPlaying) || !HoldsBuffer(buffer)) return false;
  if (playing == nullptr) return false;
  *playing = buffer->primary || buffer->playing.load(std::memory_order_acquire);
  return true;
}

bool SetBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel) {
  if (InjectedFailure(PlatformCall::SetBufferVolume) || !HoldsBuffer(buffer)) return false;
  if (buffer->primary || hundredthsOfDecibel > 0 || hundredthsOfDecibel < kSilentVolume) {
    return false;
  }
  StoreBufferVolume(buffer, hundredthsOfDecibel);
  return true;
}

void StoreBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel) {
  int32_t gain = 0;
  if (hundredthsOfDecibel > kSilentVolume) {
    gain = static_cast<int32_t>(
        std::lround(kUnityGain * std::pow(10.0, hundredthsOfDecibel / 2000.0)));
  }
  buffer->volume.store(hundredthsOfDecibel, std::memory_order_relaxed);
  buffer->gain.store(gain, std::memory_order_relaxed);
}
