#include "adpcm_encoder.h"

#include "sound/sound.h"

namespace {

// The decoder works on 12 bits: the sample's upper 12, rounded.
int32_t TwelveBits(int16_t sample) {
  const int32_t value = (static_cast<int32_t>(sample) + 8) >> 4;
  return value > 2047 ? 2047 : value;
}

// The nibble that brings the decoder nearest to target; the state advances by it.
uint8_t EncodeSample(AdpcmState& state, int32_t target) {
  uint8_t best = 0;
  int32_t bestError = INT32_MAX;
  AdpcmState bestState;
  for (uint8_t nibble = 0; nibble < 16; ++nibble) {
    AdpcmState trial = state;
    const int32_t signal = AdpcmDecodeNibble(trial, nibble);
    const int32_t error = signal > target ? signal - target : target - signal;
    if (error < bestError) {
      best = nibble;
      bestError = error;
      bestState = trial;
    }
  }
  state = bestState;
  return best;
}

}  // namespace

std::vector<uint8_t> EncodeAdpcm(const int16_t* pcm, size_t count) {
  std::vector<uint8_t> out((count + 1) / 2, 0);
  AdpcmState state;
  for (size_t i = 0; i < out.size() * 2; ++i) {
    const int16_t sample = i < count ? pcm[i] : pcm[count - 1];
    const uint8_t nibble = EncodeSample(state, TwelveBits(sample));
    out[i / 2] |= (i % 2 == 0) ? static_cast<uint8_t>(nibble << 4) : nibble;
  }
  return out;
}
