// The US-layout names of the PC keys, by their DirectInput codes, as kova-tool's input
// scripts and the ROM set's controls file write them.
#include <cctype>

#include "input/input.h"

namespace {

struct KeyName {
  const char* name;
  uint8_t code;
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

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool FindKeyCode(std::string_view name, uint8_t* code) {
  for (const KeyName& key : kKeyNames) {
    if (SameIgnoringCase(name, key.name)) {
      *code = key.code;
      return true;
    }
  }
  return false;
}

const char* KeyCodeName(uint8_t code) {
  for (const KeyName& key : kKeyNames) {
    if (key.code == code) return key.name;
  }
  return nullptr;
}
