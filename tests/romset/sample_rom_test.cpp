// The ADPCM decoding of the sample ROM, its phrase layout, the image check, and the encoder
// that the packer uses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "adpcm_encoder.h"
#include "sound/sound.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------------------
// One nibble at a time.

struct NibbleCase {
  const char* name;
  // Signal first, then step index. The decoder updates both in place, so the test works on a copy.
  AdpcmState before;
  uint8_t nibble;
  int32_t signal;
  int32_t index;
  // The output byte is (signal + 2056) >> 4, held at 255: -30 gives 2026 >> 4 = 126.
  uint8_t byte;
};

// Bit 3 of a nibble is the sign. Bits 2, 1 and 0 add a whole, a half and a quarter step to an
// eighth that is added every time, each part rounded down. The index then moves by -1 for
// magnitudes 0 to 3 and by up to +8 for magnitude 7, and is kept within 0 to 48.
const NibbleCase kNibbleCases[] = {
    // From the reset state: d = 2 + 4 + 8 + 16 = 30, index + 8.
    {"SevenFromReset", {0, 0}, 0x7, 30, 8, 130},
    // d = 2, index -1 clamped to 0, (2054 >> 4) = 128.
    {"EightFromReset", {0, 0}, 0x8, -2, 0, 128},
    {"ZeroFromReset", {0, 0}, 0x0, 2, 0, 128},
    {"FifteenFromReset", {0, 0}, 0xF, -30, 8, 126},
    // Step 1552 at index 48: d = 194 + 388 + 776 + 1552.
    {"ClampsAtTheTop", {2000, 48}, 0x7, 2047, 48, 255},
    {"ClampsAtTheBottom", {-2000, 48}, 0xF, -2048, 48, 0},
    // Step 1060 at index 44: d = 132 + 265 + 530 + 1060, index 52 clamped to 48.
    {"IndexStaysAtMost48", {0, 44}, 0x7, 1987, 48, (1987 + 2056) >> 4},
    // Bits 0 and 1 add a quarter and a half step: step 16 gives 2 + 4 + 8.
    {"BitsZeroAndOne", {100, 0}, 0x3, 114, 0, (114 + 2056) >> 4},
};

class NibbleTest : public ::testing::TestWithParam<NibbleCase> {};

TEST_P(NibbleTest, DecodesAsOkiAdpcm) {
  const NibbleCase& c = GetParam();
  AdpcmState state = c.before;
  EXPECT_EQ(AdpcmDecodeNibble(state, c.nibble), c.signal);
  EXPECT_EQ(state.signal, c.signal);
  EXPECT_EQ(state.index, c.index);
  EXPECT_EQ(AdpcmSampleByte(state.signal), c.byte);
}

