#include <algorithm>
#include <cstring>

#include "app/warning.h"
#include "sound/sound.h"

uint32_t SlotCounter = 0;

namespace {

bool Fail(const char* text) {
  ShowWarning(text);
  return false;
}

WaveFormat EffectSampleFormat() {
  return {EffectSample.formatTag,      EffectSample.channels,   EffectSample.samplesPerSecond,
          EffectSample.bytesPerSecond, EffectSample.blockAlign, EffectSample.bitsPerSample,
          EffectSample.extraSize};
}

// Copies the effect sample into its buffer. A failed lock leaves the buffer silent.
void FillEffectBuffer() {
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  const uint32_t bytes = EffectSample.dataBytes;
  if (!LockBuffer(EffectBuffer, 0, bytes, &first, &firstBytes, &second, &secondBytes)) return;
  const auto* data = reinterpret_cast<const uint8_t*>(EffectSample.data.data());
  const uint32_t head = std::min(firstBytes, bytes);
  if (first != nullptr) std::memcpy(first, data, head);
  if (second != nullptr) std::memcpy(second, data + head, std::min(secondBytes, bytes - head));
  UnlockBuffer(EffectBuffer, first, firstBytes, second, secondBytes);
}

// The slot four ahead of the one the device is playing. A failed cursor read counts as 0.
uint32_t SlotAheadOfCursor() {
  uint32_t playCursor = 0;
  GetPlayCursor(StreamBuffer, &playCursor);
  return playCursor / kSliceBytes + kSlotLead;
}

// Writes SliceBuffer into one slot; a failed lock drops the slice.
void WriteSlot(uint32_t slot) {
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  if (!LockBuffer(StreamBuffer, slot * kSliceBytes, kSliceBytes, &first, &firstBytes, &second,
                  &secondBytes)) {
    return;
  }
  if (first != nullptr) std::memcpy(first, SliceBuffer.data(), std::min(firstBytes, kSliceBytes));
  UnlockBuffer(StreamBuffer, first, firstBytes, second, secondBytes);
}

}  // namespace

bool SoundOpen(WindowHandle window) {
  SoundDevice = CreateSound();
  if (SoundDevice == nullptr) return true;  // no sound device: run silent
  if (!SetPriorityLevel(SoundDevice, window)) return Fail("Sound Level Error");
  PrimaryBuffer = CreatePrimaryBuffer(SoundDevice);
  if (PrimaryBuffer == nullptr) return Fail("Primary Sound Buffer Error");
  if (!SetBufferFormat(PrimaryBuffer, kOutputFormat)) return Fail("Set Primary Format Error");

  EffectBuffer = CreateSecondaryBuffer(SoundDevice, EffectSample.dataBytes, EffectSampleFormat());
  if (EffectBuffer == nullptr) return Fail("Secondary Sound Buffer Error");
  FillEffectBuffer();

  StreamBuffer = CreateSecondaryBuffer(SoundDevice, kStreamBytes, kOutputFormat);
  if (StreamBuffer == nullptr) return Fail("Secondary Sound Buffer Error");

  VoiceChipInit(kVoiceChipClock);
  return true;
}

void SoundClose() {
  if (StreamBuffer != nullptr) {
    StopBuffer(StreamBuffer);
    ReleaseSoundBuffer(StreamBuffer);
    StreamBuffer = nullptr;
  }
  if (EffectBuffer != nullptr) {
    StopBuffer(EffectBuffer);
    ReleaseSoundBuffer(EffectBuffer);
    EffectBuffer = nullptr;
  }
  if (PrimaryBuffer != nullptr) {
    ReleaseSoundBuffer(PrimaryBuffer);
    PrimaryBuffer = nullptr;
  }
  if (SoundDevice != nullptr) {
    ReleaseSound(SoundDevice);
    SoundDevice = nullptr;
  }
}

void StreamStart() {
  if (StreamBuffer == nullptr) return;
  SetBufferPosition(StreamBuffer, 0);
  PlayBuffer(StreamBuffer, true);
  SlotCounter = SlotAheadOfCursor();
}

void Mixer() {
  if (StreamBuffer == nullptr) return;  // no sound: the voices do not advance
  // The write position runs one slot per call and is pulled back in line with the play
  // cursor whenever the count reaches the threshold, about every ten seconds.
  if (SlotCounter >= kRealignThreshold) SlotCounter = SlotAheadOfCursor();
  ++SlotCounter;
  WriteSlot(SlotCounter % kStreamSlots);
  MixSlice();
}
