// Sound of the headless host: buffers in memory whose play cursors follow the virtual clock,
// and the capture of what a listener would hear, written as a WAV file on request.
#include <cmath>
#include <cstdio>

#include "platform/headless/headless_internal.h"

HandleRegistry<PlatformSound> Sounds;
HandleRegistry<PlatformSoundBuffer> SoundBuffers;

namespace {

constexpr uint32_t kCaptureRate = 44100;
constexpr size_t kCaptureLimit = 600 * size_t{kCaptureRate};  // 10 minutes
constexpr uint32_t kMinimumBufferBytes = 4;
constexpr uint32_t kMaximumBufferBytes = 0x0FFFFFFF;
constexpr int32_t kSilentVolume = -10000;

bool DevicePresent = true;
uint64_t SoundMilliseconds = 0;  // the clock's advances since the reset
std::vector<int16_t> Capture;
HeadlessCaptureSink CaptureSink;  // set: the capture goes there instead of into Capture
std::vector<int32_t> MixScratch;
std::vector<int16_t> SinkScratch;
HeadlessSoundInfo ReleasedSoundInfo;

// Samples of a rate played in the first `milliseconds` since the reset: the difference of
// two of these is exact over any stretch of time, with no drift.
uint64_t SamplesBy(uint64_t milliseconds, uint32_t rate) {
  return milliseconds * rate / 1000;
}

bool ValidFormat(const WaveFormat& format) {
  bool shape = format.formatTag == 1 && (format.channels == 1 || format.channels == 2) &&
               (format.bitsPerSample == 8 || format.bitsPerSample == 16);
  return shape && format.samplesPerSecond >= 100 && format.samplesPerSecond <= 200000 &&
         format.blockAlign == format.channels * format.bitsPerSample / 8 &&
         format.bytesPerSecond == format.samplesPerSecond * format.blockAlign;
}

// Only 16-bit mono at the capture's rate is mixed into the capture.
bool Heard(const PlatformSoundBuffer& buffer) {
  return buffer.format.channels == 1 && buffer.format.bitsPerSample == 16 &&
         buffer.format.samplesPerSecond == kCaptureRate;
}

int32_t SampleAt(const PlatformSoundBuffer& buffer, uint32_t position, double gain) {
  auto sample = static_cast<int16_t>(buffer.data[position] | (buffer.data[position + 1] << 8));
  if (buffer.volume == 0) return sample;
  return static_cast<int32_t>(sample * gain);
}

// Moves a playing buffer on by `steps` sample frames, mixing the first `heard` of them.
void PlayOn(PlatformSoundBuffer& buffer, uint64_t steps, size_t heard) {
  double gain = std::pow(10.0, buffer.volume / 2000.0);
  uint32_t block = buffer.format.blockAlign;
  bool audible = Heard(buffer) && buffer.volume > kSilentVolume;
  uint64_t step = 0;
  for (; step < steps && step < heard; step++) {
    if (audible) MixScratch[step] += SampleAt(buffer, buffer.position, gain);
    buffer.position += block;
    if (buffer.position < buffer.bytes) continue;
    buffer.position = 0;
    if (!buffer.looping) {
      buffer.playing = false;
      return;
    }
  }
  // Beyond the capture's reach: only the cursor moves.
  uint64_t left = (steps - step) * block;
  if (left == 0) return;
  if (buffer.looping) {
    buffer.position = static_cast<uint32_t>((buffer.position + left) % buffer.bytes);
  } else if (buffer.position + left >= buffer.bytes) {
    buffer.position = 0;
    buffer.playing = false;
  } else {
    buffer.position += static_cast<uint32_t>(left);
  }
}

bool UsableBuffer(SoundBufferHandle buffer) {
  return Usable(SoundBuffers, buffer);
}

bool InsideData(const PlatformSoundBuffer& buffer, const void* pointer, uint32_t bytes) {
  auto* first = static_cast<const uint8_t*>(pointer);
  const uint8_t* begin = buffer.data.data();
  return first >= begin && first + bytes <= begin + buffer.data.size();
}

void PutLittleEndian(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++)
    std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

void AdvanceSound(uint32_t milliseconds) {
  uint64_t before = SoundMilliseconds;
  SoundMilliseconds += milliseconds;
  uint64_t samples = SamplesBy(SoundMilliseconds, kCaptureRate) - SamplesBy(before, kCaptureRate);
  const uint64_t room = CaptureSink ? samples : kCaptureLimit - Capture.size();
  size_t heard = static_cast<size_t>(std::min<uint64_t>(samples, room));
  MixScratch.assign(heard, 0);
  for (auto& buffer : SoundBuffers.live) {
    if (buffer->primary || !buffer->playing || buffer->sound == nullptr) continue;
    uint32_t rate = buffer->format.samplesPerSecond;
    uint64_t steps = SamplesBy(SoundMilliseconds, rate) - SamplesBy(before, rate);
    PlayOn(*buffer, steps, Heard(*buffer) ? heard : 0);
  }
  std::vector<int16_t>& heardSamples = CaptureSink ? SinkScratch : Capture;
  if (CaptureSink) SinkScratch.clear();
  for (int32_t sample : MixScratch) {
    heardSamples.push_back(static_cast<int16_t>(std::clamp<int32_t>(sample, -32768, 32767)));
  }
  if (CaptureSink && !SinkScratch.empty()) CaptureSink(SinkScratch.data(), SinkScratch.size());
}

void GetSoundRunState(HeadlessRunState* state) {
  state->soundMilliseconds = SoundMilliseconds;
}

void SetSoundRunState(const HeadlessRunState& state) {
  SoundMilliseconds = state.soundMilliseconds;
}

void ResetSound() {
  std::lock_guard lock(ClockMutex);
  SoundBuffers.live.clear();
  Sounds.live.clear();
  DevicePresent = true;
  SoundMilliseconds = 0;
  Capture.clear();
  Capture.shrink_to_fit();
  CaptureSink = nullptr;
  ReleasedSoundInfo = {};
}

// ---------------------------------------------------------------------------------------
// Device and buffers.

SoundHandle CreateSound() {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::CreateSound) || !DevicePresent) return nullptr;
  SoundHandle sound = Sounds.Add();
  sound->info.exists = true;
  return sound;
}

