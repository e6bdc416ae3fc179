/*
 * Checks how 15-bit palette words become host colours and how the processor changes those words a
 * byte at a time. Writes through bank 14 at 0x8000 store the low byte first, set PaletteDirty and
 * show in PaletteWord at once.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "board_fixture.h"

namespace {

TEST(LevelTableTest, IsFloorOfV255Over31) {
  for (int v = 0; v < 32; ++v)
    EXPECT_EQ(LevelTable[v], v * 255 / 31) << v;
}

struct ColourCase {
  uint16_t word;
  uint8_t red, green, blue;
};

class PaletteWordTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(PaletteWordTest, GivesTheHostColour) {
  const ColourCase c = GetParam();
  const HostColour colour = PaletteWordToColour(c.word);
  EXPECT_EQ(colour.red, c.red);
  EXPECT_EQ(colour.green, c.green);
  EXPECT_EQ(colour.blue, c.blue);
}

// Red is bits 0-4, green 5-9 and blue 10-14. 0x0C45 holds 5, 2 and 3, which v * 255 / 31 rounded
// down turns into 41, 16 and 24.
INSTANTIATE_TEST_SUITE_P(
    Words, PaletteWordTest,
    ::testing::Values(ColourCase{0x0000, 0, 0, 0}, ColourCase{0x7FFF, 255, 255, 255},
                      ColourCase{0xFFFF, 255, 255, 255},
                      ColourCase{0x801F, 255, 0, 0},  // bit 15 ignored
                      ColourCase{0x03E0, 0, 255, 0}, ColourCase{0x7C00, 0, 0, 255},
                      ColourCase{0x0421, 8, 8, 8}, ColourCase{0x4210, 131, 131, 131},
                      ColourCase{0x0001, 8, 0, 0}, ColourCase{0x0C45, 41, 16, 24}));

TEST_F(BoardTest, PaletteRamIsWrittenByteByByteThroughBank14) {
  WriteMemory(kBankSelect, 14);
  PaletteDirty = 0;
  WriteMemory(0x8000 + 2 * 37, 0x1F);  // low byte only: the word reads at once
  EXPECT_NE(PaletteDirty, 0);
  EXPECT_EQ(PaletteWord(37), 0x001F);
  WriteMemory(0x8000 + 2 * 37 + 1, 0x7C);
  EXPECT_EQ(PaletteWord(37), 0x7C1F);
  EXPECT_EQ(ReadMemory(0x8000 + 2 * 37 + 1), 0x7C);
  // The last of the palette's 512 bytes, the high half of word 255.
  WriteMemory(0x81FF, 0x80);
  EXPECT_EQ(PaletteWord(255), 0x8000);
  EXPECT_EQ(MemoryImage[kPaletteRamOffset + 511], 0x80);
}

TEST_F(BoardTest, OtherBanksDoNotReachThePalette) {
  WriteMemory(kBankSelect, 6);
  WriteMemory(0x8000, 0x55);
  EXPECT_EQ(PaletteWord(0), 0);
  EXPECT_EQ(PaletteDirty, 0);
}

}  // namespace
