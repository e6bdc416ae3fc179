#include <algorithm>

#include "sound/sound.h"

std::array<Voice, 4> Voices;
int32_t PhaseStep = 0;
VoiceChipState VoiceChip;

// Linear steps of 16 per attenuation nibble; 9 to 15 silence the voice.
constexpr std::array<int32_t, 16> VolumeTable = {144, 128, 112, 96, 80, 64, 48, 32,
                                                 16,  0,   0,   0,  0,  0,  0,  0};

namespace {

constexpr int64_t kOutputRate = 44100;

int32_t PhaseStepFor(int32_t rate) {
  return static_cast<int32_t>(rate * int64_t{256} / kOutputRate);
}

// Bits 4-7 name voices 0-3; the lowest set bit wins.
int ChosenVoice(uint8_t voiceByte) {
  for (int n = 0; n < 3; ++n) {
    if (voiceByte & (0x10 << n)) return n;
  }
  return 3;
}

// The second byte of a play command.
void StartOrRevoice(uint8_t voiceByte) {
  if (SoundDevice == nullptr || (voiceByte & 0xF0) == 0) return;
  Voice& voice = Voices[ChosenVoice(voiceByte)];
  voice.volume = VolumeTable[voiceByte & 0x0F];
  if (voice.position != kNoPosition) return;  // busy: it plays on at the new volume

  const int32_t start = PhraseStart[VoiceChip.bank][VoiceChip.phraseLatch];
  const int32_t length = PhraseLength[VoiceChip.bank][VoiceChip.phraseLatch];
  // Phrase 0 has no position. A table entry outside DecodedSamples never starts, and a phrase
  // never runs past the store's end, so the mixer's fetches always stay inside it.
  if (start < 0 || start > static_cast<int32_t>(kDecodedSamplesSize)) return;
  voice.position = start;
  voice.remaining = std::min(length, static_cast<int32_t>(kDecodedSamplesSize) - start);
  voice.phase = 0;
  voice.previous = 0;
  voice.current = 0;
}

}  // namespace

void VoiceChipInit(uint32_t clockHertz) {
  Voices = {};
  VoiceChip = {};
  VoiceChip.lowRate = static_cast<int32_t>(clockHertz / 165);
  VoiceChip.highRate = static_cast<int32_t>(clockHertz / 132);
  PhaseStep = PhaseStepFor(VoiceChip.lowRate);
}

void VoiceChipCommand(uint8_t command) {
  if (VoiceChip.awaitingVoiceByte) {
    VoiceChip.awaitingVoiceByte = false;
    StartOrRevoice(command);
  } else if (command & 0x80) {
    VoiceChip.phraseLatch = command & 0x7F;
    VoiceChip.awaitingVoiceByte = true;
  } else {
    // Stop byte: bit 3 + n stops voice n and touches nothing else.
    for (int n = 0; n < 4; ++n) {
      if (command & (0x08 << n)) Voices[n].position = kNoPosition;
    }
  }
}

uint8_t VoiceChipStatus() {
  uint8_t status = 0;
  for (int n = 0; n < 4; ++n) {
    if (Voices[n].position != kNoPosition) status |= static_cast<uint8_t>(1 << n);
  }
  return status;
}

void VoiceChipSelectBank(uint8_t bit) {
  VoiceChip.bank = bit ? 1 : 0;
}

void VoiceChipSelectRate(uint8_t bit) {
  PhaseStep = PhaseStepFor(bit ? VoiceChip.highRate : VoiceChip.lowRate);
}
