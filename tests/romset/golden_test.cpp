// The golden ROM set: a few KiB of sources packed by a fixed recipe. The three files' hashes
// are pinned, so no change of the packer (layout, balance, scrambling, LZHUF or ADPCM
// encoding) passes unnoticed, and the system's loaders take the set with its known sums.
#include <array>
#include <cinttypes>
#include <cstdio>

#include "romset_fixture.h"

namespace {

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xCBF29CE484222325;
  for (const uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001B3;
  }
  return hash;
}

std::string HexOf(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIX64, value);
  return text;
}

// A program that sets its stack and halts, then a byte pattern; a 6 x 2 sheet of pens 0-11 at
// word 5; a sawtooth encoded by the packer in bank 0 and ADPCM bytes packed as they are in bank 1.
struct GoldenSet {
  std::vector<uint8_t> program;
  std::vector<ManifestSheet> sheets;
  std::vector<ManifestSound> sounds;
  RomSetFiles files;
};

GoldenSet MakeGoldenSet() {
  GoldenSet set;
  set.program = {0xF3, 0x31, 0x00, 0xF0, 0x76};  // DI; LD SP,0xF000; HALT
  for (uint32_t i = 0; i < 2048; ++i)
    set.program.push_back(static_cast<uint8_t>(i * 29 + 3));
  ManifestSheet sheet;
  sheet.name = "golden";
  sheet.placed = true;
  sheet.word = 5;
  sheet.width = 6;
  sheet.height = 2;
  for (uint8_t pen = 0; pen < 12; ++pen)
    sheet.pixels.push_back(pen);
  set.sheets.push_back(sheet);
  // Integer samples, so that every platform's build packs the same bytes.
  ManifestSound tone;
  tone.name = "tone";
  tone.phrase = 3;
  for (int32_t i = 0; i < 301; ++i)
    tone.samples.push_back(static_cast<int16_t>((i * 997 % 4001 - 2000) * 8));
  ManifestSound raw;
  raw.name = "raw";
  raw.bank = 1;
  raw.phrase = 127;
  raw.encoded = true;
  for (uint32_t i = 0; i < 40; ++i)
    raw.adpcm.push_back(static_cast<uint8_t>(i * 37 + 0x18));
  set.sounds = {tone, raw};
  std::string error;
  EXPECT_TRUE(PackProgramRom(set.program, set.files.program, error)) << error;
  EXPECT_TRUE(PackGraphicsRom(set.sheets, set.files.graphics, error)) << error;
  EXPECT_TRUE(PackSampleRom(set.sounds, set.files.samples, error)) << error;
  return set;
}

struct PinnedFile {
  const char* name;
  std::vector<uint8_t> RomSetFiles::*file;
  size_t size;
  uint64_t hash;
};

// Never update these to make the test pass: a built ROM set would no longer be rebuilt the same.
const PinnedFile kPinnedFiles[] = {
    {kProgramRomFileName, &RomSetFiles::program, 262144, 0xCB65B60CB49AF204},
    {kGraphicsRomFileName, &RomSetFiles::graphics, 131072, 0x092DFCBBE0DFF626},
    {kSampleRomFileName, &RomSetFiles::samples, 5624, 0x7FD9FFECBA48427B},
};

TEST(GoldenRomSet, PacksToThePinnedFiles) {
  const GoldenSet set = MakeGoldenSet();
  for (const PinnedFile& pinned : kPinnedFiles) {
    const std::vector<uint8_t>& file = set.files.*pinned.file;
    EXPECT_EQ(file.size(), pinned.size) << pinned.name << " changed size";
    EXPECT_EQ(Fnv1a(file), pinned.hash)
        << pinned.name << " changed: the packer or the ROM set key packs the golden set "
        << "differently (it now hashes to " << HexOf(Fnv1a(file)) << ")";
  }
}

class GoldenRomSetLoad : public RomSetTest {};

TEST_F(GoldenRomSetLoad, LoadsWithItsKnownSums) {
  const GoldenSet set = MakeGoldenSet();
  WriteSet(set.files);
  ASSERT_TRUE(LoadRomSet());
  EXPECT_TRUE(MessageTexts().empty());
  const RomSetCheckRecord& checks = RomSetChecks;
  EXPECT_EQ(checks.programSum, 0x1E69);
  EXPECT_EQ(checks.programCheckWord, checks.programSum);
  EXPECT_EQ(checks.graphicsFileSum, kGraphicsSumPairs[0].fileSum);
  EXPECT_EQ(checks.graphicsPixelSum, kGraphicsSumPairs[0].pixelSum);
  EXPECT_EQ(checks.graphicsWords, kGraphicsBlockWords);
  EXPECT_EQ(checks.sampleRomSum, kSampleRomSum);
  // Bank 0: its table and the sawtooth's 151 bytes; bank 1: its table and the 40 raw bytes.
  EXPECT_EQ(checks.sampleRomLength, kSampleBankSize + kPhraseTableSize + 40);

  EXPECT_TRUE(std::equal(set.program.begin(), set.program.end(), MemoryImage.begin()));
  for (uint32_t i = 0; i < 12; ++i)
    EXPECT_EQ(GraphicsStore[3 * 5 + i], i) << i;
  EXPECT_EQ(PhraseLength[0][3], 302);
  EXPECT_EQ(PhraseLength[1][127], 80);
  EXPECT_EQ(PhraseStart[1][127], 302);
  std::array<uint8_t, 80> raw{};
  DecodeAdpcm(set.sounds[1].adpcm.data(), 80, raw.data());
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), DecodedSamples.begin() + 302));
}

}  // namespace