bool SetPriorityLevel(SoundHandle sound, WindowHandle window) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::SetPriorityLevel) || !Usable(Sounds, sound)) return false;
  if (!AcceptableWindow(window)) return false;
  sound->info.priorityLevelSet = true;
  sound->info.priorityWindow = window;
  return true;
}

SoundBufferHandle CreatePrimaryBuffer(SoundHandle sound) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::CreatePrimaryBuffer) || !Usable(Sounds, sound)) {
    return nullptr;
  }
  if (!sound->info.priorityLevelSet || sound->primary != nullptr) return nullptr;
  SoundBufferHandle buffer = SoundBuffers.Add();
  buffer->sound = sound;
  buffer->primary = true;
  sound->primary = buffer;
  return buffer;
}

bool SetBufferFormat(SoundBufferHandle primary, const WaveFormat& format) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::SetBufferFormat) || !UsableBuffer(primary)) return false;
  if (!primary->primary || primary->sound == nullptr || !ValidFormat(format)) return false;
  primary->format = format;
  primary->sound->info.primaryFormatSet = true;
  primary->sound->info.primaryFormat = format;
  return true;
}

SoundBufferHandle CreateSecondaryBuffer(SoundHandle sound, uint32_t bytes,
                                        const WaveFormat& format) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::CreateSecondaryBuffer) || !Usable(Sounds, sound)) {
    return nullptr;
  }
  if (!sound->info.priorityLevelSet || !ValidFormat(format)) return nullptr;
  if (bytes < kMinimumBufferBytes || bytes > kMaximumBufferBytes) return nullptr;
  if (bytes % format.blockAlign != 0) return nullptr;
  SoundBufferHandle buffer = SoundBuffers.Add();
  buffer->sound = sound;
  buffer->bytes = bytes;
  buffer->format = format;
  buffer->data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);  // silence
  return buffer;
}

