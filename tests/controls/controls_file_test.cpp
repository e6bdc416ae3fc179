// The controls file: a valid file's entries in their order, with names, buttons and labels;
// a table of broken files refused at their line with the reader's message; the file found in
// the program directory in any letter case, absent, too large or no file; the controls a host
// offers with and without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files.h"
#include "controls/controls.h"
#include "input/input.h"

namespace {

struct Entry {
  std::string name;
  std::string pad;
  std::string label;
};

std::vector<Entry> EntriesOf(const ControlSet& set) {
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < set.count; ++i) {
    const Control& control = set.controls[i];
    entries.push_back({ControlName(control), PadButtonName(control.pad), control.label.data()});
  }
  return entries;
}

bool operator==(const Entry& a, const Entry& b) {
  return a.name == b.name && a.pad == b.pad && a.label == b.label;
}

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "{" << entry.name << " " << entry.pad << " " << entry.label << "}";
}

TEST(ControlsFileTest, AValidFileGivesItsEntriesInOrder) {
  const std::string text =
      "\xEF\xBB\xBF# KOVA.KEYS: the keys this program uses\n"
      "Q      a       Select\n"
      "\n"
      "w\tB\tCancel   # a comment after the label\n"
      "   1  left  Move left  \r\n"
      "KeyIn  select  Credit\n"
      "`  -  \xE9\x96\x8B\xE5\x88\x86\n"  // Chinese "Key In"
      "\\ x  0123456789abcdef\n"          // 16 characters
      "exit   -       Exit";              // no line end
  ControlSet set;
  std::string error;
  ASSERT_TRUE(ParseControls(text, &set, &error)) << error;
  EXPECT_EQ(error, "");
  const std::vector<Entry> expected = {
      {"Q", "a", "Select"},
      {"W", "b", "Cancel"},
      {"1", "left", "Move left"},
      {"KEYIN", "select", "Credit"},
      {"`", "-", "\xE9\x96\x8B\xE5\x88\x86"},
      {"\\", "x", "0123456789abcdef"},
      {"EXIT", "-", "Exit"},
  };
  EXPECT_EQ(EntriesOf(set), expected);
  EXPECT_EQ(set.controls[0].type, ControlType::MatrixKey);
  EXPECT_EQ(set.controls[0].keyCode, 0x10);
  EXPECT_EQ(set.controls[3].type, ControlType::KeyIn);
  EXPECT_EQ(set.controls[3].keyCode, 0);
  EXPECT_EQ(set.controls[6].type, ControlType::Exit);

  // Comments and blank lines only: a valid file without controls.
  ASSERT_TRUE(ParseControls("# nothing yet\n\n  \t\n", &set, &error));
  EXPECT_EQ(set.count, 0u);
}

TEST(ControlsFileTest, EveryKeyOnceIsTheLargestFile) {
  std::string text;
  for (const KeyMapEntry& entry : KeyMapTable)
    text += std::string(KeyCodeName(entry.keyCode)) + " - key\n";
  text += "KEYIN - in\nKEYOUT - out\nEXIT - exit\n";
  ControlSet set;
  std::string error;
  ASSERT_TRUE(ParseControls(text, &set, &error)) << error;
  EXPECT_EQ(set.count, kMostControls);
  // A 29th entry can only name a key again.
  EXPECT_FALSE(ParseControls(text + "q - again\n", &set, &error));
  EXPECT_EQ(error, "KOVA.KEYS:29: 'q' is named twice (first on line 15)");
}

