/*
 * Drives the board through its ports and checks the input latches, voice chip, save file and ROM
 * bytes behind them. Addresses are decoded in blocks of 128, apart from the save port, whose
 * neighbours do not save. Two output ports hold active-low selections, one for the key row or
 * mouse value and one for the setting bank, so a selection must be written before the matching
 * read. A settings read can also change the ROM image and EffectEnable.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/temp_directory.h"
#include "board/board.h"
#include "board_fixture.h"
#include "input/input.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "sound/sound.h"

namespace {

class PortTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    HeadlessReset();
    InputLatches = {};
    InputLatches.In4000 = 0xF7;
    InputLatches.In4080 = 0x7E;
    // Row n has just bit n low, so a value read back tells which row it came from.
    InputLatches.KeyRow = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF};
    InputLatches.DipBank = {0x6F, 0xFE, 0x33, 0x44};
    MouseMode = 0;
    KeySelect = 0;
    DipSelect = 0;
    EffectEnable = false;
    VoiceChipInit(kVoiceChipClock);
  }
  void TearDown() override {
    MouseMode = 0;
    // A device exists just in tests that create one. The pointer is global, so it is cleared after
    // the release to keep the next test from releasing it again.
    if (SoundDevice != nullptr) ReleaseSound(SoundDevice);
    SoundDevice = nullptr;
    HeadlessReset();
  }
};

struct InCase {
  uint16_t port;
  uint8_t expected;
};

class PortInTest : public PortTest, public ::testing::WithParamInterface<InCase> {};

TEST_P(PortInTest, DecodesTheTopNineBits) {
  // With nothing selected the keys port reads 0xFF and the settings port gives the low byte of its
  // own address: 0x42A5 reads 0xA5.
  PortOut(kPortKeySelect, 0x1F);  // no key row
  PortOut(kPortDipSelect, 0xF0);  // no setting bank
  EXPECT_EQ(PortIn(GetParam().port), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, PortInTest,
    ::testing::Values(InCase{0x00FE, 0xFF},  // IN A,(0xFE)
                      InCase{0x0000, 0xFF}, InCase{0x4000, 0xF7}, InCase{0x407F, 0xF7},
                      InCase{0x4080, 0x7E}, InCase{0x40FF, 0x7E}, InCase{0x4100, 0xFF},
                      InCase{0x417F, 0xFF}, InCase{0x4180, 0xFF}, InCase{0x4200, 0xFF},
                      InCase{0x4201, 0xFF}, InCase{0x4280, 0x80}, InCase{0x42A5, 0xA5},
                      InCase{0x42FF, 0xFF}, InCase{0x4300, 0x00}, InCase{0x437F, 0x00},
                      InCase{0x4380, 0xFF}, InCase{0xC000, 0xFF}, InCase{0xC100, 0xFF},
                      InCase{0x0100, 0xFF}, InCase{0x5000, 0xFF}));

struct KeyCase {
  uint16_t port;  // where the selection is written
  uint8_t value;
  uint8_t expected;
};

class KeyRowTest : public PortTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRowTest, TheLowestLowBitWins) {
  PortOut(GetParam().port, GetParam().value);
  EXPECT_EQ(PortIn(kPortKeys), GetParam().expected);
  EXPECT_EQ(PortIn(0x417F), GetParam().expected);
}

// 0x1D is 11101 in binary, so bit 1 selects row 1 and 0xFD is read. 0x1C has bit 0 low as well,
// and row 0 wins with 0xFE.
INSTANTIATE_TEST_SUITE_P(Rows, KeyRowTest,
                         ::testing::Values(KeyCase{0x4200, 0x1D, 0xFD}, KeyCase{0x4200, 0x1C, 0xFE},
                                           KeyCase{0x4200, 0x1E, 0xFE}, KeyCase{0x4200, 0x1B, 0xFB},
                                           KeyCase{0x4200, 0x17, 0xF7}, KeyCase{0x4200, 0x0F, 0xEF},
                                           KeyCase{0x4200, 0x00, 0xFE}, KeyCase{0x4200, 0x1F, 0xFF},
                                           KeyCase{0x4200, 0xFF, 0xFF},  // bits 5-7 select nothing
                                           KeyCase{0x4200, 0xE7, 0xF7}, KeyCase{0x427F, 0x1D, 0xFD},
                                           KeyCase{0x4202, 0x0F, 0xEF}));

struct MouseCase {
  uint8_t keySelect;
  int32_t x, y;
  bool button;
  uint8_t expected;
};

class MouseValueTest : public PortTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseValueTest, SendsSixInvertedBitsAtATime) {
  const MouseCase c = GetParam();
  MouseMode = 1;
  InputLatches.MouseX = c.x;
  InputLatches.MouseY = c.y;
  InputLatches.MouseButton = c.button ? 0x80 : 0x00;
  PortOut(kPortKeySelect, c.keySelect);
  EXPECT_EQ(PortIn(kPortKeys), c.expected);
}

// x = 300 is 0x12C: its low six bits, 0x2C, read inverted as 0xD3 and the part above them, 4, as
// 0xFB. y = 239 splits into 0x2F and 3, read as 0xD0 and 0xFC. The button fills the whole byte,
// 0xFF released and 0x00 pressed.
INSTANTIATE_TEST_SUITE_P(
    Mouse, MouseValueTest,
    ::testing::Values(MouseCase{0x1E, 300, 239, false, 0xD3},
                      MouseCase{0x1D, 300, 239, false, 0xFB},
                      MouseCase{0x1B, 300, 239, false, 0xD0},
                      MouseCase{0x17, 300, 239, false, 0xFC},
                      MouseCase{0x0F, 300, 239, false, 0xFF}, MouseCase{0x0F, 300, 239, true, 0x00},
                      MouseCase{0x1F, 300, 239, true, 0x00},  // nothing selected reads 0
                      MouseCase{0x1C, 300, 239, false, 0xD3}, MouseCase{0x1D, 511, 0, false, 0xF8},
                      MouseCase{0x1E, 0, 0, false, 0xFF}, MouseCase{0x1B, 0, 0, false, 0xFF}));

TEST_F(PortTest, KeyboardModeIgnoresTheMouse) {
  InputLatches.MouseButton = 0x80;
  PortOut(kPortKeySelect, 0x0F);
  EXPECT_EQ(PortIn(kPortKeys), 0xEF);
}

// The program ROM's word sum as its loader checks it.
uint16_t RomWordSum() {
  // Adds little-endian words modulo 65536 over the fixed ROM and the 0x6000 window bytes of banks
  // 0-6. Bank 6 stops one word early, at 0x3DFFE: a check word inside its own sum would change
  // that sum as soon as it was stored.
  uint16_t sum = 0;
  auto add = [&sum](uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; i += 2) {
      sum = static_cast<uint16_t>(sum + (MemoryImage[i] | MemoryImage[i + 1] << 8));
    }
  };
  add(0x00000, 0x08000);
  for (uint32_t bank = 0; bank <= 6; ++bank) {
    const uint32_t start = (bank + 1) * 0x8000;
    add(start, bank == 6 ? start + 0x5FFE : start + 0x6000);
  }
  return sum;
}

uint16_t CheckWord() {
  return static_cast<uint16_t>(MemoryImage[kRomCheckWordOffset] |
                               MemoryImage[kRomCheckWordOffset + 1] << 8);
}

struct SettingCase {
  uint8_t dipSelect;
  uint16_t port;
  uint8_t expected;
  int romSetting;  // the setting byte afterwards; 0 when the ROM stays as it was
  bool effect;     // EffectEnable afterwards when the read sets it (with the ROM setting)
};

class SettingBankTest : public PortTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SettingBankTest, ReadsTheBankAndKeepsTheRomCheckValid) {
  const SettingCase c = GetParam();
  for (uint32_t i = 0; i < 0x40000; ++i)
    MemoryImage[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
  // Set before the sum is taken, so that the image starts out valid with this old setting.
  MemoryImage[kSettingByteOffset] = 0x37;
  const uint16_t sum = RomWordSum();
  MemoryImage[kRomCheckWordOffset] = static_cast<uint8_t>(sum);
  MemoryImage[kRomCheckWordOffset + 1] = static_cast<uint8_t>(sum >> 8);

  PortOut(kPortDipSelect, c.dipSelect);
  EXPECT_EQ(PortIn(c.port), c.expected);
  EXPECT_EQ(MemoryImage[kSettingByteOffset], c.romSetting != 0 ? c.romSetting : 0x37);
  // The new setting changes the word sum, so the read has to move the check word by the same
  // amount: going from 0x37 to 10 takes 45 off both.
  EXPECT_EQ(RomWordSum(), CheckWord());
  EXPECT_EQ(EffectEnable, c.romSetting != 0 && c.effect);
  // A second read writes the same setting again and leaves the check word alone.
  const uint16_t word = CheckWord();
  EXPECT_EQ(PortIn(c.port), c.expected);
  EXPECT_EQ(CheckWord(), word);
  // The read clears EffectEnable as well as setting it, and leaves it alone otherwise.
  EffectEnable = true;
  EXPECT_EQ(PortIn(c.port), c.expected);
  EXPECT_EQ(EffectEnable, c.romSetting == 0 || c.effect);
}

// Bits 4-7 select banks 0-3, and the lowest low bit wins. The ROM setting is written whenever bit
// 5 is low, even if bank 0 is the one read: 0xC0 reads 0x6F, whose bit 4 is 0, and stores 20,
// while the set bit 4 of 0xFE stores 10. EffectEnable goes with bit 7 of the byte read, 1 in 0xFE
// and 0 in 0x6F.
INSTANTIATE_TEST_SUITE_P(
    Banks, SettingBankTest,
    ::testing::Values(SettingCase{0xF0, 0x42A5, 0xA5, 0, false},  // none: the port's low byte
                      SettingCase{0xFF, 0x4280, 0x80, 0, false},
                      SettingCase{0xD0, 0x4280, 0xFE, 10, true},   // bank 1, bit 4 of 0xFE is 1
                      SettingCase{0xE0, 0x4280, 0x6F, 0, false},   // bank 0 with bit 5 high
                      SettingCase{0xC0, 0x4280, 0x6F, 20, false},  // bank 0 with bit 5 low
                      SettingCase{0x00, 0x42FF, 0x6F, 20, false},
                      SettingCase{0x0F, 0x4280, 0x6F, 20, false},
                      SettingCase{0x50, 0x4280, 0xFE, 10, true},  // bank 1 wins over bank 3
                      SettingCase{0xB0, 0x4280, 0x33, 0, false},
                      SettingCase{0x70, 0x4280, 0x44, 0, false}));

TEST_F(PortTest, CheckWordCorrectionWrapsModulo65536) {
  InputLatches.DipBank[1] = 0xFE;  // setting 10
  MemoryImage[kSettingByteOffset] = 0xFF;
  MemoryImage[kRomCheckWordOffset] = 0x05;
  MemoryImage[kRomCheckWordOffset + 1] = 0x00;
  PortOut(kPortDipSelect, 0xD0);
  PortIn(kPortSettings);
  // 0x0005 + 10 - 0xFF is -240, which wraps to 0xFF10.
  EXPECT_EQ(CheckWord(), 0xFF10);

  InputLatches.DipBank[1] = 0xEF;  // bit 4 clear: setting 20
  MemoryImage[kRomCheckWordOffset] = 0xFA;
  MemoryImage[kRomCheckWordOffset + 1] = 0xFF;
  PortIn(kPortSettings);
  EXPECT_EQ(MemoryImage[kSettingByteOffset], 20);
  // 0xFFFA + 20 - 10 is 0x10004, cut to 16 bits.
  EXPECT_EQ(CheckWord(), 0x0004);
  EXPECT_TRUE(EffectEnable);
}

TEST_F(PortTest, VoiceChipCommandsStatusBankAndRate) {
  SoundDevice = CreateSound();
  ASSERT_NE(SoundDevice, nullptr);
  PhraseStart[0][5] = 100;
  PhraseLength[0][5] = 50;
  PhraseStart[1][5] = 200;
  PhraseLength[1][5] = 50;

  // A start takes two bytes: bit 7 with the phrase number, then the voice as a bit, 0x10 for voice
  // 0 and 0x20 for voice 1. Reading the port gives one bit for each playing voice.
  PortOut(0x4300, 0x85);  // phrase 5
  PortOut(0x437F, 0x10);  // on voice 0
  EXPECT_EQ(Voices[0].position, 100);
  EXPECT_EQ(PortIn(0x4300), 0x01);

  PortOut(kPortKeySelect, 0x3F);  // bit 5: sample bank 1
  PortOut(0x4300, 0x85);
  PortOut(0x4300, 0x20);  // voice 1
  // The same phrase number now starts at 200 because bank 1 has its own tables. Voice 0 plays on
  // through the bank change, so the status becomes 0x03.
  EXPECT_EQ(Voices[1].position, 200);
  EXPECT_EQ(PortIn(0x4340), 0x03);

  EXPECT_EQ(PhaseStep, 35);
  PortOut(kPortKeySelect, 0x40);  // bit 6: high rate
  EXPECT_EQ(PhaseStep, 43);
  PortOut(kPortSave, 0x00);  // the save port is not the key port
  EXPECT_EQ(PhaseStep, 43);
  PortOut(0x4200, 0x00);
  EXPECT_EQ(PhaseStep, 35);

  // With no phrase waiting for its voice, a byte without bit 7 is a stop command; bits 3 and 4
  // stand for voices 0 and 1.
  PortOut(0x4300, 0x18);  // stop voices 0 and 1
  EXPECT_EQ(PortIn(0x4300), 0x00);
}

TEST_F(PortTest, SavePortWritesTheBatteryRamAndNothingElse) {
  TempDirectory directory;
  for (uint32_t i = 0; i < kNvramSize; ++i)
    Nvram()[i] = static_cast<uint8_t>(i * 3);
  // A known selection, so that the save write reaching the key port would show in KeySelect.
  PortOut(kPortKeySelect, 0x1D);
  PortOut(kPortSave, 0x80);
  EXPECT_EQ(KeySelect, 0x1D);
  const std::vector<uint8_t> file = directory.Read("KOVA.DAT");
  ASSERT_EQ(file.size(), kNvramSize);
  for (uint32_t i = 0; i < kNvramSize; ++i) {
    ASSERT_EQ(file[i], NvramSubstitution[static_cast<uint8_t>(i * 3)]) << i;
  }

  // With the file gone, a later write that wrongly saved would bring it back.
  std::filesystem::remove(directory.File("KOVA.DAT"));
  PortOut(kPortKeySelect, 0x80);  // the same write to the key port
  EXPECT_EQ(KeySelect, 0x00);
  PortOut(0x4202, 0x80);
  PortOut(0xC201, 0x80);
  PortOut(0x4281, 0x80);
  EXPECT_TRUE(directory.Names().empty());
}

TEST_F(PortTest, OtherOutputPortsChangeNothing) {
  // Selections other than 0, so that a 0 reaching either latch would be noticed.
  PortOut(kPortKeySelect, 0x1D);
  PortOut(kPortDipSelect, 0xD0);
  const std::vector<uint8_t> image(MemoryImage.begin(), MemoryImage.end());
  for (uint16_t port : {0x00FE, 0x4000, 0x4080, 0x4100, 0x4280, 0x4380, 0xC180, 0x0200}) {
    PortOut(port, 0x00);
  }
  EXPECT_EQ(KeySelect, 0x1D);
  EXPECT_EQ(DipSelect, 0xD0);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), MemoryImage.begin()));
  PortOut(0x41FF, 0x2F);  // bits 0-3 have no effect
  EXPECT_EQ(DipSelect, 0x20);
}

}  // namespace