bool LockBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** first,
                uint32_t* firstBytes, void** second, uint32_t* secondBytes) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::LockBuffer) || !UsableBuffer(buffer)) return false;
  if (buffer->primary || first == nullptr || firstBytes == nullptr) return false;
  if (offset >= buffer->bytes || bytes == 0 || bytes > buffer->bytes) return false;
  uint32_t head = std::min(bytes, buffer->bytes - offset);
  *first = buffer->data.data() + offset;
  *firstBytes = head;
  // Without somewhere to put the second region, only the first is handed out.
  bool wraps = head < bytes && second != nullptr && secondBytes != nullptr;
  if (second != nullptr) *second = wraps ? buffer->data.data() : nullptr;
  if (secondBytes != nullptr) *secondBytes = wraps ? bytes - head : 0;
  buffer->locks++;
  return true;
}

bool UnlockBuffer(SoundBufferHandle buffer, void* first, uint32_t firstBytes, void* second,
                  uint32_t secondBytes) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::UnlockBuffer) || !UsableBuffer(buffer)) return false;
  if (buffer->locks == 0 || first == nullptr || !InsideData(*buffer, first, firstBytes)) {
    return false;
  }
  if (second != nullptr && !InsideData(*buffer, second, secondBytes)) return false;
  buffer->locks--;
  return true;
}

bool PlayBuffer(SoundBufferHandle buffer, bool looping) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::PlayBuffer) || !UsableBuffer(buffer)) return false;
  if (buffer->sound == nullptr) return false;
  if (buffer->primary) return true;  // the primary buffer always runs
  buffer->playing = true;
  buffer->looping = looping;
  buffer->playCalls++;
  return true;
}

bool StopBuffer(SoundBufferHandle buffer) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::StopBuffer) || !UsableBuffer(buffer)) return false;
  buffer->playing = false;
  buffer->stopCalls++;
  return true;
}

bool SetBufferPosition(SoundBufferHandle buffer, uint32_t offset) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::SetBufferPosition) || !UsableBuffer(buffer)) return false;
  if (buffer->primary || offset >= buffer->bytes) return false;
  buffer->position = offset - offset % buffer->format.blockAlign;
  return true;
}

bool GetPlayCursor(SoundBufferHandle buffer, uint32_t* playCursor) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::GetPlayCursor) || !UsableBuffer(buffer)) return false;
  if (playCursor == nullptr) return false;
  *playCursor = buffer->position;
  return true;
}

bool IsBufferPlaying(SoundBufferHandle buffer, bool* playing) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::IsBufferPlaying) || !UsableBuffer(buffer)) return false;
  if (playing == nullptr) return false;
  *playing = buffer->playing;
  return true;
}

bool SetBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel) {
  std::lock_guard lock(ClockMutex);
  if (InjectedFailure(HeadlessCall::SetBufferVolume) || !UsableBuffer(buffer)) return false;
  if (hundredthsOfDecibel < kSilentVolume || hundredthsOfDecibel > 0) return false;
  buffer->volume = hundredthsOfDecibel;
  return true;
}

void ReleaseSoundBuffer(SoundBufferHandle buffer) {
  std::lock_guard lock(ClockMutex);
  if (!UsableBuffer(buffer)) return;
  if (buffer->sound != nullptr && buffer->sound->primary == buffer) {
    buffer->sound->primary = nullptr;
  }
  SoundBuffers.Remove(buffer);
}

void ReleaseSound(SoundHandle sound) {
  std::lock_guard lock(ClockMutex);
  if (!Usable(Sounds, sound)) return;
  // The buffers fall silent with their device; their handles stay valid until released.
  for (auto& buffer : SoundBuffers.live) {
    if (buffer->sound != sound) continue;
    buffer->sound = nullptr;
    buffer->playing = false;
  }
  ReleasedSoundInfo = sound->info;
  ReleasedSoundInfo.exists = false;
  Sounds.Remove(sound);
}

