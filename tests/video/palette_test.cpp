// RefreshPalette: colours from PaletteRam, the seven forced frame colours, the fade-in and
// fade-out factors, and when the frame picture is redrawn.
#include <gtest/gtest.h>

#include "game_support.h"

namespace {

// Writes colour words into the board's palette RAM, low byte first, calls RefreshPalette and reads
// back the entries it gave the display. PaletteDirty and FadeStep steer that call: a negative step
// fades in, a positive one fades out and 0 shows the colours unscaled. RefreshPalette moves
// FadeStep on by itself, so the fade tests set it once and then just repeat the call.
void SetPaletteWord(int index, uint16_t word) {
  MemoryImage[kPaletteRamOffset + 2 * index] = static_cast<uint8_t>(word);
  MemoryImage[kPaletteRamOffset + 2 * index + 1] = static_cast<uint8_t>(word >> 8);
}

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    ASSERT_TRUE(OpenTestDisplay());
  }

  // Reads the display's own palette, which holds the faded values; HostPalette holds the unscaled
  // ones.
  static PaletteEntry Shown(int index) { return HeadlessPaletteEntries(DisplayPalette)[index]; }
};

// A word holds three 5-bit levels: red in bits 0 to 4, green in 5 to 9, blue in 10 to 14. 0x4210
// is level 16 in all three, and 16 * 255 / 31 truncates to 131.
TEST_F(PaletteTest, ColoursComeFromPaletteRamThroughTheLevelTable) {
  SetPaletteWord(1, 0x7FFF);
  SetPaletteWord(2, 0x0001);
  SetPaletteWord(3, 0x801F);  // bit 15 is no colour
  SetPaletteWord(4, 0x03E0);
  SetPaletteWord(5, 0x7C00);
  SetPaletteWord(6, 0x4210);
  PaletteDirty = 1;
  RefreshPalette();
  struct Expected {
    int index;
    uint8_t red, green, blue;
  } expected[] = {{1, 255, 255, 255}, {2, 8, 0, 0},   {3, 255, 0, 0},
                  {4, 0, 255, 0},     {5, 0, 0, 255}, {6, 131, 131, 131}};
  for (const Expected& e : expected) {
    const PaletteEntry entry = Shown(e.index);
    EXPECT_EQ(entry.red, e.red) << e.index;
    EXPECT_EQ(entry.green, e.green) << e.index;
    EXPECT_EQ(entry.blue, e.blue) << e.index;
    EXPECT_EQ(entry.flags, 0);
  }
  EXPECT_EQ(PaletteDirty, 0);
}

TEST_F(PaletteTest, FrameColoursOverrideEveryThirtySecondEntry) {
  for (int i = 0; i < 256; ++i)
    SetPaletteWord(i, 0x1234);
  RefreshPalette();
  // Row k belongs to entry 32 * k. Row 0 is not compared, because entry 0 keeps the board's
  // colour.
  const uint8_t frame[8][3] = {{255, 0, 0},     {0, 0, 0},     {128, 128, 128}, {192, 192, 192},
                               {255, 255, 255}, {0, 255, 255}, {255, 255, 0},   {0, 0, 128}};
  for (int k = 1; k < 8; ++k) {
    const PaletteEntry entry = Shown(32 * k);
    EXPECT_EQ(entry.red, frame[k][0]) << k;
    EXPECT_EQ(entry.green, frame[k][1]) << k;
    EXPECT_EQ(entry.blue, frame[k][2]) << k;
  }
  const PaletteEntry board = Shown(0);  // entry 0 keeps the board's colour
  EXPECT_EQ(board.red, LevelTable[0x1234 & 31]);
  EXPECT_EQ(Shown(33).red, LevelTable[0x1234 & 31]);
}

