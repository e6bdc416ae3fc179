// The mixing arithmetic: the start-up delay and interpolation of a phrase, the scale of one
// voice, the clipping of four, the end of a phrase, and a rate change while a voice plays.
#include <array>
#include <vector>

#include "sound_fixture.h"

namespace {

class MixTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    OpenSound();
  }
};

TEST_F(MixTest, NoBusyVoiceMixesSilence) {
  SliceBuffer.fill(1234);
  MixSlice();
  for (int16_t sample : SliceBuffer)
    ASSERT_EQ(sample, 0);
}

struct StartCase {
  uint8_t rateBit;
  uint8_t byte;
  int silent;            // ceil(256 / PhaseStep) - 1
  int16_t firstAudible;  // current x phase / 256 at the first fetch, toward zero
  int16_t second;        // the next output sample, still interpolating from 0
  int16_t settled;       // from the second fetch on
  int settledFrom;
};

// PhaseStep 35: fetches at output samples 7 (phase 24) and 14 (phase 13); the sample after the
// first fetch has phase 59. PhaseStep 43: fetches at 5 (phase 2) and 11 (phase 3), then 45.
const StartCase kStartCases[] = {
    {0, 255, 7, 1714, 4214, 18288, 14},   // 18288 x 24 / 256 = 1714.5
    {0, 0, 7, -1728, -4248, -18432, 14},  // -18432 x 24 / 256 exactly
    {0, 1, 7, -1714, -4214, -18288, 14},  // -1714.5 truncates toward zero
    {1, 255, 5, 142, 3214, 18288, 11},    // 18288 x 2 / 256 = 142.9; x 45 / 256 = 3214.7
    {1, 0, 5, -144, -3240, -18432, 11},
};

TEST_F(MixTest, PhraseStartsAfterSilenceAndFadesInByInterpolation) {
  for (const StartCase& c : kStartCases) {
    SCOPED_TRACE(testing::Message() << "rate bit " << int{c.rateBit} << " byte " << int{c.byte});
    VoiceChipInit(kVoiceChipClock);
    VoiceChipSelectRate(c.rateBit);
    SetConstantPhrase(0, 1, 100, 1000, c.byte);
    Play(1, 0x10);  // volume 144
    MixSlice();
    for (int i = 0; i < c.silent; ++i)
      ASSERT_EQ(SliceBuffer[i], 0) << "sample " << i;
    EXPECT_EQ(SliceBuffer[c.silent], c.firstAudible);
    EXPECT_EQ(SliceBuffer[c.silent + 1], c.second);
    EXPECT_NE(SliceBuffer[c.settledFrom - 1], c.settled);
    for (int i = c.settledFrom; i < int{kSliceSamples}; ++i)
      ASSERT_EQ(SliceBuffer[i], c.settled) << "sample " << i;
  }
}

struct FourVoiceCase {
  uint8_t byte;
  uint8_t attenuation;
  int16_t expected;
};

const FourVoiceCase kFourVoiceCases[] = {
    {255, 0, 32767},  // 4 x 18,288 = 73,152
    {0, 0, -32768},   // 4 x -18,432 = -73,728
    {255, 4, 32767},  // 4 x 127 x 80 = 40,640
    {200, 0, 32767},  // 4 x 72 x 144 = 41,472
    {0, 6, -24576},   // 4 x -128 x 48: inside the range, not clipped
    {160, 2, 14336},  // 4 x 32 x 112
};

TEST_F(MixTest, FourVoicesAddAndClipTo16Bits) {
  for (const FourVoiceCase& c : kFourVoiceCases) {
    SCOPED_TRACE(testing::Message() << "byte " << int{c.byte} << " nibble " << int{c.attenuation});
    VoiceChipInit(kVoiceChipClock);
    SetConstantPhrase(0, 1, 100, 1000, c.byte);
    for (uint8_t voice : {0x10, 0x20, 0x40, 0x80})
      Play(1, voice | c.attenuation);
    MixSlice();
    EXPECT_EQ(SliceBuffer[100], c.expected);
    EXPECT_EQ(SliceBuffer[440], c.expected);
  }
}