// ---------------------------------------------------------------------------------------
// Control and capture.

void HeadlessSetSoundDevicePresent(bool present) {
  std::lock_guard lock(ClockMutex);
  DevicePresent = present;
}

HeadlessSoundInfo HeadlessSound() {
  std::lock_guard lock(ClockMutex);
  if (Sounds.live.empty()) return ReleasedSoundInfo;
  PlatformSound* sound = Sounds.live.back().get();
  HeadlessSoundInfo info = sound->info;
  for (auto& buffer : SoundBuffers.live) {
    if (buffer->sound == sound && !buffer->primary) info.secondaryBuffers.push_back(buffer.get());
  }
  return info;
}

HeadlessSoundBufferInfo HeadlessSoundBuffer(SoundBufferHandle buffer) {
  std::lock_guard lock(ClockMutex);
  HeadlessSoundBufferInfo info;
  if (!SoundBuffers.Contains(buffer)) return info;
  info.exists = true;
  info.primary = buffer->primary;
  info.bytes = buffer->bytes;
  info.format = buffer->format;
  info.playing = buffer->playing;
  info.looping = buffer->looping;
  info.position = buffer->position;
  info.volume = buffer->volume;
  info.playCalls = buffer->playCalls;
  info.stopCalls = buffer->stopCalls;
  info.content = buffer->data;
  return info;
}

void HeadlessSetCaptureSink(HeadlessCaptureSink sink) {
  std::lock_guard lock(ClockMutex);
  CaptureSink = std::move(sink);
}

bool HeadlessGetBufferState(SoundBufferHandle buffer, HeadlessBufferState* state) {
  std::lock_guard lock(ClockMutex);
  if (!SoundBuffers.Contains(buffer) || buffer->primary) return false;
  state->playing = buffer->playing;
  state->looping = buffer->looping;
  state->position = buffer->position;
  state->volume = buffer->volume;
  state->data = buffer->data;
  return true;
}

bool HeadlessSetBufferState(SoundBufferHandle buffer, const HeadlessBufferState& state) {
  std::lock_guard lock(ClockMutex);
  if (!SoundBuffers.Contains(buffer) || buffer->primary) return false;
  if (state.data.size() != buffer->data.size() || state.position >= buffer->bytes ||
      state.position % buffer->format.blockAlign != 0) {
    return false;
  }
  if (state.volume < kSilentVolume || state.volume > 0) return false;
  // A buffer whose device is gone stays silent.
  buffer->playing = state.playing && buffer->sound != nullptr;
  buffer->looping = state.looping;
  buffer->position = state.position;
  buffer->volume = state.volume;
  buffer->data = state.data;
  return true;
}

std::vector<int16_t> HeadlessCapturedSamples() {
  std::lock_guard lock(ClockMutex);
  return Capture;
}

bool HeadlessSaveWav(const std::string& path) {
  std::vector<int16_t> samples = HeadlessCapturedSamples();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::fputs("RIFF", file);
  PutLittleEndian(file, 36 + dataBytes, 4);
  std::fputs("WAVEfmt ", file);
  PutLittleEndian(file, 16, 4);  // format chunk size
  PutLittleEndian(file, 1, 2);   // PCM
  PutLittleEndian(file, 1, 2);   // mono
  PutLittleEndian(file, kCaptureRate, 4);
  PutLittleEndian(file, kCaptureRate * 2, 4);
  PutLittleEndian(file, 2, 2);   // block alignment
  PutLittleEndian(file, 16, 2);  // bits per sample
  std::fputs("data", file);
  PutLittleEndian(file, dataBytes, 4);
  for (int16_t sample : samples)
    PutLittleEndian(file, static_cast<uint16_t>(sample), 2);
  bool written = std::ferror(file) == 0;
  return std::fclose(file) == 0 && written;
}
