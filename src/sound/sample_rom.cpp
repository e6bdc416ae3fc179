// The sample ROM's pre-decoding: every phrase of every bank decoded once from 4-bit ADPCM into
// 8-bit samples, so that playing costs one byte fetch per sample.
#include <algorithm>

#include "sound/sound.h"

namespace {

// Bank-relative byte addresses of a phrase's first and last byte.
struct PhraseEntry {
  uint32_t start;
  uint32_t end;
};

// 18 bits, most significant byte first; byte 0 gives only address bits 16-17.
uint32_t ReadAddress(const uint8_t* bytes) {
  return (static_cast<uint32_t>(bytes[0] & 3) << 16) | (static_cast<uint32_t>(bytes[1]) << 8) |
         bytes[2];
}

uint32_t BankCount(uint32_t n) {
  return (n + kSampleBankSize - 1) / kSampleBankSize;
}

// Entry k of bank `bank`; bytes past the image's end read as 0.
PhraseEntry ReadEntry(const uint8_t* image, uint32_t n, uint32_t bank, uint32_t k) {
  uint8_t bytes[6] = {};
  const uint32_t at = bank * kSampleBankSize + 8 * k;
  for (uint32_t i = 0; i < 6; ++i) {
    if (at + i < n) bytes[i] = image[at + i];
  }
  return {ReadAddress(bytes), ReadAddress(bytes + 3)};
}

// Two samples a byte from start to end inclusive. Both 0 is an empty entry; an end before
// its start is taken as empty too.
uint32_t PhraseSamples(PhraseEntry entry) {
  if (entry.start == 0 && entry.end == 0) return 0;
  if (entry.end < entry.start) return 0;
  return 2 * (entry.end - entry.start) + 2;
}

}  // namespace

void DecodeAdpcm(const uint8_t* data, int32_t samples, uint8_t* output) {
  AdpcmState state;
  for (int32_t i = 0; i < samples; ++i) {
    const uint8_t byte = data[i / 2];
    const uint8_t nibble = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
    output[i] = AdpcmSampleByte(AdpcmDecodeNibble(state, nibble));
  }
}

bool CheckSampleRomImage(const uint8_t* image, uint32_t n) {
  if (n == 0) return false;
  const uint32_t banks = BankCount(n);
  if (banks > kSampleBanks) return false;
  if (n - (banks - 1) * kSampleBankSize < kPhraseTableSize) return false;
  uint64_t total = 0;
  for (uint32_t bank = 0; bank < banks; ++bank) {
    for (uint32_t k = 1; k < kPhrasesPerBank; ++k) {
      const PhraseEntry entry = ReadEntry(image, n, bank, k);
      const uint32_t samples = PhraseSamples(entry);
      if (samples == 0) continue;
      if (bank * kSampleBankSize + entry.end >= n) return false;
      total += samples;
    }
  }
  return total <= kDecodedSamplesSize;
}

void DecodeSamplePhrases(const uint8_t* image, uint32_t n) {
  for (uint32_t bank = 0; bank < kSampleBanks; ++bank) {
    PhraseStart[bank].fill(kNoPosition);
    PhraseLength[bank].fill(0);
  }
  const uint32_t banks = std::min(BankCount(n), kSampleBanks);
  uint32_t position = 0;
  for (uint32_t bank = 0; bank < banks; ++bank) {
    for (uint32_t k = 1; k < kPhrasesPerBank; ++k) {
      const PhraseEntry entry = ReadEntry(image, n, bank, k);
      uint32_t samples = PhraseSamples(entry);
      // Only for an image the check refuses: cut the phrase at the image's end and at the
      // store's end.
      const uint32_t first = bank * kSampleBankSize + entry.start;
      const uint32_t available = first < n ? std::min(n - first, kDecodedSamplesSize) : 0;
      samples = std::min({samples, 2 * available, kDecodedSamplesSize - position});

      PhraseStart[bank][k] = static_cast<int32_t>(position);
      PhraseLength[bank][k] = static_cast<int32_t>(samples);
      if (samples == 0) continue;
      DecodeAdpcm(image + first, static_cast<int32_t>(samples), DecodedSamples.data() + position);
      position += samples;
    }
  }
}
