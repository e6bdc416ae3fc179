// Input: the keyboard and mouse devices, their sampling once per frame turn, the mapping of
// keys to the board's input bytes (key matrix rows, panel latch, setting banks), and mouse
// mode with its pointer position and the cursor's images.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "board/board.h"
#include "platform/platform.h"

// The devices fill the board's InputLatches (board/board.h).

// ---------------------------------------------------------------------------------------
// Devices and their state, as read once per frame turn.

extern InputHandle InputObject;  // each null until InputOpen creates it
extern InputDeviceHandle KeyboardDevice;
extern InputDeviceHandle MouseDevice;

// Byte k belongs to DirectInput key code k; bit 7 is set while the key is down.
extern std::array<uint8_t, 256> KeyboardState;
// x, y and wheel motion as signed 32-bit little-endian counts, then four button bytes.
extern std::array<uint8_t, 16> MouseState;

// Consecutive samples with the key down, the current one included; 0 once it is up.
extern uint32_t EscapeHoldCount;
extern uint32_t MHoldCount;

// Creates, sets up and acquires the keyboard and the mouse for `window`; false after its
// message. Objects created before a failure are left for InputClose.
bool InputOpen(WindowHandle window);
// Releases what exists, mouse first.
void InputClose();

enum class SampleResult { Continue, Stop };
// One frame turn's input: reads the devices, fills InputLatches, counts the holds; Stop once
// Escape has been down on four samples in a row.
SampleResult SampleInputs();

// ---------------------------------------------------------------------------------------
// Key mapping (KeyboardState to the latches).

namespace key {  // DirectInput key codes of the special keys
constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kC = 0x2E;
constexpr uint8_t kB = 0x30;
constexpr uint8_t kM = 0x32;
}  // namespace key

constexpr uint32_t kHoldSamples = 4;  // samples M or Escape must be held

constexpr uint8_t kKeyInBit = 0x08;   // In4000 bit 3
constexpr uint8_t kCAndBBit = 0x10;   // In4000 bit 4
constexpr uint8_t kKeyOutBit = 0x20;  // In4000 bit 5

struct KeyMapEntry {
  uint8_t keyCode;  // index into KeyboardState
  uint8_t row;      // KeyRow0 ... KeyRow4
  uint8_t mask;     // ANDed into the row while the key is down: one 0 bit
};

constexpr KeyMapEntry KeyAt(uint8_t keyCode, uint8_t row, uint8_t bit) {
  return {keyCode, row, static_cast<uint8_t>(~(1u << bit))};
}

// The 25 keys of the board's key matrix, by their US-layout labels.
inline constexpr std::array<KeyMapEntry, 25> KeyMapTable = {{
    KeyAt(0x29, 0, 0),  // `
    KeyAt(0x02, 1, 0),  // 1
    KeyAt(0x03, 2, 0),  // 2
    KeyAt(0x04, 3, 0),  // 3
    KeyAt(0x05, 0, 1),  // 4
    KeyAt(0x06, 1, 1),  // 5
    KeyAt(0x07, 2, 1),  // 6
    KeyAt(0x08, 3, 1),  // 7
    KeyAt(0x09, 0, 2),  // 8
    KeyAt(0x0A, 1, 2),  // 9
    KeyAt(0x0B, 2, 2),  // 0
    KeyAt(0x0C, 3, 2),  // -
    KeyAt(0x0D, 0, 3),  // =
    KeyAt(0x2B, 1, 3),  // backslash
    KeyAt(0x10, 0, 5),  // Q
    KeyAt(0x11, 1, 5),  // W
    KeyAt(0x12, 4, 4),  // E
    KeyAt(0x13, 4, 2),  // R
    KeyAt(0x14, 4, 5),  // T
    KeyAt(0x15, 4, 1),  // Y
    KeyAt(0x17, 0, 4),  // I
    KeyAt(0x18, 3, 3),  // O
    KeyAt(0x19, 2, 3),  // P
    KeyAt(0x1A, 1, 4),  // [
    KeyAt(0x1B, 2, 4),  // ]
}};

// The US-layout names of the PC keys, as kova-tool's input scripts and the ROM set's
// controls file write them: ESC, 1 ... 0, -, =, Q ... P, [, ], \, A ... L, ;, ', `,
// Z ... M, ',', '.', /, SPACE, ENTER, TAB, BACKSPACE, LSHIFT, RSHIFT, LCTRL, LALT,
// F1 ... F10, UP, DOWN, LEFT, RIGHT. FindKeyCode takes a name in any letter case;
// KeyCodeName gives a code's name in upper case, or null for a key without one.
bool FindKeyCode(std::string_view name, uint8_t* code);
const char* KeyCodeName(uint8_t code);

inline bool KeyDown(uint8_t keyCode) {
  return (KeyboardState[keyCode] & 0x80) != 0;
}

// Fills In4000 and In4080 from Escape, M, C and B, counts the holds and may start the
// effect sample; Stop when Escape asks the run to end.
SampleResult SpecialKeyStep();
// Keyboard mode: the key rows show exactly the table's keys that are down.
void MapKeyRows();

// The setting bytes for the chosen play mode and EffectEnable, once before the run.
void SetSettingBytes();

// ---------------------------------------------------------------------------------------
// Mouse mode: the pointer position and the cursor's images (the presentation draws the
// cursor: DrawCursor in video/video.h).

constexpr int kCursorWidth = 24;
constexpr int kCursorHeight = 30;
constexpr int kCursorHotSpotX = 7;  // the cursor's top-left corner is (MouseX - 7, MouseY)
constexpr uint8_t kCursorOutline = 32;
constexpr uint8_t kCursorFill = 128;

using CursorImage = std::array<uint8_t, kCursorWidth * kCursorHeight>;
// Image 0 with the button up, image 1 with it down; 0 is transparent.
extern const std::array<CursorImage, 2> CursorImages;

// Adds MouseState's motion to MouseX and MouseY, clamps them to the frame buffer and takes
// the left button.
void UpdateMousePosition();
