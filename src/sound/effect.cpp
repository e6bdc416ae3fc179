#include "sound/sound.h"

bool EffectEnable = false;

void PlayEffect() {
  if (!EffectEnable || EffectBuffer == nullptr) return;
  // A running effect is never restarted or cut off. A failed status read counts as stopped.
  bool playing = false;
  IsBufferPlaying(EffectBuffer, &playing);
  if (playing) return;
  SetBufferVolume(EffectBuffer, 0);
  SetBufferPosition(EffectBuffer, 0);
  PlayBuffer(EffectBuffer, false);
}
