// Input in the core, put into the model once a frame just before the board's input sample:
// the keyboard (the keyboard callback's events, and the keys' state where the frontend
// reports it), the RetroPad's buttons on the keys the ROM set's controls file gives them (or
// the default below), the mouse's motion and buttons, and a pointer press (a touch), which
// puts the mouse cursor where it presses.
//
// What a frame's input does depends only on the frontend's input and the machine: Key In and
// Key Out on a button hold M, then also C or B once the board has seen M on four samples, so
// that states, rewind and run-ahead see the same keys for the same buttons.
#include <cctype>
#include <cstring>

#include "controls/controls.h"
#include "input/input.h"
#include "platform/libretro/libretro_host.h"
#include "video/video.h"

namespace {

// The RetroPad for a set without a (valid) controls file: the keys the demo moves and picks
// with on the d-pad, A and X, the rest of the buttons on free keys, a credit on Select.
struct DefaultButton {
  const char* control;  // ControlName
  PadButton pad;
};
constexpr std::array<DefaultButton, 15> kDefaultPad = {{
    {"3", PadButton::Up},
    {"E", PadButton::Down},
    {"W", PadButton::Left},
    {"R", PadButton::Right},
    {"T", PadButton::A},
    {"Y", PadButton::B},
    {"Q", PadButton::X},
    {"I", PadButton::Y},
    {"O", PadButton::L},
    {"P", PadButton::R},
    {"[", PadButton::L2},
    {"]", PadButton::R2},
    {"1", PadButton::Start},
    {"KEYIN", PadButton::Select},
    {"KEYOUT", PadButton::L3},
}};

// RETRO_DEVICE_ID_JOYPAD_* by PadButton.
constexpr std::array<unsigned, 17> kPadIds = {
    0,  // None: unused
    RETRO_DEVICE_ID_JOYPAD_A,
    RETRO_DEVICE_ID_JOYPAD_B,
    RETRO_DEVICE_ID_JOYPAD_X,
    RETRO_DEVICE_ID_JOYPAD_Y,
    RETRO_DEVICE_ID_JOYPAD_L,
    RETRO_DEVICE_ID_JOYPAD_R,
    RETRO_DEVICE_ID_JOYPAD_L2,
    RETRO_DEVICE_ID_JOYPAD_R2,
    RETRO_DEVICE_ID_JOYPAD_L3,
    RETRO_DEVICE_ID_JOYPAD_R3,
    RETRO_DEVICE_ID_JOYPAD_START,
    RETRO_DEVICE_ID_JOYPAD_SELECT,
    RETRO_DEVICE_ID_JOYPAD_UP,
    RETRO_DEVICE_ID_JOYPAD_DOWN,
    RETRO_DEVICE_ID_JOYPAD_LEFT,
    RETRO_DEVICE_ID_JOYPAD_RIGHT,
};

// The PC keys the board reads: the key matrix, M, C, B and Escape.
constexpr size_t kKeyboardKeys = KeyMapTable.size() + 4;
struct KeyboardKey {
  unsigned retroKey = RETROK_UNKNOWN;
  uint8_t code = 0;  // DirectInput
};

struct CoreInput {
  std::array<KeyboardKey, kKeyboardKeys> keys{};
  std::array<bool, 256> callbackDown{};  // by DirectInput code, from the keyboard callback
  ControlSet controls;
  std::array<retro_input_descriptor, kMostControls + 1> descriptors{};
};
CoreInput Input;

// The frontend's code of a key named by a single character, as its ASCII character in lower
// case; Escape by its own.
unsigned RetroKeyOf(uint8_t code) {
  if (code == key::kEscape) return RETROK_ESCAPE;
  const char* name = KeyCodeName(code);
  return std::tolower(static_cast<unsigned char>(name[0]));
}

void ListKeyboardKeys() {
  size_t count = 0;
  for (const KeyMapEntry& entry : KeyMapTable)
    Input.keys[count++].code = entry.keyCode;
  for (const uint8_t code : {key::kM, key::kC, key::kB, key::kEscape})
    Input.keys[count++].code = code;
  for (KeyboardKey& key : Input.keys)
    key.retroKey = RetroKeyOf(key.code);
}

void OnKeyboardEvent(bool down, unsigned retroKey, uint32_t, uint16_t) {
  for (const KeyboardKey& key : Input.keys) {
    if (key.retroKey == retroKey) Input.callbackDown[key.code] = down;
  }
}

int16_t Poll(unsigned device, unsigned id) {
  return Frontend.inputState != nullptr ? Frontend.inputState(0, device, 0, id) : 0;
}

// The keys a held control wants down.
void HoldControlKeys(const Control& control, std::array<bool, 256>* wanted) {
  switch (control.type) {
    case ControlType::MatrixKey:
      (*wanted)[control.keyCode] = true;
      return;
    case ControlType::Exit:
      (*wanted)[key::kEscape] = true;
      return;
    case ControlType::KeyIn:
    case ControlType::KeyOut:
      (*wanted)[key::kM] = true;
      if (MHoldCount >= kHoldSamples) {
        (*wanted)[control.type == ControlType::KeyIn ? key::kC : key::kB] = true;
      }
      return;
  }
}

void FeedKeys() {
  std::array<bool, 256> wanted{};
  for (const KeyboardKey& key : Input.keys) {
    wanted[key.code] = Input.callbackDown[key.code] || Poll(RETRO_DEVICE_KEYBOARD, key.retroKey);
  }
  for (uint32_t i = 0; i < Input.controls.count; ++i) {
    const Control& control = Input.controls.controls[i];
    if (control.pad == PadButton::None) continue;
    if (Poll(RETRO_DEVICE_JOYPAD, kPadIds[static_cast<size_t>(control.pad)]) != 0) {
      HoldControlKeys(control, &wanted);
    }
  }
  for (const KeyboardKey& key : Input.keys)
    FeedKey(key.code, wanted[key.code]);
}

// A pointer coordinate (-0x7FFF to 0x7FFF across the picture) in screen pixels.
int ScreenPixel(int16_t coordinate, int size) {
  return (coordinate + 0x7FFF) * size / 0xFFFF;
}

void FeedMouse() {
  const bool pressed = Poll(RETRO_DEVICE_POINTER, RETRO_DEVICE_ID_POINTER_PRESSED) != 0;
  int frameX = 0;
  int frameY = 0;
  if (pressed &&
      FramePointAt(
          ScreenPixel(Poll(RETRO_DEVICE_POINTER, RETRO_DEVICE_ID_POINTER_X), kScreenWidth),
          ScreenPixel(Poll(RETRO_DEVICE_POINTER, RETRO_DEVICE_ID_POINTER_Y), kScreenHeight),
          &frameX, &frameY)) {
    SetMouseMotion(frameX - InputLatches.MouseX, frameY - InputLatches.MouseY);
  } else {
    FeedMouseMotion(Poll(RETRO_DEVICE_MOUSE, RETRO_DEVICE_ID_MOUSE_X),
                    Poll(RETRO_DEVICE_MOUSE, RETRO_DEVICE_ID_MOUSE_Y));
  }
  FeedMouseButton(0, pressed || Poll(RETRO_DEVICE_MOUSE, RETRO_DEVICE_ID_MOUSE_LEFT) != 0);
  FeedMouseButton(1, Poll(RETRO_DEVICE_MOUSE, RETRO_DEVICE_ID_MOUSE_RIGHT) != 0);
}

void AssignDefaultPad(ControlSet* set) {
  for (uint32_t i = 0; i < set->count; ++i) {
    Control& control = set->controls[i];
    for (const DefaultButton& button : kDefaultPad) {
      if (std::strcmp(ControlName(control), button.control) == 0) control.pad = button.pad;
    }
  }
}

void DescribeControls() {
  size_t count = 0;
  for (uint32_t i = 0; i < Input.controls.count; ++i) {
    const Control& control = Input.controls.controls[i];
    if (control.pad == PadButton::None) continue;
    Input.descriptors[count++] = {0, RETRO_DEVICE_JOYPAD, 0,
                                  kPadIds[static_cast<size_t>(control.pad)], control.label.data()};
  }
  Input.descriptors[count] = {0, 0, 0, 0, nullptr};
  Frontend.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, Input.descriptors.data());
}

}  // namespace

void ChooseControls() {
  ControlSet file;
  std::string problem;
  const ControlsFile found = ReadControlsFile(&file, &problem);
  if (found == ControlsFile::Refused) {
    ShowFrontendMessage(problem + "; the RetroPad has its default keys", RETRO_LOG_WARN);
  }
  Input.controls = OfferedControls(found == ControlsFile::Valid ? &file : nullptr);
  if (found != ControlsFile::Valid) AssignDefaultPad(&Input.controls);
  DescribeControls();
}

void ListenToKeyboard() {
  ListKeyboardKeys();
  retro_keyboard_callback callback{OnKeyboardEvent};
  Frontend.environment(RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK, &callback);
}

void FeedInputs() {
  FeedKeys();
  FeedMouse();
}

void ReleaseInputs() {
  Input.callbackDown.fill(false);
  ReleaseKeysAndButtons();
}
