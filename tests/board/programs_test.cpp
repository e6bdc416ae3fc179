// Z80 programs (board_programs.s) run by the processor through the board's memory map and
// ports.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "app/temp_directory.h"
#include "board/board.h"
#include "board_fixture.h"
#include "board_programs.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "sound/sound.h"

namespace {

// Entries of the program's jump table and the loop every program ends in.
constexpr uint16_t kPalette = 0x0000;
constexpr uint16_t kBlit = 0x0003;
constexpr uint16_t kRegisters = 0x0006;
constexpr uint16_t kOverlay = 0x0009;
constexpr uint16_t kInputs = 0x000C;
constexpr uint16_t kSave = 0x000F;
constexpr uint16_t kStop = 0x0012;

// The globals set in SetUp outlive a test, so each test starts by putting them back to known
// values, and every program leaves its answers in NVRAM where Result finds them.
class BoardProgramTest : public BoardTest {
 protected:
  void SetUp() override {
    HeadlessReset();
    MemoryImage.fill(0);
    // The programs go to offset 0, so the jump table entries above are also their addresses in the
    // image. This has to follow the fill, which would erase them.
    std::copy(board_programs.begin(), board_programs.end(), MemoryImage.begin());
    std::fill(Nvram(), Nvram() + kNvramSize, 0xFF);
    // The last NVRAM byte, set after the 0xFF fill that would overwrite it. The save test expects
    // it, substituted, at file offset 0x1FFF.
    MemoryImage[0xFFFF] = 0xA5;
    OverlayRam.fill(0);
    FrameBuffers.fill(0);
    PaletteDirty = 0;
    InputLatches = {};
    MouseMode = 0;
    KeySelect = 0;
    DipSelect = 0;
    EffectEnable = false;
    // Power-on and reset come last, once the image and the latches hold their starting values.
    BoardPowerOn();
    CpuReset();
  }
  void TearDown() override { HeadlessReset(); }

  // Starts a program by setting PC straight to its jump table entry. The other registers stay as
  // the reset, or whatever ran before, left them.
  static void Run(uint16_t entry) {
    Cpu.pc = entry;
    // PC is compared before each step, so the instruction at kStop is not executed. The limit
    // turns a program that never gets there into a failure instead of a hang.
    for (int step = 0; step < 10000 && Cpu.pc != kStop; ++step)
      CpuStep();
    ASSERT_EQ(Cpu.pc, kStop) << "the program did not finish";
  }
  static uint8_t Result(int index) { return MemoryImage[kNvramOffset + index]; }
};

TEST_F(BoardProgramTest, SelectsBank14AndWritesThePalette) {
  Run(kPalette);
  EXPECT_EQ(PaletteWord(0), 0x7FFF);
  EXPECT_EQ(PaletteWord(1), 0x801F);
  EXPECT_EQ(PaletteWord(2), 0x03E0);
  EXPECT_EQ(PaletteWord(3), 0x7C00);
  EXPECT_EQ(PaletteWord(255), 0x001F);
  EXPECT_NE(PaletteDirty, 0);
  EXPECT_EQ(Result(0), 0x1F);
  // Red is the low five bits of a palette word: 0x801F has 31 there, which becomes 255, and its
  // bit 15 shows up in neither green nor blue.
  const HostColour red = PaletteWordToColour(PaletteWord(1));
  EXPECT_EQ(red.red, 255);
  EXPECT_EQ(red.green, 0);
  EXPECT_EQ(red.blue, 0);
}

TEST_F(BoardProgramTest, DrawsWithTheBlitter) {
  // Each pixel holds its own position modulo 32, so a copied value tells which source pixel it
  // came from.
  for (uint32_t i = 0; i < 64; ++i)
    GraphicsStore[i] = static_cast<uint8_t>(i & 31);
  Run(kBlit);
  EXPECT_EQ(Result(0), 0x0D);  // BlitMode reads back
  const uint8_t* frame = FrameBuffer(1);
  // Source word 0x10 is pixel 48: rows of 6 pixels from 48 and 54, bank 5, opaque.
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 6; ++column) {
      const int x = 100 + column;
      const int y = 50 + row;
      // A fill with 0 lies over the copy at three pixels of the upper row, x 101 to 103.
      const bool filled = row == 0 && x >= 101 && x <= 103;
      // Bank 5 supplies the upper three bits (5 << 5 = 0xA0). The first pixel is 48 & 31 = 0x10,
      // giving 0xB0; the last is 59 & 31 = 0x1B, giving 0xBB.
      const auto copied = static_cast<uint8_t>(((48 + row * 6 + column) & 31) | 0xA0);
      EXPECT_EQ(frame[y * kFrameWidth + x], filled ? 0 : copied) << x << ", " << y;
    }
  }
  // The neighbours on both sides stay 0, so the copied row is exactly six pixels wide.
  EXPECT_EQ(frame[50 * kFrameWidth + 99], 0);
  EXPECT_EQ(frame[50 * kFrameWidth + 106], 0);
  EXPECT_TRUE(std::all_of(FrameBuffer(0), FrameBuffer(0) + kFrameWidth * kFrameHeight,
                          [](uint8_t pixel) { return pixel == 0; }));
  EXPECT_EQ(DisplayControl(), 0x01);
}

