// KOVA.KEYS: its reader, the names of its keys and buttons, and the controls a host offers.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/files.h"
#include "controls/controls.h"
#include "input/input.h"

namespace {

struct SpecialName {
  const char* name;
  ControlType type;
  const char* label;  // where a host adds it to a set that lacks it
};

constexpr std::array<SpecialName, 3> kSpecials = {{
    {"KEYIN", ControlType::KeyIn, "Key In"},
    {"KEYOUT", ControlType::KeyOut, "Key Out"},
    {"EXIT", ControlType::Exit, "Exit"},
}};

// Indexed by PadButton.
constexpr std::array<const char*, 17> kPadButtonNames = {
    "-",  "a",  "b",     "x",      "y",  "l",    "r",    "l2",   "r2",
    "l3", "r3", "start", "select", "up", "down", "left", "right"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool IsMatrixKey(uint8_t code) {
  return std::any_of(KeyMapTable.begin(), KeyMapTable.end(),
                     [code](const KeyMapEntry& entry) { return entry.keyCode == code; });
}

// The code points of a UTF-8 text, or -1 where it is not UTF-8 (overlong forms, surrogates
// and values past U+10FFFF included); `control` tells whether one is a control character.
int CountCodePoints(std::string_view text, bool* control) {
  int count = 0;
  *control = false;
  for (size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 1;
    uint32_t value = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0x80) {
      return -1;
    }
    if (i + length > text.size()) return -1;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return -1;
      value = value << 6 | (next & 0x3F);
    }
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return -1;
    }
    *control = *control || value < 0x20 || (value >= 0x7F && value <= 0x9F);
    i += length;
  }
  return count;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The next field of the line from `at`, blanks before it skipped.
std::string_view NextField(std::string_view line, size_t* at) {
  while (*at < line.size() && IsBlank(line[*at]))
    ++*at;
  const size_t start = *at;
  while (*at < line.size() && !IsBlank(line[*at]))
    ++*at;
  return line.substr(start, *at - start);
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// The control a KEY field names; false with the reason.
bool ReadKey(std::string_view field, Control* control, std::string* why) {
  for (const SpecialName& special : kSpecials) {
    if (SameIgnoringCase(field, special.name)) {
      control->type = special.type;
      control->keyCode = 0;
      return true;
    }
  }
  uint8_t code = 0;
  if (!FindKeyCode(field, &code)) {
    *why = "unknown key " + Quoted(field);
    return false;
  }
  if (!IsMatrixKey(code)) {
    *why = Quoted(field) + " is not a key of the board's matrix (nor KEYIN, KEYOUT or EXIT)";
    return false;
  }
  control->type = ControlType::MatrixKey;
  control->keyCode = code;
  return true;
}

bool ReadPadButton(std::string_view field, PadButton* pad) {
  for (size_t i = 0; i < kPadButtonNames.size(); ++i) {
    if (SameIgnoringCase(field, kPadButtonNames[i])) {
      *pad = static_cast<PadButton>(i);
      return true;
    }
  }
  return false;
}

bool SameKey(const Control& a, const Control& b) {
  return a.type == b.type && a.keyCode == b.keyCode;
}

void SetLabel(Control* control, std::string_view label) {
  control->label.fill(0);
  std::memcpy(control->label.data(), label.data(), label.size());
}

// One line's entry into `set`, whose entries came from the lines in `lines`; false with the
// reason. A line without an entry adds nothing.
bool ReadLine(std::string_view line, ControlSet* set, std::array<uint32_t, kMostControls>* lines,
              uint32_t number, std::string* why) {
  bool control = false;
  if (CountCodePoints(line, &control) < 0) {
    *why = "not UTF-8 text";
    return false;
  }
  line = line.substr(0, line.find('#'));
  size_t at = 0;
  const std::string_view keyField = NextField(line, &at);
  if (keyField.empty()) return true;
  const std::string_view padField = NextField(line, &at);
  const std::string_view label = Trimmed(line.substr(at));
  if (label.empty()) {
    *why = "expected KEY PAD LABEL";
    return false;
  }
  Control entry;
  if (!ReadKey(keyField, &entry, why)) return false;
  if (!ReadPadButton(padField, &entry.pad)) {
    *why = "unknown pad button " + Quoted(padField) +
           " (a b x y l r l2 r2 l3 r3 start select up down left right, or -)";
    return false;
  }
  const int length = CountCodePoints(label, &control);
  if (length > static_cast<int>(kLongestLabel)) {
    *why = "the label is " + std::to_string(length) + " characters long (at most " +
           std::to_string(kLongestLabel) + ")";
    return false;
  }
  if (control) {
    *why = "a control character in the label";
    return false;
  }
  for (uint32_t i = 0; i < set->count; ++i) {
    const Control& earlier = set->controls[i];
    const std::string first = " (first on line " + std::to_string((*lines)[i]) + ")";
    if (SameKey(earlier, entry)) {
      *why = Quoted(keyField) + " is named twice" + first;
      return false;
    }
    if (entry.pad != PadButton::None && earlier.pad == entry.pad) {
      *why = "pad button " + Quoted(PadButtonName(entry.pad)) + " is suggested twice" + first;
      return false;
    }
  }
  // Each of the kMostControls keys at most once, so there is always room.
  SetLabel(&entry, label);
  (*lines)[set->count] = number;
  set->controls[set->count++] = entry;
  return true;
}

std::string FileMessage(const std::string& what) {
  return std::string(kControlsFileName) + ": " + what;
}

}  // namespace