TEST_F(PaletteTest, FadeInUsesFactorsOneToThirtyTwo) {
  SetPaletteWord(1, 0x7FFF);
  SetPaletteWord(2, 0x0003);  // red 24: black at factor 1
  FadeStep = -1;
  PaletteDirty = 1;
  std::vector<int> factors;
  for (int call = 1; call <= 32; ++call) {
    // PaletteDirty has to stay set between the steps and is cleared by the last one.
    ASSERT_NE(PaletteDirty, 0) << "still set before call " << call;
    RefreshPalette();
    factors.push_back(Shown(1).red);
    if (call == 1) {
      EXPECT_EQ(Shown(2).red, 0);
    }
    // The factor is the negated step: call 1 uses 1 and leaves -2, call 32 uses 32 and leaves 0,
    // which ends the fade.
    EXPECT_EQ(FadeStep, call == 32 ? 0 : -(call + 1));
  }
  EXPECT_EQ(PaletteDirty, 0);
  for (int call = 1; call <= 32; ++call)
    EXPECT_EQ(factors[call - 1], 255 * call / 32) << call;
  // HostPalette keeps the unscaled colours.
  EXPECT_EQ(HostPalette[1].red, 255);
}

TEST_F(PaletteTest, FadeOutUsesFactorsThirtyOneToZero) {
  SetPaletteWord(1, 0x7FFF);
  PaletteDirty = 1;
  FadeStep = 1;
  std::vector<int> factors;
  for (int call = 1; call <= 32; ++call) {
    RefreshPalette();
    factors.push_back(Shown(1).red);
  }
  EXPECT_EQ(FadeStep, 0);
  EXPECT_EQ(PaletteDirty, 0);
  // The factor is 32 less the step: 255 * 31 / 32 = 247 on the first call and 0 on the last.
  for (int call = 1; call <= 32; ++call)
    EXPECT_EQ(factors[call - 1], 255 * (32 - call) / 32);
  // The forced frame colours must go black too, not just the board's.
  for (const PaletteEntry& entry : HeadlessPaletteEntries(DisplayPalette)) {
    EXPECT_EQ(entry.red | entry.green | entry.blue, 0);
  }
}

TEST_F(PaletteTest, EveryFadeStepRedrawsTheFramePictureAndNoOtherCallDoes) {
  FadeStep = -1;
  PaletteDirty = 1;
  RefreshPalette();
  const size_t textsPerDraw = HeadlessTextRecords().size();
  // One record for each text of the frame, as many as either language's table holds.
  EXPECT_EQ(textsPerDraw, 18u);
  // The frame picture is on the screen, GameRect left as it was (index 0 is transparent).
  const HeadlessImage screen = HeadlessPrimaryIndices();
  EXPECT_NE(screen.pixels[10 * 640 + 320], 0);
  EXPECT_EQ(screen.pixels[200 * 640 + 300], 0);

  RefreshPalette();
  EXPECT_EQ(HeadlessTextRecords().size(), 2 * textsPerDraw);
  // With no fade running, a changed colour still reaches the display, but the texts are not drawn
  // again.
  FadeStep = 0;
  SetPaletteWord(1, 0x001F);
  PaletteDirty = 1;
  RefreshPalette();
  EXPECT_EQ(Shown(1).red, 255);
  EXPECT_EQ(HeadlessTextRecords().size(), 2 * textsPerDraw);
}

TEST_F(PaletteTest, APaletteChangeDuringAFadeIsPickedUpByTheNextStep) {
  SetPaletteWord(1, 0x001F);
  FadeStep = -16;  // factor 16
  RefreshPalette();
  EXPECT_EQ(Shown(1).red, 255 * 16 / 32);
  // The fade is still running, so the new word is read without setting PaletteDirty here. The next
  // factor is 17, and 255 * 17 / 32 gives green 135.
  SetPaletteWord(1, 0x03E0);
  RefreshPalette();
  EXPECT_EQ(Shown(1).red, 0);
  EXPECT_EQ(Shown(1).green, 255 * 17 / 32);
  EXPECT_EQ(FadeStep, -18);
}

}  // namespace
