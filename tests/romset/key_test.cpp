// The ROM set key: every scrambling table is a permutation, each mapping runs in the direction
// the loaders and the packer rely on and is a bijection where the files need one, the program
// ROM masks read only address bits 0-14, the battery RAM's substitution undoes itself, and the
// two accepted graphics pairs differ in both sums; and every table, constant and mapping of the
// key is pinned by its hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <string>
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

// FNV-1a, 64 bits, over the bytes of little-endian values.
class KeyHash {
 public:
  void Add(uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash_ ^= (value >> 8 * i) & 0xFF;
      hash_ *= 0x100000001B3;
    }
  }
  template <typename Table>
  void AddAll(const Table& table) {
    for (const auto value : table)
      Add(value, sizeof value);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325;
};

struct PinnedPart {
  const char* name;
  std::function<void(KeyHash&)> add;
  uint64_t hash;
};

// Every built ROM set and every saved KOVA.DAT depends on these: a change to any of them, or
// to the functions that apply them, fails here with the part's name. Never update a literal
// to make this pass.
const PinnedPart kPinnedParts[] = {
    {"RomAddressPermutation", [](KeyHash& h) { h.AddAll(RomAddressPermutation); },
     0xAE27A68973087B70},
    {"RomDataPermutation", [](KeyHash& h) { h.AddAll(RomDataPermutation); }, 0xC8EF801AADA1A525},
    {"RomDataMask",
     [](KeyHash& h) {
       for (const RomMaskFunction& f : RomDataMask) {
         for (const uint32_t field : {uint32_t{f.a}, uint32_t{f.invertA}, uint32_t(f.op),
                                      uint32_t{f.b}, uint32_t{f.c}, uint32_t{f.invert}}) {
           h.Add(field, 1);
         }
       }
     },
     0x68D722EC64FE2E66},
    {"GfxLowPermutation", [](KeyHash& h) { h.AddAll(GfxLowPermutation); }, 0x29C24CBBB6010977},
    {"GfxHighPermutation", [](KeyHash& h) { h.AddAll(GfxHighPermutation); }, 0x5E39BDE7E2AF22B9},
    {"GfxIndexPermutation", [](KeyHash& h) { h.AddAll(GfxIndexPermutation); }, 0x93FBA0E9F4FBD791},
    {"NvramSubstitution", [](KeyHash& h) { h.AddAll(NvramSubstitution); }, 0x18B8A062C0CE5319},
    {"kSampleRomSum", [](KeyHash& h) { h.Add(kSampleRomSum, 2); }, 0x09861107B60BA5B4},
    {"kGraphicsSumPairs",
     [](KeyHash& h) {
       for (const GraphicsSums& pair : kGraphicsSumPairs) {
         h.Add(pair.fileSum, 2);
         h.Add(pair.pixelSum, 2);
       }
     },
     0xB2824E50C965566E},
    {"file layout (ROM and check word offsets, block and store words)",
     [](KeyHash& h) {
       for (const uint32_t value :
            {kProgramRomSize, kProgramCheckWordOffset, kGraphicsBlockWords, kGraphicsStoreWords}) {
         h.Add(value, 4);
       }
     },
     0xFC5B18379A34DF4A},
    {"ProgramRomOffsetOf",
     [](KeyHash& h) {
       for (uint32_t j = 0; j < kProgramRomSize; ++j)
         h.Add(ProgramRomOffsetOf(j), 4);
     },
     0x7BEE56482BA71325},
    {"ProgramRomBitsOf",
     [](KeyHash& h) {
       for (uint32_t b = 0; b < 256; ++b)
         h.Add(ProgramRomBitsOf(static_cast<uint8_t>(b)), 1);
     },
     0x5AC3F7E58F6DE025},
    {"RomDataMaskOf",
     [](KeyHash& h) {
       for (uint32_t a = 0; a < kProgramRomSize; ++a)
         h.Add(RomDataMaskOf(a), 1);
     },
     0x36DB973A5DC6A325},
    {"GfxLowByteOf and GfxHighByteOf",
     [](KeyHash& h) {
       for (uint32_t b = 0; b < 256; ++b) {
         h.Add(GfxLowByteOf(static_cast<uint8_t>(b)), 1);
         h.Add(GfxHighByteOf(static_cast<uint8_t>(b)), 1);
       }
     },
     0xDCFDB45B073EE4E5},
    {"GraphicsTargetOf",
     [](KeyHash& h) {
       for (uint32_t i = 0; i < 2 * kGraphicsBlockWords; ++i)
         h.Add(GraphicsTargetOf(i), 4);
     },
     0xCBA6DBE66274EB25},
};

class PinnedKeyTest : public ::testing::TestWithParam<PinnedPart> {};

TEST_P(PinnedKeyTest, HashesAsPinned) {
  KeyHash hash;
  GetParam().add(hash);
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIX64, hash.Value());
  EXPECT_EQ(hash.Value(), GetParam().hash)
      << "the ROM set key's " << GetParam().name << " changed (it now hashes to " << text << ")";
}

INSTANTIATE_TEST_SUITE_P(Key, PinnedKeyTest, ::testing::ValuesIn(kPinnedParts),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