const char* ControlName(const Control& control) {
  for (const SpecialName& special : kSpecials) {
    if (special.type == control.type) return special.name;
  }
  return KeyCodeName(control.keyCode);
}

const char* PadButtonName(PadButton pad) {
  return kPadButtonNames[static_cast<size_t>(pad)];
}

bool ParseControls(std::string_view text, ControlSet* set, std::string* error) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  ControlSet read;
  std::array<uint32_t, kMostControls> lines{};
  uint32_t number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string why;
    if (!ReadLine(line, &read, &lines, number, &why)) {
      *error = std::string(kControlsFileName) + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  *set = read;
  return true;
}

ControlsFile ReadControlsFile(ControlSet* set, std::string* error) {
  const FileHandle file = OpenInProgramDirectory(kControlsFileName, FileMode::Read);
  if (file == kNoFile) return ControlsFile::Absent;
  std::string text(kLargestControlsFile + 1, '\0');
  uint32_t count = 0;
  const bool regular = IsRegularFile(file);
  const bool read = regular && ReadFully(file, reinterpret_cast<uint8_t*>(text.data()),
                                         static_cast<uint32_t>(text.size()), &count);
  CloseFile(file);
  if (!regular) {
    *error = FileMessage("not a file");
  } else if (!read) {
    *error = FileMessage("cannot be read");
  } else if (count > kLargestControlsFile) {
    *error = FileMessage("larger than " + std::to_string(kLargestControlsFile) + " bytes");
  } else {
    text.resize(count);
    return ParseControls(text, set, error) ? ControlsFile::Valid : ControlsFile::Refused;
  }
  return ControlsFile::Refused;
}

ControlSet OfferedControls(const ControlSet* file) {
  ControlSet offered;
  if (file != nullptr) {
    offered = *file;
  } else {
    for (const KeyMapEntry& entry : KeyMapTable) {
      Control& control = offered.controls[offered.count++];
      control.keyCode = entry.keyCode;
      SetLabel(&control, KeyCodeName(entry.keyCode));
    }
  }
  for (const SpecialName& special : kSpecials) {
    Control control;
    control.type = special.type;
    const auto end = offered.controls.begin() + offered.count;
    if (std::any_of(offered.controls.begin(), end,
                    [&](const Control& c) { return SameKey(c, control); })) {
      continue;
    }
    SetLabel(&control, special.label);
    offered.controls[offered.count++] = control;
  }
  return offered;
}
