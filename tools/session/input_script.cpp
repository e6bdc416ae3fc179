// Key names and the input script of kova-tool run --keys.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "kit/numbers.h"
#include "platform/headless/headless.h"
#include "session/session.h"

namespace {

struct KeyName {
  const char* name;
  uint8_t code;  // DirectInput key code
};

constexpr KeyName kKeyNames[] = {
    {"ESC", 0x01},   {"1", 0x02},      {"2", 0x03},     {"3", 0x04},         {"4", 0x05},
    {"5", 0x06},     {"6", 0x07},      {"7", 0x08},     {"8", 0x09},         {"9", 0x0A},
    {"0", 0x0B},     {"-", 0x0C},      {"=", 0x0D},     {"BACKSPACE", 0x0E}, {"TAB", 0x0F},
    {"Q", 0x10},     {"W", 0x11},      {"E", 0x12},     {"R", 0x13},         {"T", 0x14},
    {"Y", 0x15},     {"U", 0x16},      {"I", 0x17},     {"O", 0x18},         {"P", 0x19},
    {"[", 0x1A},     {"]", 0x1B},      {"ENTER", 0x1C}, {"LCTRL", 0x1D},     {"A", 0x1E},
    {"S", 0x1F},     {"D", 0x20},      {"F", 0x21},     {"G", 0x22},         {"H", 0x23},
    {"J", 0x24},     {"K", 0x25},      {"L", 0x26},     {";", 0x27},         {"'", 0x28},
    {"`", 0x29},     {"LSHIFT", 0x2A}, {"\\", 0x2B},    {"Z", 0x2C},         {"X", 0x2D},
    {"C", 0x2E},     {"V", 0x2F},      {"B", 0x30},     {"N", 0x31},         {"M", 0x32},
    {",", 0x33},     {".", 0x34},      {"/", 0x35},     {"RSHIFT", 0x36},    {"LALT", 0x38},
    {"SPACE", 0x39}, {"F1", 0x3B},     {"F2", 0x3C},    {"F3", 0x3D},        {"F4", 0x3E},
    {"F5", 0x3F},    {"F6", 0x40},     {"F7", 0x41},    {"F8", 0x42},        {"F9", 0x43},
    {"F10", 0x44},   {"UP", 0xC8},     {"LEFT", 0xCB},  {"RIGHT", 0xCD},     {"DOWN", 0xD0},
};

}  // namespace

bool FindKeyCode(std::string name, uint8_t* code) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const KeyName& key : kKeyNames) {
    if (name == key.name) {
      *code = key.code;
      return true;
    }
  }
  return false;
}

bool ParseScriptLine(const std::string& line, InputScript* script, std::string* error) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::vector<std::string> fields;
  for (std::string word; words >> word;)
    fields.push_back(word);
  if (fields.empty()) return true;

  uint64_t frame = 0;
  if (ReadDecimal(fields[0], UINT64_MAX, &frame) != NumberResult::Ok || frame == 0) {
    *error = "'" + fields[0] + "' is not a frame number (1 or more)";
    return false;
  }
  InputEvent event;
  const std::string& verb = fields.size() > 1 ? fields[1] : "";
  if ((verb == "down" || verb == "up") && fields.size() == 3) {
    event.kind = verb == "down" ? InputEventKind::KeyDown : InputEventKind::KeyUp;
    if (!FindKeyCode(fields[2], &event.keyCode)) {
      *error = "unknown key '" + fields[2] + "'";
      return false;
    }
  } else if (verb == "move" && fields.size() == 4) {
    event.kind = InputEventKind::Move;
    int64_t dx = 0;
    int64_t dy = 0;
    if (!ParseSignedDecimal(fields[2], INT32_MIN, INT32_MAX, &dx) ||
        !ParseSignedDecimal(fields[3], INT32_MIN, INT32_MAX, &dy)) {
      *error = "move needs two whole numbers";
      return false;
    }
    event.dx = static_cast<int32_t>(dx);
    event.dy = static_cast<int32_t>(dy);
  } else if ((verb == "press" || verb == "release") && fields.size() == 2) {
    event.kind = verb == "press" ? InputEventKind::Press : InputEventKind::Release;
  } else {
    *error =
        "expected 'FRAME down KEY', 'FRAME up KEY', 'FRAME move DX DY', 'FRAME press' "
        "or 'FRAME release'";
    return false;
  }
  (*script)[frame].push_back(event);
  return true;
}

bool ReadInputScript(const std::string& path, InputScript* script, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::string lineError;
    if (!ParseScriptLine(line, script, &lineError)) {
      *error = path + ":" + std::to_string(number) + ": " + lineError;
      return false;
    }
  }
  return true;
}

void ApplyInputEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    switch (event.kind) {
      case InputEventKind::KeyDown:
      case InputEventKind::KeyUp:
        HeadlessSetKey(event.keyCode, event.kind == InputEventKind::KeyDown);
        break;
      case InputEventKind::Move:
        HeadlessAddMouseMotion(event.dx, event.dy);
        break;
      case InputEventKind::Press:
      case InputEventKind::Release:
        HeadlessSetMouseButton(0, event.kind == InputEventKind::Press);
        break;
    }
  }
}