TEST(ControlsFileTest, BrokenFilesAreRefusedAtTheirLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"Q", "KOVA.KEYS:1: expected KEY PAD LABEL"},
      {"Q a\n", "KOVA.KEYS:1: expected KEY PAD LABEL"},
      {"Q a   # Select\n", "KOVA.KEYS:1: expected KEY PAD LABEL"},
      {"# the keys\n\nZZ a Select\n", "KOVA.KEYS:3: unknown key 'ZZ'"},
      {"KEY_IN a Credit\n", "KOVA.KEYS:1: unknown key 'KEY_IN'"},
      {"A a Select\n",
       "KOVA.KEYS:1: 'A' is not a key of the board's matrix (nor KEYIN, KEYOUT or EXIT)"},
      {"M a Shift\n",
       "KOVA.KEYS:1: 'M' is not a key of the board's matrix (nor KEYIN, KEYOUT or EXIT)"},
      {"ESC - Exit\n",
       "KOVA.KEYS:1: 'ESC' is not a key of the board's matrix (nor KEYIN, KEYOUT or EXIT)"},
      {"Q z Select\n",
       "KOVA.KEYS:1: unknown pad button 'z' (a b x y l r l2 r2 l3 r3 start select up down "
       "left right, or -)"},
      {"Q none Select\n",
       "KOVA.KEYS:1: unknown pad button 'none' (a b x y l r l2 r2 l3 r3 start select up down "
       "left right, or -)"},
      {"Q a Select\nq b Again\n", "KOVA.KEYS:2: 'q' is named twice (first on line 1)"},
      {"KEYIN - Credit\n\nkeyin - Credit\n",
       "KOVA.KEYS:3: 'keyin' is named twice (first on line 1)"},
      {"Q a Select\nW A Cancel\n",
       "KOVA.KEYS:2: pad button 'a' is suggested twice (first on line 1)"},
      {"Q - Select\nW - Cancel\nE start Go\nR Start Go\n",
       "KOVA.KEYS:4: pad button 'start' is suggested twice (first on line 3)"},
      {"Q a 0123456789abcdefg\n", "KOVA.KEYS:1: the label is 17 characters long (at most 16)"},
      {"Q a \xE9\x96\x8B\xE5\x88\x86\xE9\x96\x8B\xE5\x88\x86\xE9\x96\x8B\xE5\x88\x86"
       "\xE9\x96\x8B\xE5\x88\x86\xE9\x96\x8B\xE5\x88\x86\xE9\x96\x8B\xE5\x88\x86"
       "\xE9\x96\x8B\xE5\x88\x86\xE9\x96\x8B\xE5\x88\x86\xE9\x96\x8B\n",
       "KOVA.KEYS:1: the label is 17 characters long (at most 16)"},
      {"Q a Pay\tout\n", "KOVA.KEYS:1: a control character in the label"},
      {"Q a Sel\x7F"
       "ect\n",
       "KOVA.KEYS:1: a control character in the label"},
      {"Q a Sel\rect\n", "KOVA.KEYS:1: a control character in the label"},
      {"Q a Select\n\xFF\n", "KOVA.KEYS:2: not UTF-8 text"},
      {"Q a Sel\xC3\n", "KOVA.KEYS:1: not UTF-8 text"},
      {"Q a \xC0\xAF\n", "KOVA.KEYS:1: not UTF-8 text"},          // an overlong '/'
      {"Q a \xED\xA0\x80\n", "KOVA.KEYS:1: not UTF-8 text"},      // a surrogate
      {"Q a \xF4\x90\x80\x80\n", "KOVA.KEYS:1: not UTF-8 text"},  // past U+10FFFF
      {"# \xFE comment\n", "KOVA.KEYS:1: not UTF-8 text"},
      {std::string("Q a Sel\0ect\n", 12), "KOVA.KEYS:1: a control character in the label"},
      {"Q\xC2\xA0 a Select\n", "KOVA.KEYS:1: unknown key 'Q\xC2\xA0'"},
  };
  for (const Case& c : cases) {
    ControlSet set;
    set.count = 5;
    std::string error;
    EXPECT_FALSE(ParseControls(c.text, &set, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(set.count, 5u) << "the set is left as it was";
  }
}

class ControlsDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("kova-controls-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    ProgramDirectory = directory_.string() + "/";
  }
  void TearDown() override {
    std::filesystem::remove_all(directory_);
    ProgramDirectory.clear();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(directory_ / name, std::ios::binary) << text;
  }
  std::filesystem::path directory_;
};

