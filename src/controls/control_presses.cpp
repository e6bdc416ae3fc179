// A host's buttons for the controls of a set, held and let go, turned into key presses once
// per input sample.
#include "controls/controls.h"
#include "input/input.h"

namespace {

// The keys a press holds for the coming sample; false once it has ended.
bool PressKeys(ControlPress* press, const Control& control, std::array<bool, 256>* wanted) {
  const uint32_t seen = press->samples;
  if (control.type == ControlType::KeyIn || control.type == ControlType::KeyOut) {
    // M first, counted by the board on kHoldSamples samples before C or B goes down.
    if (!press->held && seen >= kHoldSamples + kShortestPress) return false;
    (*wanted)[key::kM] = true;
    if (seen >= kHoldSamples)
      (*wanted)[control.type == ControlType::KeyIn ? key::kC : key::kB] = true;
  } else {
    if (!press->held && seen >= kShortestPress) return false;
    (*wanted)[control.type == ControlType::Exit ? key::kEscape : control.keyCode] = true;
  }
  ++press->samples;
  return true;
}

}  // namespace

void HoldControl(ControlPresses* presses, uint32_t index, bool held) {
  if (index >= presses->presses.size()) return;
  ControlPress& press = presses->presses[index];
  press.held = held;
  if (held && !press.pressing) {
    press.pressing = true;
    press.samples = 0;
  }
}

void StepControlPresses(ControlPresses* presses, const ControlSet& set, KeySetter setKey) {
  std::array<bool, 256> wanted{};
  for (uint32_t i = 0; i < set.count; ++i) {
    ControlPress& press = presses->presses[i];
    if (press.pressing) press.pressing = PressKeys(&press, set.controls[i], &wanted);
  }
  for (uint32_t code = 0; code < wanted.size(); ++code) {
    if (wanted[code] == presses->keysDown[code]) continue;
    presses->keysDown[code] = wanted[code];
    setKey(static_cast<uint8_t>(code), wanted[code]);
  }
}