TEST_F(MixTest, ThreeSamplePhraseFetchesThreeAndCountsAtItsFourthFetchPoint) {
  // 10, 20, 30 above zero, then a byte that must never be fetched.
  SetPhrase(0, 1, 100, {138, 148, 158});
  DecodedSamples[103] = 255;
  Play(1, 0x10);
  MixSlice();
  // Fetch points at output samples 7, 14, 21 (phase 2) and 29 (phase 26).
  EXPECT_EQ(SliceBuffer[7], 135);    // 1440 x 24 / 256
  EXPECT_EQ(SliceBuffer[14], 1513);  // (2880 x 13 + 1440 x 243) / 256 = 1513.1
  EXPECT_EQ(SliceBuffer[21], 2891);  // (4320 x 2 + 2880 x 254) / 256 = 2891.25
  EXPECT_EQ(SliceBuffer[28], 4269);  // (4320 x 247 + 2880 x 9) / 256 = 4269.4
  EXPECT_EQ(SliceBuffer[29], 4320);  // idle now, its last value still counted
  for (int i = 30; i < int{kSliceSamples}; ++i)
    ASSERT_EQ(SliceBuffer[i], 0) << "sample " << i;
  EXPECT_EQ(VoiceChipStatus(), 0);
  EXPECT_EQ(Voices[0].position, kNoPosition);
}

TEST_F(MixTest, EmptyPhraseIsBusyUntilItsFirstFetchPoint) {
  SetPhrase(0, 1, 100, {});
  Play(1, 0x10);
  EXPECT_EQ(VoiceChipStatus(), 0x01);
  MixSlice();
  EXPECT_EQ(VoiceChipStatus(), 0x00);
  for (int16_t sample : SliceBuffer)
    ASSERT_EQ(sample, 0);
}

TEST_F(MixTest, RevoicedToSilenceTakesEffectFromTheNextFetch) {
  SetConstantPhrase(0, 1, 100, 1000, 255);
  Play(1, 0x10);
  MixSlice();
  Play(2, 0x19);  // attenuation 9 on the busy voice
  MixSlice();
  // The first slice left phase 75 (441 x 35 = 60 x 256 + 75). The next fetch, the first at
  // volume 0, comes at output sample 5 (phase 29); the one after it at sample 12.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(SliceBuffer[i], 18288) << "sample " << i;
  EXPECT_EQ(SliceBuffer[5], 16216);  // 18288 x 227 / 256 = 16216.3
  for (int i = 12; i < int{kSliceSamples}; ++i)
    ASSERT_EQ(SliceBuffer[i], 0) << "sample " << i;
  EXPECT_EQ(VoiceChipStatus(), 0x01);
}

TEST_F(MixTest, RateChangeWhilePlayingTakesEffectAtTheNextOutputSample) {
  std::vector<uint8_t> ramp(300);
  for (int n = 0; n < 300; ++n)
    ramp[n] = static_cast<uint8_t>(128 + n % 100);
  SetPhrase(0, 1, 100, ramp);
  Play(1, 0x10);
  MixSlice();
  // 441 x 35 = 15,435: 60 fetches, phase 75.
  EXPECT_EQ(Voices[0].position, 160);
  EXPECT_EQ(Voices[0].phase, 75);
  VoiceChipSelectRate(1);
  MixSlice();
  // Phase 118 between samples 58 and 59 (8,352 and 8,496): (8496 x 118 + 8352 x 138) / 256.
  EXPECT_EQ(SliceBuffer[0], 8418);
  // 75 + 441 x 43 = 19,038: 74 more fetches, phase 94.
  EXPECT_EQ(Voices[0].position, 100 + 60 + 74);
  EXPECT_EQ(Voices[0].phase, 94);
  EXPECT_EQ(Voices[0].remaining, 300 - 134);
}

}  // namespace
