// The special-key step and the row mapping: Key In and Key Out behind the M shift, C and B
// together, the Escape stop, the 25-key matrix and the setting bytes.
#include <gtest/gtest.h>

#include "game_support.h"

namespace {

// Feeds the special-key step one keyboard sample at a time and checks the active-low bits it
// leaves in InputLatches. Sample builds a whole keyboard image and runs SpecialKeyStep once; the
// hold counts carry over from one sample to the next, so the number and order of Sample calls are
// what a test is about. SetUp puts the system back to its reset state, with a window and sound
// open. The matrix and setting tests go round Sample: they write KeyboardState or MouseMode
// themselves and call MapKeyRows or SetSettingBytes.
class KeyMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    ASSERT_NE(OpenTestWindow(), nullptr);
    ASSERT_TRUE(SoundOpen(MainWindow));
    EffectEnable = true;
  }

  // One sample with exactly these keys down.
  SampleResult Sample(std::initializer_list<uint8_t> keys) {
    // The image is cleared first, so a key left out of the list counts as released in this sample.
    KeyboardState.fill(0);
    for (uint8_t code : keys)
      KeyboardState[code] = 0x80;
    return SpecialKeyStep();
  }

  int EffectPlays() { return HeadlessSoundBuffer(EffectBuffer).playCalls; }
  // Lets a playing effect end, so that the next PlayEffect must start it again.
  void StopEffect() { StopBuffer(EffectBuffer); }
};

TEST_F(KeyMappingTest, KeyInNeedsMHeldOnFourSamplesInARow) {
  for (int sample = 1; sample <= 3; ++sample) {
    Sample({key::kM, key::kC});
    EXPECT_EQ(InputLatches.In4000, 0xFF) << "sample " << sample;
  }
  Sample({key::kM, key::kC});
  // On the fourth sample C pulls bit 3 low: 0xFF & ~0x08 = 0xF7.
  EXPECT_EQ(InputLatches.In4000, 0xF7);
  EXPECT_EQ(EffectPlays(), 1);
}

TEST_F(KeyMappingTest, KeyOutFollowsBWhileMStaysHeld) {
  for (int sample = 0; sample < 4; ++sample)
    Sample({key::kM});
  EXPECT_EQ(InputLatches.In4000, 0xFF);
  Sample({key::kM, key::kB});
  EXPECT_EQ(InputLatches.In4000, 0xDF);
  // Letting go of B raises bit 5 again but leaves M's count alone, so C acts on its first sample
  // below.
  Sample({key::kM});
  EXPECT_EQ(InputLatches.In4000, 0xFF);
  Sample({key::kM, key::kC});
  EXPECT_EQ(InputLatches.In4000, 0xF7);
}

TEST_F(KeyMappingTest, ReleasingMStartsTheCountAgain) {
  for (int sample = 0; sample < 5; ++sample)
    Sample({key::kM, key::kC});
  EXPECT_EQ(InputLatches.In4000, 0xF7);
  // One sample without M is enough to put its count back to 0.
  Sample({key::kC});
  EXPECT_EQ(InputLatches.In4000, 0xFF);
  EXPECT_EQ(MHoldCount, 0u);
  for (int sample = 1; sample <= 3; ++sample) {
    Sample({key::kM, key::kC});
    EXPECT_EQ(InputLatches.In4000, 0xFF) << "sample " << sample << " after the release";
  }
  Sample({key::kM, key::kC});
  EXPECT_EQ(InputLatches.In4000, 0xF7);
}

TEST_F(KeyMappingTest, CAndBTogetherSetBit4AndNeitherKeyNorTheEffect) {
  // Bit 4 goes low without M being down at all.
  Sample({key::kC, key::kB});
  EXPECT_EQ(InputLatches.In4000, 0xEF);
  for (int sample = 0; sample < 6; ++sample)
    Sample({key::kM, key::kC, key::kB});
  EXPECT_EQ(InputLatches.In4000, 0xEF);
  EXPECT_EQ(EffectPlays(), 0);
  EXPECT_EQ(MHoldCount, 6u);
}

TEST_F(KeyMappingTest, MHeldAloneRunsTheEffectOnEverySampleButSetsNoBit) {
  for (int sample = 0; sample < 3; ++sample)
    Sample({key::kM});
  EXPECT_EQ(EffectPlays(), 0);
  // These are samples 4 to 8, all past the threshold. Stopping the buffer after each one turns the
  // next request into a new, countable start.
  for (int sample = 0; sample < 5; ++sample) {
    Sample({key::kM});
    EXPECT_EQ(InputLatches.In4000, 0xFF);
    StopEffect();
  }
  EXPECT_EQ(EffectPlays(), 5);
}

TEST_F(KeyMappingTest, APlayingEffectIsNotRestarted) {
  for (int sample = 0; sample < 8; ++sample)
    Sample({key::kM});
  EXPECT_EQ(EffectPlays(), 1);
}

TEST_F(KeyMappingTest, EffectDisabledMStillShifts) {
  EffectEnable = false;
  for (int sample = 0; sample < 4; ++sample)
    Sample({key::kM, key::kB});
  EXPECT_EQ(InputLatches.In4000, 0xDF);
  EXPECT_EQ(EffectPlays(), 0);
}

