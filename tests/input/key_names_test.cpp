// The PC keys' US-layout names: a name in any letter case gives its DirectInput code and the
// code gives the name back; every key of the board's matrix and the four special keys are
// named; names of no key are refused.
#include <gtest/gtest.h>

#include <string>

#include "input/input.h"

namespace {

TEST(KeyNamesTest, NamesGiveTheirCodesInAnyCaseAndBack) {
  struct Case {
    const char* name;
    uint8_t code;
  };
  const Case cases[] = {
      {"ESC", 0x01}, {"esc", 0x01},  {"1", 0x02},    {"0", 0x0B},     {"-", 0x0C},
      {"=", 0x0D},   {"q", 0x10},    {"Q", 0x10},    {"[", 0x1A},     {"]", 0x1B},
      {"`", 0x29},   {"\\", 0x2B},   {"m", 0x32},    {"Space", 0x39}, {"F10", 0x44},
      {"up", 0xC8},  {"DOWN", 0xD0}, {"Left", 0xCB}, {"RIGHT", 0xCD},
  };
  for (const Case& c : cases) {
    uint8_t code = 0;
    ASSERT_TRUE(FindKeyCode(c.name, &code)) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    std::string upper = c.name;
    for (char& ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_NE(KeyCodeName(c.code), nullptr) << c.name;
    EXPECT_EQ(KeyCodeName(c.code), upper) << c.name;
  }
}

TEST(KeyNamesTest, EveryMatrixKeyAndSpecialKeyHasAName) {
  for (const KeyMapEntry& entry : KeyMapTable) {
    const char* name = KeyCodeName(entry.keyCode);
    ASSERT_NE(name, nullptr) << int(entry.keyCode);
    uint8_t code = 0;
    EXPECT_TRUE(FindKeyCode(name, &code));
    EXPECT_EQ(code, entry.keyCode) << name;
  }
  for (uint8_t special : {key::kEscape, key::kM, key::kC, key::kB})
    EXPECT_NE(KeyCodeName(special), nullptr) << int(special);
}

TEST(KeyNamesTest, NamesOfNoKeyAreRefused) {
  for (const char* name : {"", " Q", "Q ", "QQ", "ESCAPE", "F11", "KEYIN", "\xC3\x84"}) {
    uint8_t code = 0x55;
    EXPECT_FALSE(FindKeyCode(name, &code)) << name;
    EXPECT_EQ(code, 0x55) << name;
  }
  EXPECT_EQ(KeyCodeName(0x00), nullptr);
  EXPECT_EQ(KeyCodeName(0xFF), nullptr);
}

}  // namespace
