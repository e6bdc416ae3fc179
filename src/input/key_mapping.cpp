#include "app/app_state.h"
#include "board/board.h"
#include "input/input.h"
#include "sound/sound.h"

uint32_t EscapeHoldCount = 0;
uint32_t MHoldCount = 0;

namespace {

// Counts consecutive samples with the key down; saturates rather than wrapping to 0.
void CountHold(uint32_t* count, bool down) {
  if (!down) {
    *count = 0;
  } else if (*count != UINT32_MAX) {
    ++*count;
  }
}

}  // namespace

SampleResult SpecialKeyStep() {
  InputLatches.In4000 = 0xFF;
  InputLatches.In4080 = 0xFF;
  CountHold(&EscapeHoldCount, KeyDown(key::kEscape));
  CountHold(&MHoldCount, KeyDown(key::kM));

  const bool c = KeyDown(key::kC);
  const bool b = KeyDown(key::kB);
  if (c && b) {
    InputLatches.In4000 &= static_cast<uint8_t>(~kCAndBBit);
  } else if (MHoldCount >= kHoldSamples) {
    // M is the shift key: held long enough, it sounds the effect and lets C and B through.
    PlayEffect();
    if (c) InputLatches.In4000 &= static_cast<uint8_t>(~kKeyInBit);
    if (b) InputLatches.In4000 &= static_cast<uint8_t>(~kKeyOutBit);
  }
  return EscapeHoldCount >= kHoldSamples ? SampleResult::Stop : SampleResult::Continue;
}

void MapKeyRows() {
  InputLatches.KeyRow.fill(0xFF);
  for (const KeyMapEntry& entry : KeyMapTable) {
    if (KeyDown(entry.keyCode)) InputLatches.KeyRow[entry.row] &= entry.mask;
  }
}

void SetSettingBytes() {
  InputLatches.DipBank = {0xFF, 0xFE, static_cast<uint8_t>(MouseMode == 1 ? 0xFE : 0xFF), 0xFF};
  EffectEnable = true;
}
