// The input script of kova-tool run --keys.
#include <fstream>
#include <sstream>

#include "kit/numbers.h"
#include "platform/headless/headless.h"
#include "session/session.h"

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
