/*
 * Holds the state that the sound code shares; handles stay null until opened, and phrase starts
 * begin at kNoPosition because 0 is itself a usable start in DecodedSamples.
 */
#include "sound/sound.h"

namespace {

constexpr std::array<std::array<int32_t, 128>, 2> NoPhrases() {
  std::array<std::array<int32_t, 128>, 2> table{};
  for (auto& bank : table)
    bank.fill(kNoPosition);
  return table;
}

}  // namespace

std::array<uint8_t, kDecodedSamplesSize> DecodedSamples;
std::array<std::array<int32_t, 128>, 2> PhraseStart = NoPhrases();
std::array<std::array<int32_t, 128>, 2> PhraseLength = {};

SoundHandle SoundDevice = nullptr;
SoundBufferHandle PrimaryBuffer = nullptr;
SoundBufferHandle StreamBuffer = nullptr;
SoundBufferHandle EffectBuffer = nullptr;
