#include <algorithm>

#include "sound/sound.h"

std::array<int16_t, kSliceSamples> SliceBuffer = {};

namespace {

// One output sample's worth of one busy voice: at most one fetch (PhaseStep < 256), then the
// linear interpolation between the last two fetched samples.
inline int32_t StepVoice(Voice& voice) {
  voice.phase += PhaseStep;
  if (voice.phase >= 256) {
    voice.previous = voice.current;
    voice.phase -= 256;
    if (--voice.remaining < 0) {
      voice.position = kNoPosition;  // its last value still counts for this sample
    } else {
      voice.current = (DecodedSamples[voice.position] - 128) * voice.volume;
      ++voice.position;
    }
  }
  return (voice.current * voice.phase + voice.previous * (256 - voice.phase)) / 256;
}

}  // namespace

void MixSlice() {
  for (int16_t& sample : SliceBuffer) {
    int32_t acc = 0;
    for (Voice& voice : Voices) {
      if (voice.position != kNoPosition) acc += StepVoice(voice);
    }
    sample = static_cast<int16_t>(std::clamp(acc, int32_t{-32768}, int32_t{32767}));
  }
}