TEST_F(BoardProgramTest, ReadsBackTheMappedRegisters) {
  MemoryImage[0x78000] = 0x5C;
  Run(kRegisters);
  EXPECT_EQ(Result(0), 0xEF);
  EXPECT_EQ(Result(1), 0x1E);
  EXPECT_EQ(Result(2), 0x5C);
  EXPECT_EQ(Result(3), 0x33);
  EXPECT_EQ(Result(4), 0x21);
  EXPECT_EQ(Result(5), 0xA5);
  EXPECT_EQ(Result(6), 0x34);
  EXPECT_EQ(Result(7), 0x12);
  EXPECT_EQ(OverlayPage, 0x21);
}

TEST_F(BoardProgramTest, WritesIntoTheOverlayAndExecutesFromIt) {
  // Taken before the run, so the comparison at the end shows that writes to the overlay left the
  // ROM beneath as it was.
  const std::vector<uint8_t> rom(MemoryImage.begin(), MemoryImage.begin() + 0x8000);
  Run(kOverlay);
  EXPECT_EQ(Result(0), 3);     // INC A twice from the overlay
  EXPECT_EQ(Result(1), 0x77);  // LD B,n took n from the ROM beneath
  EXPECT_EQ(Result(2), 0x77);
  EXPECT_EQ(Result(3), 0xC9);
  EXPECT_EQ(Result(4), 0xC9);
  EXPECT_EQ(Result(5), 0x78);
  EXPECT_EQ(Result(6), 7);  // the same routine under page 0x20
  EXPECT_TRUE(std::equal(rom.begin(), rom.end(), MemoryImage.begin()));
  EXPECT_EQ(OverlayRam[0], 0x3C);
  EXPECT_EQ(OverlayRam[0x11], 0x55);
}

TEST_F(BoardProgramTest, ReadsKeyRowsAndSettingBanks) {
  InputLatches.KeyRow = {0xFE, 0xFC, 0xFB, 0xF7, 0xEF};
  InputLatches.DipBank = {0xFF, 0xFE, 0xFF, 0xFF};
  InputLatches.In4000 = 0xF7;
  // The program must get this 20 back as 10, so it does not see the stored byte itself.
  MemoryImage[kSettingByteOffset] = 20;
  // The check word is stored low byte first, here 0x1000. The run must leave 0x0FF6, which is 10
  // less.
  MemoryImage[kRomCheckWordOffset] = 0x00;
  MemoryImage[kRomCheckWordOffset + 1] = 0x10;
  Run(kInputs);
  EXPECT_EQ(Result(0), 0xFC);
  EXPECT_EQ(Result(1), 0xEF);
  EXPECT_EQ(Result(2), 0xFE);
  EXPECT_EQ(Result(3), 0xA5);
  EXPECT_EQ(Result(4), 0xF7);
  EXPECT_EQ(Result(5), 0xFF);  // port 0x0000, not In4000
  EXPECT_EQ(Result(6), 10);    // the setting byte as bank 2 shows it
  EXPECT_TRUE(EffectEnable);
  EXPECT_EQ(MemoryImage[kRomCheckWordOffset] | MemoryImage[kRomCheckWordOffset + 1] << 8, 0x0FF6);
}

TEST_F(BoardProgramTest, AsksForASave) {
  TempDirectory directory;
  Run(kSave);
  const std::vector<uint8_t> file = directory.Read("KOVA.DAT");
  ASSERT_EQ(file.size(), kNvramSize);
  EXPECT_EQ(file[0x100], NvramSubstitution[0x42]);
  EXPECT_EQ(file[0x101], NvramSubstitution[0x43]);  // saved before the later change, once
  EXPECT_EQ(file[0x1FFF], NvramSubstitution[0xA5]);
  // Memory holds the later value while the file still has the substituted 0x43, so the file is a
  // snapshot from the moment of the request.
  EXPECT_EQ(MemoryImage[0xE101], 0x99);
}

}  // namespace