TEST_F(KeyMappingTest, EscapeStopsOnTheFourthSampleInARow) {
  for (int sample = 0; sample < 3; ++sample)
    EXPECT_EQ(Sample({key::kEscape}), SampleResult::Continue);
  EXPECT_EQ(Sample({}), SampleResult::Continue);
  for (int sample = 0; sample < 3; ++sample)
    EXPECT_EQ(Sample({key::kEscape}), SampleResult::Continue);
  EXPECT_EQ(Sample({key::kEscape}), SampleResult::Stop);
}

TEST_F(KeyMappingTest, HoldCountsStopAtTheirLargestValue) {
  // A key held for 2^32 samples stays held: its count does not wrap round to 0.
  MHoldCount = UINT32_MAX;
  // One more held sample must leave a full count as it is; a wrap to 0 would fall below four and
  // lose C's bit.
  Sample({key::kM, key::kC});
  EXPECT_EQ(MHoldCount, UINT32_MAX);
  EXPECT_EQ(InputLatches.In4000, 0xF7);
  EscapeHoldCount = UINT32_MAX;
  EXPECT_EQ(Sample({key::kEscape}), SampleResult::Stop);
  EXPECT_EQ(EscapeHoldCount, UINT32_MAX);
}

TEST_F(KeyMappingTest, In4080IsAlwaysHigh) {
  // The opposite value goes in first, so the 0xFF below must have been written by the step.
  InputLatches.In4080 = 0;
  Sample({key::kM, key::kC, key::kB, key::kEscape, 0x02, 0x10});
  EXPECT_EQ(InputLatches.In4080, 0xFF);
}

// The board's key matrix: row and bit of every key, by DirectInput code.
struct MatrixKey {
  uint8_t code;
  int row;
  int bit;
};
// clang-format off
constexpr MatrixKey kMatrix[] = {
    {0x29, 0, 0}, {0x05, 0, 1}, {0x09, 0, 2}, {0x0D, 0, 3}, {0x17, 0, 4}, {0x10, 0, 5},
    {0x02, 1, 0}, {0x06, 1, 1}, {0x0A, 1, 2}, {0x2B, 1, 3}, {0x1A, 1, 4}, {0x11, 1, 5},
    {0x03, 2, 0}, {0x07, 2, 1}, {0x0B, 2, 2}, {0x19, 2, 3}, {0x1B, 2, 4},
    {0x04, 3, 0}, {0x08, 3, 1}, {0x0C, 3, 2}, {0x18, 3, 3},
    {0x15, 4, 1}, {0x13, 4, 2}, {0x12, 4, 4}, {0x14, 4, 5},
};
// clang-format on

TEST_F(KeyMappingTest, EachMatrixKeyClearsExactlyItsBit) {
  // A key added to one table but not to the other stops the build here.
  static_assert(std::size(kMatrix) == KeyMapTable.size());
  for (const MatrixKey& key : kMatrix) {
    KeyboardState.fill(0);
    KeyboardState[key.code] = 0x80;
    MapKeyRows();
    for (int row = 0; row < 5; ++row) {
      // For code 0x0D (row 0, bit 3) this gives 0xF7 in row 0. The cast drops the upper bits that
      // ~ sets in the 32-bit value.
      const uint8_t expected = row == key.row ? static_cast<uint8_t>(~(1u << key.bit)) : 0xFF;
      EXPECT_EQ(InputLatches.KeyRow[row], expected) << "key 0x" << std::hex << int(key.code);
    }
  }
}

TEST_F(KeyMappingTest, RowsShowExactlyTheKeysDownNow) {
  KeyboardState.fill(0);
  KeyboardState[0x02] = 0x80;  // 1
  KeyboardState[0x06] = 0x80;  // 5
  MapKeyRows();
  EXPECT_EQ(InputLatches.KeyRow[1], 0xFC);
  for (int row : {0, 2, 3, 4})
    EXPECT_EQ(InputLatches.KeyRow[row], 0xFF);

  // Keys outside the matrix, the special keys and bits 0-6 of a byte change nothing.
  KeyboardState.fill(0x7F);
  for (uint8_t code : {key::kEscape, key::kM, key::kC, key::kB, uint8_t{0x1E}}) {
    KeyboardState[code] = 0xFF;
  }
  MapKeyRows();
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(InputLatches.KeyRow[row], 0xFF);

  // With all keys down, bits that have no key stay 1: row 4 has keys on bits 1, 2, 4 and 5, so
  // 0xFF - 0x36 = 0xC9.
  KeyboardState.fill(0x80);
  MapKeyRows();
  EXPECT_EQ(InputLatches.KeyRow, (std::array<uint8_t, 5>{0xC0, 0xC0, 0xE0, 0xF0, 0xC9}));
}

TEST_F(KeyMappingTest, SettingBytesForEachPlayMode) {
  MouseMode = 0;
  // Cleared beforehand to show that SetSettingBytes turns the effect back on.
  EffectEnable = false;
  SetSettingBytes();
  EXPECT_EQ(InputLatches.DipBank, (std::array<uint8_t, 4>{0xFF, 0xFE, 0xFF, 0xFF}));
  EXPECT_TRUE(EffectEnable);
  MouseMode = 1;
  SetSettingBytes();
  EXPECT_EQ(InputLatches.DipBank, (std::array<uint8_t, 4>{0xFF, 0xFE, 0xFE, 0xFF}));
}

}  // namespace
