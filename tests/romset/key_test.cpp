// The ROM set key: every scrambling table is a permutation, each mapping runs in the direction
// the loaders and the packer rely on and is a bijection where the files need one, the program
// ROM masks read only address bits 0-14, the battery RAM's substitution undoes itself, and the
// two accepted graphics pairs differ in both sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "romset/romset.h"

namespace {

struct PermutationCase {
  const char* name;
  std::vector<uint8_t> table;
};

const PermutationCase kPermutations[] = {
    {"RomAddressPermutation", {RomAddressPermutation.begin(), RomAddressPermutation.end()}},
    {"RomDataPermutation", {RomDataPermutation.begin(), RomDataPermutation.end()}},
    {"GfxLowPermutation", {GfxLowPermutation.begin(), GfxLowPermutation.end()}},
    {"GfxHighPermutation", {GfxHighPermutation.begin(), GfxHighPermutation.end()}},
    {"GfxIndexPermutation", {GfxIndexPermutation.begin(), GfxIndexPermutation.end()}},
};

class PermutationTest : public ::testing::TestWithParam<PermutationCase> {};

TEST_P(PermutationTest, IsAPermutationThatIsNotItsOwnInverse) {
  const std::vector<uint8_t>& table = GetParam().table;
  std::vector<uint8_t> sorted = table;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); ++i)
    ASSERT_EQ(sorted[i], i);
  // Otherwise a mapping run the wrong way round would go unnoticed.
  bool selfInverse = true;
  for (size_t i = 0; i < table.size(); ++i)
    selfInverse = selfInverse && table[table[i]] == i;
  EXPECT_FALSE(selfInverse);
}

INSTANTIATE_TEST_SUITE_P(Key, PermutationTest, ::testing::ValuesIn(kPermutations),
                         [](const auto& info) { return std::string(info.param.name); });

// Bit i of the result comes from bit table[i] of the source, never the other way round.
TEST(RomSetKeyTest, EachResultBitComesFromTheSourceBitItsTableNames) {
  for (uint32_t i = 0; i < 14; ++i)
    EXPECT_EQ(ProgramRomOffsetOf(1u << RomAddressPermutation[i]), 1u << i) << "address bit " << i;
  for (uint32_t i = 14; i < 18; ++i)
    EXPECT_EQ(ProgramRomOffsetOf(1u << i), 1u << i) << "address bit " << i;
  for (uint32_t l = 0; l < 8; ++l) {
    EXPECT_EQ(ProgramRomBitsOf(static_cast<uint8_t>(1 << RomDataPermutation[l])), 1 << l) << l;
    EXPECT_EQ(GfxLowByteOf(static_cast<uint8_t>(1 << GfxLowPermutation[l])), 1 << l) << l;
    EXPECT_EQ(GfxHighByteOf(static_cast<uint8_t>(1 << GfxHighPermutation[l])), 1 << l) << l;
  }
  for (uint32_t k = 0; k < 16; ++k)
    EXPECT_EQ(GraphicsTargetOf(1u << GfxIndexPermutation[k]), 1u << k) << "word bit " << k;
  for (uint32_t k = 16; k < 22; ++k)
    EXPECT_EQ(GraphicsTargetOf(1u << k), 1u << k) << "word bit " << k;
}

TEST(RomSetKeyTest, ProgramAddressesMapOneToOne) {
  std::vector<uint8_t> hits(kProgramRomSize, 0);
  for (uint32_t j = 0; j < kProgramRomSize; ++j) {
    const uint32_t address = ProgramRomOffsetOf(j);
    ASSERT_LT(address, kProgramRomSize) << j;
    ASSERT_EQ(address & 0x3C000, j & 0x3C000) << j;
    ++hits[address];
  }
  EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](uint8_t n) { return n == 1; }));
}

TEST(RomSetKeyTest, GraphicsWordsMapOneToOneWithinTheirBlock) {
  for (const uint32_t block : {0u, 1u, 41u}) {
    std::vector<uint8_t> hits(kGraphicsBlockWords, 0);
    for (uint32_t i = 0; i < kGraphicsBlockWords; ++i) {
      const uint32_t target = GraphicsTargetOf(block * kGraphicsBlockWords + i);
      ASSERT_EQ(target / kGraphicsBlockWords, block) << i;
      ++hits[target % kGraphicsBlockWords];
    }
    EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](uint8_t n) { return n == 1; })) << block;
  }
}

TEST(RomSetKeyTest, ProgramMasksReadAddressBits0To14AndEachBitVaries) {
  for (const RomMaskFunction& f : RomDataMask) {
    EXPECT_LE(f.a, 14);
    EXPECT_LE(f.b, 14);
    EXPECT_LE(f.c, 14);
  }
  uint8_t seenSet = 0;
  uint8_t seenClear = 0;
  for (uint32_t address = 0; address < kProgramRomSize; ++address) {
    const uint8_t mask = RomDataMaskOf(address);
    ASSERT_EQ(mask, RomDataMaskOf(address & 0x7FFF)) << address;
    seenSet |= mask;
    seenClear |= static_cast<uint8_t>(~mask);
  }
  EXPECT_EQ(seenSet, 0xFF);  // no mask bit is a constant
  EXPECT_EQ(seenClear, 0xFF);
}

TEST(RomSetKeyTest, NvramSubstitutionIsItsOwnInverse) {
  for (uint32_t b = 0; b < 256; ++b)
    ASSERT_EQ(NvramSubstitution[NvramSubstitution[b]], b) << b;
}

TEST(RomSetKeyTest, TheAcceptedGraphicsPairsDifferInBothSums) {
  // Otherwise a ROM mixing the two pairs' sums would pass.
  EXPECT_NE(kGraphicsSumPairs[0].fileSum, kGraphicsSumPairs[1].fileSum);
  EXPECT_NE(kGraphicsSumPairs[0].pixelSum, kGraphicsSumPairs[1].pixelSum);
}

}  // namespace
