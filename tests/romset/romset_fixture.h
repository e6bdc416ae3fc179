// A small ROM set made by the packer, written into a fresh program directory, for the tests
// of the loaders, the packer and kova-tool romset.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../app/temp_directory.h"
#include "board/board.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "romset_packer.h"
#include "sound/sound.h"

struct TestRomSet {
  std::vector<uint8_t> program;  // the image, 256 KiB, its check word place free
  std::vector<ManifestSheet> sheets;
  std::vector<ManifestSound> sounds;
  RomSetFiles files;
};

inline ManifestSheet TestSheet(const std::string& name, uint32_t word, uint32_t width,
                               uint32_t height, uint32_t seed) {
  ManifestSheet sheet;
  sheet.name = name;
  sheet.placed = true;
  sheet.word = word;
  sheet.width = width;
  sheet.height = height;
  for (uint32_t i = 0; i < width * height; ++i) {
    sheet.pixels.push_back(static_cast<uint8_t>((i * 7 + seed + i / width) % 32));
  }
  return sheet;
}

inline ManifestSound TestSound(const std::string& name, uint32_t bank, uint32_t phrase,
                               uint32_t count, double hertz) {
  ManifestSound sound;
  sound.name = name;
  sound.bank = bank;
  sound.phrase = phrase;
  sound.phraseGiven = true;
  sound.rate = kLowPhraseRate;
  for (uint32_t i = 0; i < count; ++i) {
    sound.samples.push_back(
        static_cast<int16_t>(12000 * std::sin(2 * 3.14159265358979 * hertz * i / kLowPhraseRate)));
  }
  return sound;
}

// Two sheets (one at word 0, one in the second block), three phrases over both banks (one of
// an odd sample count), and a program image with a pattern in every byte.
inline TestRomSet MakeTestRomSet() {
  TestRomSet set;
  set.program.resize(kProgramRomSize);
  for (uint32_t i = 0; i < kProgramRomSize; ++i) {
    set.program[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
  }
  set.program[kProgramCheckWordOffset] = 0;
  set.program[kProgramCheckWordOffset + 1] = 0;
  set.sheets.push_back(TestSheet("tiles", 0, 48, 16, 1));
  set.sheets.push_back(TestSheet("dot", 0x10005, 6, 3, 5));
  set.sounds.push_back(TestSound("low", 0, 1, 1000, 300));
  set.sounds.push_back(TestSound("odd", 0, 3, 1001, 900));
  set.sounds.push_back(TestSound("high", 1, 2, 400, 1500));
  std::string error;
  EXPECT_TRUE(PackProgramRom(set.program, set.files.program, error)) << error;
  EXPECT_TRUE(PackGraphicsRom(set.sheets, set.files.graphics, error)) << error;
  EXPECT_TRUE(PackSampleRom(set.sounds, set.files.samples, error)) << error;
  return set;
}

// The texts of the message boxes shown since the last HeadlessReset, in order.
inline std::vector<std::string> MessageTexts() {
  std::vector<std::string> texts;
  for (const HeadlessMessageBox& box : HeadlessMessageBoxes()) {
    EXPECT_EQ(box.caption, "WARNING");
    texts.push_back(box.text);
  }
  return texts;
}

class RomSetTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }

  void WriteSet(const RomSetFiles& files) {
    directory_.Write(kProgramRomFileName, files.program);
    directory_.Write(kGraphicsRomFileName, files.graphics);
    directory_.Write(kSampleRomFileName, files.samples);
  }

  TempDirectory directory_;
};