INSTANTIATE_TEST_SUITE_P(Nibbles, NibbleTest, ::testing::ValuesIn(kNibbleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 2056 in the conversion is 2048, to make the signal unsigned, plus 8, half of the 16 that the
// shift divides by. So -8 gives 2048 >> 4 = 128, while -9 gives 2047 >> 4 = 127.
TEST(AdpcmTest, SampleBytesRoundToNearestAndStopAt255) {
  EXPECT_EQ(AdpcmSampleByte(2047), 255);  // (4103 >> 4) = 256 would wrap to 0
  EXPECT_EQ(AdpcmSampleByte(2040), 255);
  EXPECT_EQ(AdpcmSampleByte(2039), 255);
  EXPECT_EQ(AdpcmSampleByte(2023), 254);
  EXPECT_EQ(AdpcmSampleByte(0), 128);
  EXPECT_EQ(AdpcmSampleByte(-8), 128);
  EXPECT_EQ(AdpcmSampleByte(-9), 127);
  EXPECT_EQ(AdpcmSampleByte(-2048), 0);
}

TEST(AdpcmTest, StepTableRunsFrom16To1552) {
  EXPECT_EQ(AdpcmStepTable.front(), 16);
  EXPECT_EQ(AdpcmStepTable.back(), 1552);
  for (size_t i = 1; i < AdpcmStepTable.size(); ++i) {
    // Each step is about 1.1 times the one before.
    EXPECT_GT(AdpcmStepTable[i], AdpcmStepTable[i - 1]);
    // Steps are whole numbers, so the ratio strays furthest among the small ones: 17 / 16 = 1.0625
    // is only just inside the tolerance.
    EXPECT_NEAR(AdpcmStepTable[i] / static_cast<double>(AdpcmStepTable[i - 1]), 1.1, 0.04);
  }
}

TEST(AdpcmTest, DecodesHighNibbleFirstFromTheResetState) {
  const Bytes data = {0x78, 0x70};
  uint8_t out[4];
  DecodeAdpcm(data.data(), 3, out);  // an odd count takes the high nibble of the last byte
  // 7: s 30, index 8 (step 34). 8: d = 4, s 26, index 7 (step 31). 7: d = 3 + 7 + 15 + 31.
  EXPECT_EQ(out[0], 130);
  EXPECT_EQ(out[1], (26 + 2056) >> 4);
  EXPECT_EQ(out[2], (26 + 56 + 2056) >> 4);
}

// Each 7 raises the index by 8, so six of them reach the limit of 48, where one nibble adds 2910.
// The signal is therefore pinned at 2047 well before sample 20, and the byte must stay at 255 and
// not wrap.
TEST(AdpcmTest, ALongRunOfSevensHoldsAt255) {
  const Bytes data(64, 0x77);
  uint8_t out[128];
  DecodeAdpcm(data.data(), 128, out);
  EXPECT_EQ(out[127], 255);
  EXPECT_EQ(out[20], 255);
}

// ---------------------------------------------------------------------------------------
// The encoder.

std::vector<int16_t> Tone(size_t n, double hertz, double amplitude) {
  std::vector<int16_t> pcm(n);
  for (size_t i = 0; i < n; ++i)
    pcm[i] = static_cast<int16_t>(amplitude * std::sin(2 * std::numbers::pi * hertz * i / 7575.0));
  return pcm;
}

TEST(AdpcmEncoderTest, DecodesBackCloseToItsInput) {
  const std::vector<int16_t> pcm = Tone(4000, 440.0, 20000.0);
  const Bytes nibbles = EncodeAdpcm(pcm.data(), pcm.size());
  ASSERT_EQ(nibbles.size(), 2000u);
  std::vector<uint8_t> decoded(pcm.size());
  DecodeAdpcm(nibbles.data(), static_cast<int32_t>(pcm.size()), decoded.data());
  // After the step index has climbed (a few dozen samples), within a few 8-bit steps.
  double worst = 0;
  for (size_t i = 100; i < pcm.size(); ++i) {
    // Brings a 16-bit sample to the decoder's unsigned 8-bit scale: 20000 / 256 + 128 is about
    // 206.
    const double expected = pcm[i] / 256.0 + 128.0;
    worst = std::max(worst, std::fabs(decoded[i] - expected));
  }
  EXPECT_LT(worst, 6.0);
}

TEST(AdpcmEncoderTest, OddCountsEndWithARepeatOfTheLastSample) {
  const std::vector<int16_t> pcm(5, 8000);
  const Bytes nibbles = EncodeAdpcm(pcm.data(), pcm.size());
  // Two samples share a byte, so five need three bytes, and the low nibble of the last one has to
  // be filled with something. No samples give no bytes.
  ASSERT_EQ(nibbles.size(), 3u);
  EXPECT_TRUE(EncodeAdpcm(pcm.data(), 0).empty());
}

TEST(AdpcmEncoderTest, SilenceStaysAtSilence) {
  const std::vector<int16_t> pcm(1000, 0);
  const Bytes nibbles = EncodeAdpcm(pcm.data(), pcm.size());
  std::vector<uint8_t> decoded(pcm.size());
  DecodeAdpcm(nibbles.data(), 1000, decoded.data());
  // No nibble means "no change": even at the smallest step the signal moves by 2. The encoder has
  // to keep it swinging within -8 to 7, the range that converts to 128.
  for (uint8_t sample : decoded)
    EXPECT_EQ(sample, 128);
}

// ---------------------------------------------------------------------------------------
// The phrase layout.

struct SampleImage {
  // Entries that a test doesn't set stay at start 0 and end 0, which the decoding takes as empty.
  explicit SampleImage(uint32_t n) : bytes(n, 0) {}
  // Entry k of a bank: start and end, 18 bits each, most significant byte first.
  void SetEntry(uint32_t bank, uint32_t k, uint32_t start, uint32_t end) {
    // Each bank opens with its own table of 128 entries of 8 bytes, 0x400 bytes in all. The last
    // two bytes of an entry are left alone. Nothing checks the index, so the image must be large
    // enough to hold the entry.
    uint8_t* entry = &bytes[bank * kSampleBankSize + 8 * k];
    entry[0] = static_cast<uint8_t>(start >> 16);
    entry[1] = static_cast<uint8_t>(start >> 8);
    entry[2] = static_cast<uint8_t>(start);
    entry[3] = static_cast<uint8_t>(end >> 16);
    entry[4] = static_cast<uint8_t>(end >> 8);
    entry[5] = static_cast<uint8_t>(end);
  }
  void FillData(uint32_t from, uint32_t count, uint8_t seed) {
    // Here from is an offset into the whole image, unlike the bank-relative addresses in an entry.
    // As 37 is odd, the pattern takes 256 bytes to repeat, so data decoded from a slightly wrong
    // place shows up.
    for (uint32_t i = 0; i < count; ++i)
      bytes[from + i] = static_cast<uint8_t>(seed + 37 * i);
  }
  bool Check() const { return CheckSampleRomImage(bytes.data(), Size()); }
  // The results go to the global DecodedSamples, PhraseStart and PhraseLength, which Decoded and
  // the tests read afterwards.
  void Decode() const { DecodeSamplePhrases(bytes.data(), Size()); }
  uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
  Bytes bytes;
};

// What the phrase's bytes decode to on their own.
Bytes Expected(const SampleImage& image, uint32_t from, int32_t samples) {
  // Decodes straight from an image offset, without the phrase table, as a reference for Decoded.
  // For a bank 1 phrase the caller adds 0x40000 to the address.
  Bytes out(samples);
  DecodeAdpcm(image.bytes.data() + from, samples, out.data());
  return out;
}

Bytes Decoded(uint32_t bank, uint32_t k) {
  // The start is used as an offset unchecked, so the entry must have a position, not kNoPosition.
  const int32_t start = PhraseStart[bank][k];
  return Bytes(DecodedSamples.begin() + start,
               DecodedSamples.begin() + start + PhraseLength[bank][k]);
}

class PhraseLayoutTest : public ::testing::Test {
 protected:
  // The decoded store and the layout arrays are globals that outlive a test. Filling them with
  // marker values exposes anything the decoding failed to write, or wrote where it shouldn't.
  void SetUp() override {
    DecodedSamples.fill(0x5A);
    for (auto& bank : PhraseStart)
      bank.fill(12345);
    for (auto& bank : PhraseLength)
      bank.fill(12345);
  }
};

TEST_F(PhraseLayoutTest, ASingleByteEntryHasTwoSamples) {
  SampleImage image(0x800);
  // The end address is inclusive, so equal addresses mean one byte, and the length is 2 x (end -
  // start + 1).
  image.SetEntry(0, 1, 0x400, 0x400);
  image.bytes[0x400] = 0x78;
  ASSERT_TRUE(image.Check());
  image.Decode();
  EXPECT_EQ(PhraseStart[0][1], 0);
  EXPECT_EQ(PhraseLength[0][1], 2);
  EXPECT_EQ(DecodedSamples[0], 130);
  EXPECT_EQ(DecodedSamples[1], (26 + 2056) >> 4);
  EXPECT_EQ(DecodedSamples[2], 0x5A);  // nothing more written
}

TEST_F(PhraseLayoutTest, PhrasesFollowEachOtherAndEmptyEntriesTakeThePositionOfTheNext) {
  SampleImage image(0x2000);
  image.SetEntry(0, 1, 0x400, 0x40F);  // 32 samples
  image.SetEntry(0, 3, 0x500, 0x504);  // entry 2 empty (both 0); 10 samples
  image.SetEntry(0, 4, 0x600, 0x5FF);  // end before start: empty
  // Its data lies in the image before that of entry 3, yet it is placed after it: positions follow
  // the entry number, not the address.
  image.SetEntry(0, 5, 0x410, 0x410);  // 2 samples, overlapping nothing else
  image.FillData(0x400, 0x300, 3);
  ASSERT_TRUE(image.Check());
  image.Decode();
  EXPECT_EQ(PhraseStart[0][1], 0);
  EXPECT_EQ(PhraseLength[0][1], 32);
  EXPECT_EQ(PhraseStart[0][2], 32);
  EXPECT_EQ(PhraseLength[0][2], 0);
  EXPECT_EQ(PhraseStart[0][3], 32);
  EXPECT_EQ(PhraseLength[0][3], 10);
  EXPECT_EQ(PhraseStart[0][4], 42);  // never backwards
  EXPECT_EQ(PhraseLength[0][4], 0);
  EXPECT_EQ(PhraseStart[0][5], 42);
  EXPECT_EQ(PhraseLength[0][5], 2);
  // The entries after the last phrase are empty and take the position where the next one would go,
  // 32 + 10 + 2 = 44.
  for (uint32_t k = 6; k < 128; ++k) {
    EXPECT_EQ(PhraseStart[0][k], 44) << k;
    EXPECT_EQ(PhraseLength[0][k], 0) << k;
  }
  EXPECT_EQ(Decoded(0, 1), Expected(image, 0x400, 32));
  EXPECT_EQ(Decoded(0, 3), Expected(image, 0x500, 10));  // each phrase from the reset state
  EXPECT_EQ(Decoded(0, 5), Expected(image, 0x410, 2));
}

TEST_F(PhraseLayoutTest, EntryZeroAndAnAbsentBankKeepNoPositionAndLengthZero) {
  // Exactly one bank, so bank 1 is absent, which differs from a bank that is present with only
  // empty entries: those do get positions.
  SampleImage image(0x40000);
  image.SetEntry(0, 0, 0x400, 0x4FF);  // entry 0 is not used, whatever it holds
  image.SetEntry(0, 1, 0x400, 0x401);
  ASSERT_TRUE(image.Check());
  image.Decode();
  EXPECT_EQ(PhraseStart[0][0], kNoPosition);
  EXPECT_EQ(PhraseLength[0][0], 0);
  EXPECT_EQ(PhraseStart[0][1], 0);
  for (uint32_t k = 0; k < 128; ++k) {
    EXPECT_EQ(PhraseStart[1][k], kNoPosition) << k;
    EXPECT_EQ(PhraseLength[1][k], 0) << k;
  }
}

TEST_F(PhraseLayoutTest, OnlyTheLowTwoBitsOfAnAddressesFirstByteCount) {
  SampleImage image(0x20000);
  image.SetEntry(0, 1, 0x10400, 0x10401);
  image.bytes[8] = 0xFD;   // start byte 0: only bits 0-1 (1) count
  image.bytes[11] = 0xFD;  // end byte 0
  image.FillData(0x10400, 2, 9);
  // If the upper bits counted, the start would be 0xFD0400, far past this image, and the check
  // would refuse it.
  ASSERT_TRUE(image.Check());
  image.Decode();
  EXPECT_EQ(PhraseLength[0][1], 4);
  EXPECT_EQ(Decoded(0, 1), Expected(image, 0x10400, 4));
}

TEST_F(PhraseLayoutTest, BankOnePhrasesComeAfterAllOfBankZero) {
  SampleImage image(0x80000);
  image.SetEntry(0, 1, 0x400, 0x4FF);        // 512
  image.SetEntry(0, 127, 0x3FF00, 0x3FFFF);  // 512, the bank's last bytes
  image.SetEntry(1, 1, 0x400, 0x40F);        // bank-relative: image offset 0x40400
  image.SetEntry(1, 2, 0x3FFFF, 0x3FFFF);
  image.FillData(0x400, 0x7FC00, 1);
  // FillData overwrote bank 1's table: lay it out again.
  for (uint32_t i = 0x40000; i < 0x40400; ++i)
    image.bytes[i] = 0;
  image.SetEntry(1, 1, 0x400, 0x40F);
  image.SetEntry(1, 2, 0x3FFFF, 0x3FFFF);
  ASSERT_TRUE(image.Check());
  image.Decode();
  EXPECT_EQ(PhraseStart[0][127], 512);
  // Bank 0 holds 512 + 512 samples, so bank 1 begins at 1024, and its second phrase at 1024 + 32 =
  // 1056.
  EXPECT_EQ(PhraseStart[1][1], 1024);
  EXPECT_EQ(PhraseLength[1][1], 32);
  EXPECT_EQ(PhraseStart[1][2], 1056);
  EXPECT_EQ(PhraseLength[1][2], 2);
  EXPECT_EQ(Decoded(1, 1), Expected(image, 0x40400, 32));
  EXPECT_EQ(Decoded(1, 2), Expected(image, 0x7FFFF, 2));
  EXPECT_EQ(Decoded(0, 127), Expected(image, 0x3FF00, 512));
}

TEST_F(PhraseLayoutTest, ASecondBankOfItsTableAloneHasOnlyEmptyEntries) {
  SampleImage image(0x40400);
  image.SetEntry(0, 1, 0x400, 0x401);
  ASSERT_TRUE(image.Check());
  image.Decode();
  for (uint32_t k = 1; k < 128; ++k) {
    // Bank 1 is present, so its empty entries take the position after bank 0's two bytes, which
    // are 4 samples.
    EXPECT_EQ(PhraseStart[1][k], 4) << k;
    EXPECT_EQ(PhraseLength[1][k], 0) << k;
  }
  EXPECT_EQ(PhraseStart[1][0], kNoPosition);
}

// ---------------------------------------------------------------------------------------
// Images the loading refuses, and what the decoding does if given one anyway.

struct ImageCase {
  const char* name;
  uint32_t n;
  // Entries (bank, k, start, end).
  std::vector<std::array<uint32_t, 4>> entries;
  bool accepted;
};

std::vector<ImageCase> ImageCases() {
  std::vector<std::array<uint32_t, 4>> everyEntryFull;
  // Every entry is valid by itself; only the sum is too large, 254 x 522,240 samples.
  for (uint32_t bank = 0; bank < 2; ++bank) {
    for (uint32_t k = 1; k < 128; ++k)
      everyEntryFull.push_back({bank, k, 0x400, 0x3FFFF});
  }
  // 2 MiB of samples exactly: 2,097,152 = 4 phrases of 0x80000 samples (2 full-bank phrases).
  std::vector<std::array<uint32_t, 4>> exactlyFull;
  // The phrases alternate between the banks. They start at 0, inside the phrase table, because
  // only a whole bank of 0x40000 bytes gives 0x80000 samples.
  for (uint32_t k = 1; k <= 4; ++k)
    exactlyFull.push_back({k % 2, k, 0x0, 0x3FFFF});
  std::vector<std::array<uint32_t, 4>> oneOver = exactlyFull;
  // One byte more is two samples, the least by which the store can be exceeded, since every length
  // is even.
  oneOver.push_back({0, 9, 0x400, 0x400});
  // Each bank present needs its full table of 0x400 bytes, and there are at most two banks. An
  // empty entry is accepted even with addresses past the image, as it reads nothing.
  return {
      {"Empty", 0, {}, false},
      {"PhraseTableOnly", 0x400, {}, true},
      {"ShorterThanItsPhraseTable", 0x3FF, {}, false},
      {"OneFullBank", 0x40000, {{0, 1, 0x400, 0x3FFFF}}, true},
      {"SecondBankShorterThanItsTable", 0x40000 + 0x3FF, {}, false},
      {"SecondBankJustItsTable", 0x40400, {}, true},
      {"TwoFullBanks", 0x80000, {{1, 1, 0x400, 0x3FFFF}}, true},
      {"ThreeBanks", 0x80001, {}, false},
      {"PhraseEndsOnTheLastByte", 0x1000, {{0, 1, 0x800, 0xFFF}}, true},
      {"PhraseEndsPastTheImage", 0x1000, {{0, 1, 0x800, 0x1000}}, false},
      {"PhraseStartsPastTheImage", 0x1000, {{0, 7, 0x2000, 0x2001}}, false},
      {"BankOnePhrasePastTheImage", 0x40800, {{1, 1, 0x400, 0x800}}, false},
      {"EndBeforeStartIsEmpty", 0x1000, {{0, 1, 0x900, 0x800}}, true},
      {"EndBeforeStartPastTheImageIsEmpty", 0x1000, {{0, 1, 0x30000, 0x20000}}, true},
      {"LengthsFillTheStoreExactly", 0x80000, exactlyFull, true},
      {"LengthsJustOverTheStore", 0x80000, oneOver, false},
      {"EveryEntryAFullBank", 0x80000, everyEntryFull, false},
  };
}

class SampleImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(SampleImageTest, CheckAcceptsOnlyWhatFits) {
  const ImageCase& c = GetParam();
  // The image in a buffer of exactly n bytes, so any read past it is caught under ASan.
  SampleImage image(std::max<uint32_t>(c.n, 0x400));
  for (const auto& e : c.entries)
    image.SetEntry(e[0], e[1], e[2], e[3]);
  image.bytes.resize(c.n);
  EXPECT_EQ(CheckSampleRomImage(image.bytes.data(), c.n), c.accepted);
}

TEST_P(SampleImageTest, DecodingStaysInsideTheImageAndTheStore) {
  const ImageCase& c = GetParam();
  SampleImage image(std::max<uint32_t>(c.n, 0x400));
  for (const auto& e : c.entries)
    image.SetEntry(e[0], e[1], e[2], e[3]);
  image.bytes.resize(c.n);
  // The image was created with at least 0x400 bytes. This asks for the spare capacity to be given
  // back, so that a read past n leaves the allocation.
  image.bytes.shrink_to_fit();
  // This runs for the refused images too. With n of 0 the pointer may be null, so nothing may be
  // read through it.
  DecodeSamplePhrases(image.bytes.data(), c.n);
  int64_t total = 0;
  for (uint32_t bank = 0; bank < 2; ++bank) {
    for (uint32_t k = 1; k < 128; ++k) {
      const int32_t start = PhraseStart[bank][k];
      const int32_t length = PhraseLength[bank][k];
      ASSERT_GE(length, 0);
      // Entries of an absent bank have no position and add nothing to the total.
      if (start == kNoPosition) continue;
      ASSERT_EQ(start, total) << bank << " " << k;  // one after another, never backwards
      total += length;
    }
  }
  EXPECT_LE(total, kDecodedSamplesSize);
}

INSTANTIATE_TEST_SUITE_P(Images, SampleImageTest, ::testing::ValuesIn(ImageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhraseLayoutTest, APhrasePastTheImageIsCutAtItsEnd) {
  SampleImage image(0x1000);
  image.SetEntry(0, 1, 0xF00, 0x1FFF);
  image.SetEntry(0, 2, 0x400, 0x401);
  image.FillData(0xF00, 0x100, 5);
  ASSERT_FALSE(image.Check());
  image.Decode();
  // From 0xF00 the image has 0x100 bytes left, so 0x200 samples remain of the 0x2200 asked for.
  // The next phrase follows the shortened length.
  EXPECT_EQ(PhraseLength[0][1], 0x200);
  EXPECT_EQ(Decoded(0, 1), Expected(image, 0xF00, 0x200));
  EXPECT_EQ(PhraseStart[0][2], 0x200);
}

}  // namespace