TEST_F(ControlsDirectoryTest, TheFileIsReadInAnyLetterCaseOrMissedOrRefused) {
  ControlSet set;
  std::string error;
  EXPECT_EQ(ReadControlsFile(&set, &error), ControlsFile::Absent);
  EXPECT_EQ(set.count, 0u);
  EXPECT_EQ(error, "");

  Write("kova.Keys", "T a Pick\nKEYIN select Credit\n");
  ASSERT_EQ(ReadControlsFile(&set, &error), ControlsFile::Valid) << error;
  EXPECT_EQ(EntriesOf(set),
            (std::vector<Entry>{{"T", "a", "Pick"}, {"KEYIN", "select", "Credit"}}));

  Write("kova.Keys", "T a Pick\nT b Again\n");
  EXPECT_EQ(ReadControlsFile(&set, &error), ControlsFile::Refused);
  EXPECT_EQ(error, "KOVA.KEYS:2: 'T' is named twice (first on line 1)");
  EXPECT_EQ(set.count, 2u);  // the valid file's entries, untouched

  // The largest file is read; one byte more is refused as a whole.
  std::string large = "T a Pick\n";
  large.resize(kLargestControlsFile, '\n');
  Write("kova.Keys", large);
  EXPECT_EQ(ReadControlsFile(&set, &error), ControlsFile::Valid) << error;
  Write("kova.Keys", large + "\n");
  EXPECT_EQ(ReadControlsFile(&set, &error), ControlsFile::Refused);
  EXPECT_EQ(error, "KOVA.KEYS: larger than 16384 bytes");

  // A folder of that name: no file (Windows opens no folder as a file at all).
  std::filesystem::remove(directory_ / "kova.Keys");
  std::filesystem::create_directory(directory_ / "KOVA.KEYS");
#ifdef _WIN32
  EXPECT_EQ(ReadControlsFile(&set, &error), ControlsFile::Absent);
#else
  EXPECT_EQ(ReadControlsFile(&set, &error), ControlsFile::Refused);
  EXPECT_EQ(error, "KOVA.KEYS: not a file");
#endif
}

TEST(OfferedControlsTest, WithoutAFileEveryMatrixKeyAndTheThreeSpecials) {
  const ControlSet offered = OfferedControls(nullptr);
  ASSERT_EQ(offered.count, kMostControls);
  for (size_t i = 0; i < KeyMapTable.size(); ++i) {
    const Control& control = offered.controls[i];
    EXPECT_EQ(control.type, ControlType::MatrixKey);
    EXPECT_EQ(control.keyCode, KeyMapTable[i].keyCode);
    EXPECT_STREQ(control.label.data(), KeyCodeName(KeyMapTable[i].keyCode));
    EXPECT_EQ(control.pad, PadButton::None);
  }
  const std::vector<Entry> entries = EntriesOf(offered);
  const std::vector<Entry> specials(entries.begin() + 25, entries.end());
  EXPECT_EQ(specials,
            (std::vector<Entry>{
                {"KEYIN", "-", "Key In"}, {"KEYOUT", "-", "Key Out"}, {"EXIT", "-", "Exit"}}));
}

TEST(OfferedControlsTest, AFileKeepsItsOrderAndGainsTheSpecialsItLacks) {
  ControlSet file;
  std::string error;
  ASSERT_TRUE(ParseControls("EXIT l Quit\nT a Pick\n", &file, &error)) << error;
  EXPECT_EQ(EntriesOf(OfferedControls(&file)), (std::vector<Entry>{{"EXIT", "l", "Quit"},
                                                                   {"T", "a", "Pick"},
                                                                   {"KEYIN", "-", "Key In"},
                                                                   {"KEYOUT", "-", "Key Out"}}));
  ControlSet empty;
  EXPECT_EQ(OfferedControls(&empty).count, 3u);
}

}  // namespace
