// The ROM set's controls: KOVA.KEYS, an optional text file beside the data files that names
// the keys the board's program uses, each with a short label and a suggested gamepad button,
// for the hosts' on-screen pad, their gamepad mapping and the manual. The board never reads
// it: a set without one, or with one that is refused, offers every key of the matrix. Also
// the presses of a host's own buttons for those controls, turned into the keys the board
// needs sample by sample (Key In is M held, then C).
//
// The file, one entry a line: KEY PAD LABEL. '#' starts a comment, blank lines are nothing,
// fields are separated by blanks or tabs. KEY is a matrix key by its name (FindKeyCode's, in
// any letter case) or KEYIN (M + C), KEYOUT (M + B) or EXIT (Escape held); PAD is a RetroPad
// button (a b x y l r l2 r2 l3 r3 start select up down left right) or '-'; LABEL is the
// rest of the line, 1 to 16 characters. Each key and each button at most once; the lines'
// order is the pad's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kControlsFileName = "KOVA.KEYS";
constexpr uint32_t kLargestControlsFile = 16384;  // bytes; a larger file is refused
constexpr size_t kLongestLabel = 16;              // characters (UTF-8 code points)
// Every key at most once: the 25 of the matrix and the three specials.
constexpr size_t kMostControls = 28;

enum class ControlType : uint8_t { MatrixKey, KeyIn, KeyOut, Exit };

enum class PadButton : uint8_t {
  None,
  A,
  B,
  X,
  Y,
  L,
  R,
  L2,
  R2,
  L3,
  R3,
  Start,
  Select,
  Up,
  Down,
  Left,
  Right
};

struct Control {
  ControlType type = ControlType::MatrixKey;
  uint8_t keyCode = 0;  // a matrix key's DirectInput code; 0 for the three specials
  PadButton pad = PadButton::None;
  std::array<char, kLongestLabel * 4 + 1> label{};  // UTF-8, ended by a 0 byte
};

struct ControlSet {
  std::array<Control, kMostControls> controls{};
  uint32_t count = 0;
};

// A control's name as the file and `kova-tool run --keys` write it: "Q", "`", "KEYIN".
const char* ControlName(const Control& control);
// The file's name of a button: "a", "select", "-" for none.
const char* PadButtonName(PadButton pad);

// Reads a controls file's text into `set`; false, with `set` untouched, and the message
// "KOVA.KEYS:LINE: what is wrong" in `error` when a line breaks a rule.
bool ParseControls(std::string_view text, ControlSet* set, std::string* error);

enum class ControlsFile { Absent, Valid, Refused };
// KOVA.KEYS from ProgramDirectory, in any letter case: Absent when there is none, Refused
// with the message in `error` ("KOVA.KEYS: ..." for the file as a whole).
ControlsFile ReadControlsFile(ControlSet* set, std::string* error);

// What a host offers: a valid file's controls, with Key In, Key Out and Exit added at the
// end where it lacks them; without one (null) every matrix key, labelled by its name, and
// the three.
ControlSet OfferedControls(const ControlSet* file);

// ---------------------------------------------------------------------------------------
// Presses of a host's buttons for the controls of a set.

// Samples a press keeps its key down, however short it was: a tap between two samples
// still reaches the board.
constexpr uint32_t kShortestPress = 3;

struct ControlPress {
  bool held = false;      // the host's button is down
  bool pressing = false;  // the press goes on; it may outlast the button
  uint32_t samples = 0;   // samples of the press so far
};

struct ControlPresses {
  std::array<ControlPress, kMostControls> presses{};
  std::array<bool, 256> keysDown{};  // the keys the presses hold, by DirectInput code
};

// The host's button of control `index` went down or up.
void HoldControl(ControlPresses* presses, uint32_t index, bool held);

// Sets a key of the host's keyboard state down or up.
using KeySetter = void (*)(uint8_t code, bool down);

// Once just before each input sample: advances every press by that sample and sets the keys
// that change. A matrix key (or Exit's Escape) is down while its button is, for at least
// kShortestPress samples; Key In and Key Out hold M for 4 samples first, as the board needs,
// then C or B too, for at least kShortestPress samples and while the button stays down.
void StepControlPresses(ControlPresses* presses, const ControlSet& set, KeySetter setKey);
