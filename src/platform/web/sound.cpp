// DirectSound's part in the browser: the buffers live here and their play cursors follow
// the audio graph's clock; each animation frame hands the looping stream's newly due
// samples to the page's AudioWorklet, and an effect buffer's play hands over its whole
// sample once. The page starts its audio on the first key press or click (the browser's
// autoplay rule); until then the samples are dropped and the cursors run on.
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/web/web_host.h"

namespace {

constexpr uint32_t kLeadFrames = 3 * 441;  // 30 ms of the stream ahead of the cursor

PlatformSoundBuffer* Stream = nullptr;  // the looping buffer playing now, if any
std::vector<float> Samples;             // scratch for the hand-over, grown once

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

uint32_t FrameCount(const PlatformSoundBuffer& buffer) {
  return buffer.format.blockAlign == 0
             ? 0
             : static_cast<uint32_t>(buffer.data.size()) / buffer.format.blockAlign;
}

// Sample frames played since the buffer started, counted from offset 0.
uint64_t PlayedFrames(const PlatformSoundBuffer& buffer) {
  const double elapsed = std::max(0.0, PageSoundClock() - buffer.startedAt);
  const auto frames = static_cast<uint64_t>(elapsed * buffer.format.samplesPerSecond / 1000.0);
  return frames + buffer.startOffset / std::max<uint16_t>(buffer.format.blockAlign, 1);
}

// Frame `index` of the buffer's first channel as a sample from -1 to 1.
float SampleAt(const PlatformSoundBuffer& buffer, uint32_t index) {
  const uint8_t* at = buffer.data.data() + static_cast<size_t>(index) * buffer.format.blockAlign;
  if (buffer.format.bitsPerSample == 8) return (static_cast<int>(at[0]) - 128) / 128.0f;
  return static_cast<int16_t>(at[0] | at[1] << 8) / 32768.0f;
}

double Gain(int32_t hundredthsOfDecibel) {
  return std::pow(10.0, hundredthsOfDecibel / 2000.0);
}

bool ValidFormat(const WaveFormat& format) {
  return format.formatTag == 1 && format.channels >= 1 && format.samplesPerSecond > 0 &&
         (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
         format.blockAlign == format.channels * format.bitsPerSample / 8;
}

}  // namespace

void PumpSound() {
  PlatformSoundBuffer* buffer = Stream;
  if (buffer == nullptr || !buffer->playing) return;
  const uint32_t frames = FrameCount(*buffer);
  if (frames == 0) return;
  const uint64_t due = PlayedFrames(*buffer) + kLeadFrames;
  // A page that was not drawn for a while (hidden) skips what it missed.
  if (due - std::min(due, buffer->sentFrames) > frames / 2) buffer->sentFrames = due - kLeadFrames;
  if (buffer->sentFrames >= due) return;
  const auto count = static_cast<uint32_t>(due - buffer->sentFrames);
  Samples.resize(std::max<size_t>(Samples.size(), count));
  for (uint32_t i = 0; i < count; ++i) {
    Samples[i] = SampleAt(*buffer, static_cast<uint32_t>((buffer->sentFrames + i) % frames)) *
                 static_cast<float>(Gain(buffer->volume));
  }
  buffer->sentFrames = due;
  PageStreamSamples(Samples.data(), static_cast<int>(count),
                    static_cast<int>(buffer->format.samplesPerSecond));
}

SoundHandle CreateSound() {
  return new PlatformSound;
}

bool SetPriorityLevel(SoundHandle sound, WindowHandle window) {
  return sound != nullptr && IsLiveWindow(window);
}

SoundBufferHandle CreatePrimaryBuffer(SoundHandle sound) {
  if (sound == nullptr || sound->primary != nullptr) return nullptr;
  auto* buffer = new PlatformSoundBuffer;
  buffer->primary = true;
  sound->primary = buffer;
  return buffer;
}

bool SetBufferFormat(SoundBufferHandle primary, const WaveFormat& format) {
  if (primary == nullptr || !primary->primary || !ValidFormat(format)) return false;
  primary->format = format;
  return true;
}

SoundBufferHandle CreateSecondaryBuffer(SoundHandle sound, uint32_t bytes,
                                        const WaveFormat& format) {
  if (sound == nullptr || bytes == 0 || !ValidFormat(format)) return nullptr;
  auto* buffer = new PlatformSoundBuffer;
  buffer->format = format;
  buffer->data.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
  return buffer;
}

bool LockBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** first,
                uint32_t* firstBytes, void** second, uint32_t* secondBytes) {
  if (buffer == nullptr || buffer->primary || first == nullptr || firstBytes == nullptr) {
    return false;
  }
  const auto size = static_cast<uint32_t>(buffer->data.size());
  if (offset >= size || bytes == 0 || bytes > size) return false;
  const uint32_t head = std::min(bytes, size - offset);
  *first = buffer->data.data() + offset;
  *firstBytes = head;
  if (second != nullptr) *second = head < bytes ? buffer->data.data() : nullptr;
  if (secondBytes != nullptr) *secondBytes = bytes - head;
  return true;
}

