// What the page asks of the system around a run: the ROM set looked at with the system's own
// loaders before the board starts, the set's controls for the touch pad and the presses of
// its buttons, the pointer put where a touch is, the play mode, and the keys the board saw.
#include <emscripten.h>

#include <algorithm>

#include "app/app.h"
#include "board/board.h"
#include "controls/controls.h"
#include "input/input.h"
#include "platform/web/web_host.h"
#include "romset/romset.h"
#include "video/video.h"

bool HoldMessageBoxes = false;

// The page's own key and mouse events (input.cpp).
extern "C" void KovaKey(int code, int down);
extern "C" void KovaMouseMove(int dx, int dy);

namespace {

struct PageRomSet {
  std::string fault;  // the first check that failed, "KOVA.CCE: ..."; empty when none did
  ControlSet controls;
  std::string controlsProblem;  // why the set's controls file was refused
  ControlPresses presses;
  bool pointing = false;  // a touch put the pointer at (pointX, pointY) of the frame buffer
  int pointX = 0;
  int pointY = 0;
  std::string sampledKeys;
};
PageRomSet PageSet;

void SetPageKey(uint8_t code, bool down) {
  KovaKey(code, down ? 1 : 0);
}

const Control* ControlAt(int index) {
  if (index < 0 || static_cast<uint32_t>(index) >= PageSet.controls.count) return nullptr;
  return &PageSet.controls.controls[index];
}

std::string FaultOf(const RomSetCheck& check) {
  const std::string where = check.what.rfind(check.file, 0) == 0
                                ? check.what
                                : std::string(check.file) + ": " + check.what;
  return where + ": " + check.detail;
}

}  // namespace

// The set in `directory` (the program's directory to be): its files through the loaders, with
// their message boxes held back, and its controls file. Returns the first fault, or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* KovaCheckRomSet(const char* directory) {
  ProgramDirectory = directory;
  HoldMessageBoxes = true;
  PageSet.fault.clear();
  for (const RomSetCheck& check : CheckRomSet()) {
    if (!check.passed && check.file != nullptr) {
      PageSet.fault = FaultOf(check);
      break;
    }
  }
  HoldMessageBoxes = false;
  ControlSet file;
  PageSet.controlsProblem.clear();
  const ControlsFile found = ReadControlsFile(&file, &PageSet.controlsProblem);
  PageSet.controls = OfferedControls(found == ControlsFile::Valid ? &file : nullptr);
  return PageSet.fault.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* KovaControlsProblem() {
  return PageSet.controlsProblem.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int KovaControlCount() {
  return static_cast<int>(PageSet.controls.count);
}

// The control's name (a button's data-key), label and suggested pad button; "" past the end.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KovaControlName(int index) {
  const Control* control = ControlAt(index);
  return control != nullptr ? ControlName(*control) : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* KovaControlLabel(int index) {
  const Control* control = ControlAt(index);
  return control != nullptr ? control->label.data() : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* KovaControlPad(int index) {
  const Control* control = ControlAt(index);
  return control != nullptr ? PadButtonName(control->pad) : "";
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaHoldControl(int index, int down) {
  if (ControlAt(index) != nullptr) HoldControl(&PageSet.presses, index, down != 0);
}

// Once an animation frame, before the frame's input sample: the pad's presses go on, and a
// touch's pointer gets the motion that takes it there in that sample.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaBeforeSample() {
  StepControlPresses(&PageSet.presses, PageSet.controls, SetPageKey);
  if (PageSet.pointing) {
    KovaMouseMove(PageSet.pointX - InputLatches.MouseX, PageSet.pointY - InputLatches.MouseY);
    PageSet.pointing = false;
  }
}

// 1 for mouse play, 0 for keyboard play, -1 until the play mode is chosen.
extern "C" EMSCRIPTEN_KEEPALIVE int KovaPlayMode() {
  return ModeChosen ? static_cast<int>(MouseMode) : -1;
}

// Mouse play by touch: the pointer goes to (x, y) of the screen, as far as the game's
// picture reaches, at the next sample.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaPointTo(int x, int y) {
  const int width = GameRect.right - GameRect.left;
  const int height = GameRect.bottom - GameRect.top;
  if (width <= 0 || height <= 0) return;
  PageSet.pointX = std::clamp((x - GameRect.left) * kFrameWidth / width, 0, kFrameWidth - 1);
  PageSet.pointY = std::clamp((y - GameRect.top) * kFrameHeight / height, 0, kFrameHeight - 1);
  PageSet.pointing = true;
}

// The names of the keys down in the board's last keyboard sample, by code, blank-separated.
extern "C" EMSCRIPTEN_KEEPALIVE const char* KovaSampledKeys() {
  PageSet.sampledKeys.clear();
  for (uint32_t code = 0; code < KeyboardState.size(); ++code) {
    const char* name = KeyCodeName(static_cast<uint8_t>(code));
    if ((KeyboardState[code] & 0x80) == 0 || name == nullptr) continue;
    if (!PageSet.sampledKeys.empty()) PageSet.sampledKeys += ' ';
    PageSet.sampledKeys += name;
  }
  return PageSet.sampledKeys.c_str();
}
