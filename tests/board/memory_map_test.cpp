/*
 * Checks what the processor sees at each address: fixed ROM below 0x8000, a window at
 * 0x8000-0xDFFF showing image offset address + bank * 0x8000, and RAM with the registers from
 * 0xE000 up. The image is filled with a pattern that ties a byte to its offset, then bank and
 * overlay page are chosen through registers. The 128-byte overlay answers opcode fetches in the
 * lower half of one page, but data reads see it just at the address last written there. All this
 * state is global and powered on anew before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/board.h"
#include "board_fixture.h"

namespace {

// A byte per image offset that differs between neighbouring offsets and between banks.
uint8_t Pattern(uint32_t offset) {
  return static_cast<uint8_t>((offset * 2654435761u) >> 24 ^ offset);
}

class MemoryMapTest : public BoardTest {
 protected:
  void FillImageWithPattern() {
    // Writes the array directly, so the register bytes at 0xFFF0-0xFFFE are overwritten without
    // taking effect. Tests that need them at 0 power the board on again afterwards.
    for (uint32_t i = 0; i < MemoryImage.size(); ++i)
      MemoryImage[i] = Pattern(i);
  }
  void SelectBank(uint8_t value) { WriteMemory(kBankSelect, value); }
};

struct ReadCase {
  uint8_t bank;
  uint16_t address;
  uint32_t offset;  // the image offset the processor sees there
};

class BankReadTest : public MemoryMapTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BankReadTest, ReadsAndFetchesTheMappedOffset) {
  const ReadCase c = GetParam();
  FillImageWithPattern();
  SelectBank(c.bank);
  // Data reads and fetches part ways where the overlay lies. No case here falls under its power-on
  // page 0x70, so both must give the same image byte.
  EXPECT_EQ(ReadMemory(c.address), MemoryImage[c.offset]);
  EXPECT_EQ(FetchOpcode(c.address), MemoryImage[c.offset]);
}

// Bank 2 at 0x8C54 gives 0x8C54 + 2 * 0x8000 = 0x18C54. The window shows 0x6000 bytes of a bank,
// though banks lie 0x8000 apart.
INSTANTIATE_TEST_SUITE_P(
    Map, BankReadTest,
    ::testing::Values(ReadCase{5, 0x0000, 0x00000},  // the fixed ROM whatever the bank
                      ReadCase{5, 0x7FFF, 0x07FFF}, ReadCase{0, 0x8000, 0x08000},
                      ReadCase{0, 0xDFFF, 0x0DFFF}, ReadCase{1, 0x8000, 0x10000},
                      ReadCase{2, 0x8C54, 0x18C54}, ReadCase{6, 0xDFFF, 0x3DFFF},
                      ReadCase{7, 0x8000, 0x40000}, ReadCase{13, 0xDFFF, 0x75FFF},
                      ReadCase{14, 0x8000, 0x78000}, ReadCase{0x1E, 0x81FF, 0x781FF},
                      ReadCase{0xF3, 0x9000, 0x21000},  // only the low 4 bits count
                      ReadCase{15, 0x8000, 0x80000}, ReadCase{15, 0xDFFF, 0x85FFF},
                      ReadCase{9, 0xE000, 0x0E000},  // the battery RAM whatever the bank
                      ReadCase{9, 0xFFEF, 0x0FFEF}));

struct WriteCase {
  uint8_t bank;
  uint16_t address;
  int64_t offset;  // where the byte lands; -1 when it is dropped
  bool dirty;      // the write marks the palette changed
};

class BankWriteTest : public MemoryMapTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(BankWriteTest, LandsOnlyWhereTheMapAllows) {
  const WriteCase c = GetParam();
  FillImageWithPattern();
  SelectBank(c.bank);
  // The flag is cleared and the image copied after the bank select, so that just the write under
  // test can show in either.
  PaletteDirty = 0;
  const std::vector<uint8_t> before(MemoryImage.begin(), MemoryImage.end());
  // The complement differs from the byte already there, so a dropped write cannot look like a
  // stored one.
  const auto value = static_cast<uint8_t>(~ReadMemory(c.address));
  WriteMemory(c.address, value);

  EXPECT_EQ(PaletteDirty != 0, c.dirty);
  if (c.offset >= 0) {
    EXPECT_EQ(MemoryImage[c.offset], value);
    EXPECT_EQ(ReadMemory(c.address), value);
  } else {
    EXPECT_NE(ReadMemory(c.address), value);
  }
  size_t changed = 0;
  // Counting over the whole image also catches a byte that lands in a second place.
  for (size_t i = 0; i < before.size(); ++i)
    changed += MemoryImage[i] != before[i];
  EXPECT_EQ(changed, c.offset >= 0 ? 1u : 0u);
}

// In the window, banks 14 and 15 take writes and the other banks tried drop them. Both mark the
// palette changed even far from the palette's 512 bytes, as the write to 0x7DFFF shows.
INSTANTIATE_TEST_SUITE_P(
    Map, BankWriteTest,
    ::testing::Values(WriteCase{14, 0x1234, -1, false},  // the fixed ROM is read-only
                      WriteCase{14, 0x7FFF, -1, false}, WriteCase{3, 0x9000, -1, false},
                      WriteCase{0, 0x8000, -1, false}, WriteCase{13, 0xDFFF, -1, false},
                      WriteCase{14, 0x9000, 0x79000, true}, WriteCase{0x1E, 0x8000, 0x78000, true},
                      WriteCase{14, 0xDFFF, 0x7DFFF, true},
                      WriteCase{15, 0x8000, 0x80000, true},  // bank 15: RAM behind the image
                      WriteCase{15, 0xDFFF, 0x85FFF, true}, WriteCase{14, 0xE000, 0xE000, false},
                      WriteCase{3, 0xFFEF, 0xFFEF, false}, WriteCase{3, 0xFFF0, 0xFFF0, false},
                      WriteCase{3, 0xFFFD, 0xFFFD, false}, WriteCase{3, 0xFFFF, 0xFFFF, false}));

TEST_F(MemoryMapTest, BankSelectKeepsTheWholeByte) {
  // The low four bits pick the bank, 0x1E & 0x0F = 14, yet the register reads back as written.
  SelectBank(0x1E);
  EXPECT_EQ(ReadMemory(kBankSelect), 0x1E);
  EXPECT_EQ(BankBase, 14u * 0x8000);
  SelectBank(0x00);
  EXPECT_EQ(BankBase, 0u);
}

TEST_F(MemoryMapTest, DisplayControlBit4IsReadOnly) {
  WriteMemory(kDisplayControl, 0xFF);
  EXPECT_EQ(ReadMemory(kDisplayControl), 0xEF);
  FlipFrameBuffers();  // copies bit 0 into bit 4
  EXPECT_EQ(ReadMemory(kDisplayControl), 0xFF);
  WriteMemory(kDisplayControl, 0x00);
  EXPECT_EQ(ReadMemory(kDisplayControl), 0x10);
}

TEST_F(MemoryMapTest, OverlayHidesTheRomFromFetchesAndShowsOneDataAddress) {
  FillImageWithPattern();
  BoardPowerOn();
  // Set directly, because WriteMemory would make 0x7006 the last written address and the data read
  // there would then see the overlay instead of the ROM.
  OverlayRam[6] = 0x5A;
  WriteMemory(0x7005, 0xC9);
  EXPECT_EQ(OverlayRam[5], 0xC9);
  EXPECT_EQ(MemoryImage[0x7005], Pattern(0x7005));
  EXPECT_EQ(FetchOpcode(0x7005), 0xC9);
  EXPECT_EQ(ReadMemory(0x7005), 0xC9);
  EXPECT_EQ(ReadMemory(0x7006), Pattern(0x7006));
  EXPECT_EQ(FetchOpcode(0x7006), 0x5A);
  EXPECT_EQ(FetchOpcode(0x707F), OverlayRam[0x7F]);
  EXPECT_EQ(FetchOpcode(0x7080), Pattern(0x7080));  // the upper half-page is not covered
  EXPECT_EQ(FetchOpcode(0x6F05), Pattern(0x6F05));

  // Moving the page keeps the low byte of the last write.
  WriteMemory(kOverlayPageSelect, 0x20);
  // The high byte comes from the new page and the low byte from the write to 0x7005. Overlay byte
  // 5 therefore answers data reads at 0x2005, and 0x7005 shows the ROM again.
  EXPECT_EQ(OverlayLastWrite, 0x2005);
  EXPECT_EQ(ReadMemory(0x2005), 0xC9);
  EXPECT_EQ(ReadMemory(0x7005), Pattern(0x7005));
  EXPECT_EQ(FetchOpcode(0x7005), Pattern(0x7005));
  EXPECT_EQ(FetchOpcode(0x2006), 0x5A);
}

TEST_F(MemoryMapTest, WritesToTheUpperHalfPageMissTheOverlay) {
  WriteMemory(kOverlayPageSelect, 0xE1);
  // Taken after the page select, which itself changes OverlayLastWrite.
  const uint16_t before = OverlayLastWrite;
  WriteMemory(0xE180, 0x11);
  EXPECT_EQ(OverlayLastWrite, before);
  EXPECT_EQ(MemoryImage[0xE180], 0x11);
  EXPECT_EQ(FetchOpcode(0xE180), 0x11);
}

TEST_F(MemoryMapTest, OverlayOverTheBatteryRamTakesWritesWithIt) {
  WriteMemory(kOverlayPageSelect, 0xE8);
  WriteMemory(0xE812, 0x77);
  EXPECT_EQ(OverlayRam[0x12], 0x77);
  EXPECT_EQ(MemoryImage[0xE812], 0x77);
  EXPECT_EQ(OverlayLastWrite, 0xE812);
}

TEST_F(MemoryMapTest, OverlayOverTheBankWindowTakesWritesWithIt) {
  SelectBank(14);
  WriteMemory(kOverlayPageSelect, 0x80);
  // Bank 14 maps 0x8003 to 0x8003 + 0x70000 = 0x78003. The overlay takes a copy of the write and
  // does not keep it from the RAM below.
  WriteMemory(0x8003, 0x44);
  EXPECT_EQ(OverlayRam[3], 0x44);
  EXPECT_EQ(MemoryImage[0x78003], 0x44);
  EXPECT_NE(PaletteDirty, 0);
}

TEST_F(MemoryMapTest, BankSwitchesKeepTheOverlayOverTheWindow) {
  FillImageWithPattern();
  BoardPowerOn();
  WriteMemory(kOverlayPageSelect, 0x90);
  OverlayRam[0x10] = 0x3C;
  for (uint8_t bank : {3, 14, 15, 0}) {
    SelectBank(bank);
    EXPECT_EQ(FetchOpcode(0x9010), 0x3C) << int{bank};
    EXPECT_EQ(FetchOpcode(0x9080), Pattern(0x9080 + bank * 0x8000u)) << int{bank};
    // The last write address is 0x9000 here, its low byte still 0 from power-on, so a data read at
    // 0x9010 gives the bank's byte: offset 0x21010 for bank 3.
    EXPECT_EQ(ReadMemory(0x9010), Pattern(0x9010 + bank * 0x8000u)) << int{bank};
  }
}

TEST_F(MemoryMapTest, MapMemoryFollowsStateSetDirectly) {
  FillImageWithPattern();
  BankBase = 2 * 0x8000;
  OverlayPage = 0x30;
  // Puts the two values set by hand into effect, without any write to the bank or page register.
  MapMemory();
  EXPECT_EQ(ReadMemory(0x8C54), Pattern(0x18C54));
  EXPECT_EQ(FetchOpcode(0xDFFF), Pattern(0x1DFFF));
  EXPECT_EQ(FetchOpcode(0x3005), OverlayRam[5]);
  EXPECT_EQ(FetchOpcode(0x7005), Pattern(0x7005));
}

TEST_F(MemoryMapTest, OverlayOverTheRegistersStoresAndApplies) {
  WriteMemory(kOverlayPageSelect, 0xFF);
  // 0xFF00-0xFF7F is covered; the registers lie in the upper half and are not.
  WriteMemory(0xFF10, 0x66);
  EXPECT_EQ(OverlayRam[0x10], 0x66);
  WriteMemory(kBankSelect, 0x03);
  EXPECT_EQ(OverlayRam[0x7B], 0);
  EXPECT_EQ(BankBase, 3u * 0x8000);
}

TEST_F(MemoryMapTest, PowerOnSetsTheBoardState) {
  // Gives the state values unlike those of power-on, so that a step left out there would show.
  // 0xFFFF lies just past the registers and must survive like the rest of the battery RAM.
  for (uint32_t a = 0xFFF0; a <= 0xFFFF; ++a)
    MemoryImage[a] = 0xA0 | (a & 0x0F);
  MemoryImage[0xFFEF] = 0x3C;
  WriteMemory(kBankSelect, 7);
  WriteMemory(kOverlayPageSelect, 0x12);
  OverlayRam[0x40] = 0x12;
  OverlayLastWrite = 0x1234;
  MemoryImage[0x8000] = 0x42;
  MemoryImage[0x1203] = 0x43;
  ShownBuffer = 1;
  DrawBuffer = 0;
  BoardPowerOn();
  for (uint32_t a = 0xFFF0; a <= 0xFFFE; ++a)
    EXPECT_EQ(MemoryImage[a], 0) << std::hex << a;
  EXPECT_EQ(MemoryImage[0xFFFF], 0xAF);
  EXPECT_EQ(MemoryImage[0xFFEF], 0x3C);
  EXPECT_EQ(BankBase, 0u);
  EXPECT_EQ(OverlayPage, 0x70);
  EXPECT_EQ(OverlayLastWrite, 0x7000);
  // The register byte reads 0 although OverlayPage is 0x70, so after power-on the page cannot be
  // learned from the register.
  EXPECT_EQ(ReadMemory(kOverlayPageSelect), 0);
  EXPECT_EQ(OverlayRam[0x40], 0x12);  // not cleared
  EXPECT_EQ(ShownBuffer, 0);
  EXPECT_EQ(DrawBuffer, 1);
  EXPECT_EQ(ReadMemory(0x8000), 0x42);  // bank 0 again
  EXPECT_EQ(FetchOpcode(0x8000), 0x42);
  EXPECT_EQ(FetchOpcode(0x1203), 0x43);  // the old overlay page uncovered
  EXPECT_EQ(FetchOpcode(0x7040), 0x12);
  EXPECT_EQ(ReadMemory(0x7000), 0x00);  // the overlay's byte 0, not the ROM's
  // Until now the ROM byte and the overlay byte were both 0; 0x99 in the image tells them apart.
  MemoryImage[0x7000] = 0x99;
  EXPECT_EQ(ReadMemory(0x7000), 0x00);
}

TEST_F(MemoryMapTest, WriteToBlitStartDrawsAtOnce) {
  const std::array<uint8_t, 3> kept = {GraphicsStore[0], GraphicsStore[1], GraphicsStore[2]};
  // The pens are not 0 because mode 0 is a transparent copy, which would skip pen 0 and leave
  // nothing to see.
  GraphicsStore[0] = 3;
  GraphicsStore[1] = 4;
  GraphicsStore[2] = 5;
  WriteMemory(kBlitStart, 0x5A);  // all other registers 0: 3 x 1 pixels from word 0 at (0, 0)
  EXPECT_EQ(ReadMemory(kBlitStart), 0x5A);
  EXPECT_EQ(FrameBuffer(1)[0], 3);
  EXPECT_EQ(FrameBuffer(1)[2], 5);
  EXPECT_EQ(FrameBuffer(1)[3], 0);
  std::copy(kept.begin(), kept.end(), GraphicsStore.begin());
}

}  // namespace