bool UnlockBuffer(SoundBufferHandle buffer, void*, uint32_t, void*, uint32_t) {
  return buffer != nullptr && !buffer->primary;
}

bool PlayBuffer(SoundBufferHandle buffer, bool looping) {
  if (buffer == nullptr || buffer->primary) return false;
  if (buffer->playing && buffer->looping == looping) return true;
  buffer->playing = true;
  buffer->looping = looping;
  buffer->startedAt = PageSoundClock();
  if (looping) {
    buffer->sentFrames = PlayedFrames(*buffer);
    Stream = buffer;
    return true;
  }
  const uint32_t frames = FrameCount(*buffer);
  const uint32_t firstFrame = buffer->startOffset / buffer->format.blockAlign;
  Samples.resize(std::max<size_t>(Samples.size(), frames));
  for (uint32_t i = firstFrame; i < frames; ++i)
    Samples[i - firstFrame] = SampleAt(*buffer, i);
  PageEffectPlay(Samples.data(), static_cast<int>(frames - firstFrame),
                 static_cast<int>(buffer->format.samplesPerSecond), Gain(buffer->volume));
  return true;
}

bool StopBuffer(SoundBufferHandle buffer) {
  if (buffer == nullptr || buffer->primary) return false;
  if (buffer->playing) {
    buffer->startOffset =
        static_cast<uint32_t>(PlayedFrames(*buffer) % std::max(FrameCount(*buffer), 1u)) *
        buffer->format.blockAlign;
    if (!buffer->looping) PageEffectStop();
  }
  buffer->playing = false;
  if (Stream == buffer) Stream = nullptr;
  return true;
}

bool SetBufferPosition(SoundBufferHandle buffer, uint32_t offset) {
  if (buffer == nullptr || buffer->primary || offset >= buffer->data.size()) return false;
  const uint32_t aligned = offset / buffer->format.blockAlign * buffer->format.blockAlign;
  buffer->startOffset = aligned;
  buffer->startedAt = PageSoundClock();
  if (buffer->playing && buffer->looping) buffer->sentFrames = PlayedFrames(*buffer);
  return true;
}

bool GetPlayCursor(SoundBufferHandle buffer, uint32_t* playCursor) {
  if (buffer == nullptr || buffer->primary || playCursor == nullptr) return false;
  const uint32_t frames = std::max(FrameCount(*buffer), 1u);
  if (!buffer->playing) {
    *playCursor = buffer->startOffset;
    return true;
  }
  *playCursor = static_cast<uint32_t>(PlayedFrames(*buffer) % frames) * buffer->format.blockAlign;
  return true;
}

bool IsBufferPlaying(SoundBufferHandle buffer, bool* playing) {
  if (buffer == nullptr || playing == nullptr) return false;
  if (buffer->playing && !buffer->looping && PlayedFrames(*buffer) >= FrameCount(*buffer)) {
    buffer->playing = false;  // a one-shot play ends with its data
    buffer->startOffset = 0;
  }
  *playing = buffer->playing;
  return true;
}

bool SetBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel) {
  if (buffer == nullptr || buffer->primary) return false;
  if (hundredthsOfDecibel > 0 || hundredthsOfDecibel < -10000) return false;
  buffer->volume = hundredthsOfDecibel;
  return true;
}

void ReleaseSoundBuffer(SoundBufferHandle buffer) {
  if (buffer == nullptr) return;
  if (Stream == buffer) Stream = nullptr;
  delete buffer;
}

void ReleaseSound(SoundHandle sound) {
  delete sound;
}
