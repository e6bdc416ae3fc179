// Numbers and the input script of kova-tool run --keys.
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "session/session.h"

namespace {

template <typename Number>
bool ParseDecimal(const std::string& text, Number* value) {
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && rest == end;
}

}  // namespace

bool ParseCount(const std::string& text, uint64_t* value) {
  return ParseDecimal(text, value);
}

bool ParseValue(const std::string& text, uint32_t largest, uint32_t* value) {
  std::string digits = text;
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.erase(0, 2);
    base = 16;
  } else if (digits.size() > 1 && digits[0] == '$') {
    digits.erase(0, 1);
    base = 16;
  } else if (digits.size() > 1 && (digits.back() == 'h' || digits.back() == 'H')) {
    digits.pop_back();
    base = 16;
  }
  if (digits.empty() || digits[0] == '+' || digits[0] == '-') return false;
  uint64_t result = 0;
  const char* end = digits.data() + digits.size();
  const auto [rest, error] = std::from_chars(digits.data(), end, result, base);
  if (error != std::errc() || rest != end || result > largest) return false;
  *value = static_cast<uint32_t>(result);
  return true;
}

bool ParseScriptLine(const std::string& line, InputScript* script, std::string* error) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::vector<std::string> fields;
  for (std::string word; words >> word;)
    fields.push_back(word);
  if (fields.empty()) return true;

  uint64_t frame = 0;
  if (!ParseDecimal(fields[0], &frame) || frame == 0) {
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
    if (!ParseDecimal(fields[2], &event.dx) || !ParseDecimal(fields[3], &event.dy)) {
      *error = "move needs two whole numbers";
      return false;
    }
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
