// PlayEffect: plays the effect once from its beginning unless it is disabled, absent or
// already playing.
#include <vector>

#include "board/board.h"
#include "sound_fixture.h"

namespace {

class PlayEffectTest : public SoundTest {
 protected:
  // EffectEnable is a global that one test clears. It is set here and again in TearDown, so no
  // test depends on the order they run in.
  void SetUp() override {
    SoundTest::SetUp();
    EffectEnable = true;
  }
  void TearDown() override {
    EffectEnable = true;
    SoundTest::TearDown();
  }
};

TEST_F(PlayEffectTest, PlaysOnceFromTheStartAtFullVolume) {
  OpenSound();
  // The volume and position are moved away from their starting values, so the checks below pass
  // only if PlayEffect resets both.
  ASSERT_TRUE(SetBufferVolume(EffectBuffer, -2000));
  ASSERT_TRUE(SetBufferPosition(EffectBuffer, 1000));
  PlayEffect();
  const HeadlessSoundBufferInfo effect = HeadlessSoundBuffer(EffectBuffer);
  EXPECT_TRUE(effect.playing);
  EXPECT_FALSE(effect.looping);
  EXPECT_EQ(effect.position, 0u);
  EXPECT_EQ(effect.volume, 0);
  EXPECT_EQ(effect.playCalls, 1);

  // Heard as it is embedded, while the stream is silent.
  HeadlessAdvanceClock(100);
  const std::vector<int16_t> heard = HeadlessCapturedSamples();
  // 100 ms at 44,100 Hz are 4410 samples.
  ASSERT_EQ(heard.size(), 4410u);
  for (size_t i = 0; i < heard.size(); ++i)
    ASSERT_EQ(heard[i], EffectSample.data[i]) << i;
}

TEST_F(PlayEffectTest, RunningEffectIsNeitherRestartedNorCutOff) {
  OpenSound();
  PlayEffect();
  HeadlessAdvanceClock(200);
  const uint32_t position = HeadlessSoundBuffer(EffectBuffer).position;
  // Without progress first, an unchanged position would not show that the second call left the
  // effect running.
  EXPECT_GT(position, 0u);
  PlayEffect();
  EXPECT_EQ(HeadlessSoundBuffer(EffectBuffer).position, position);
  EXPECT_EQ(HeadlessSoundBuffer(EffectBuffer).playCalls, 1);
}

TEST_F(PlayEffectTest, StartsAgainOnceItHasFinished) {
  OpenSound();
  PlayEffect();
  HeadlessAdvanceClock(520);  // 22,806 samples last 517.1 ms
  EXPECT_FALSE(HeadlessSoundBuffer(EffectBuffer).playing);
  PlayEffect();
  EXPECT_TRUE(HeadlessSoundBuffer(EffectBuffer).playing);
  EXPECT_EQ(HeadlessSoundBuffer(EffectBuffer).playCalls, 2);
}

TEST_F(PlayEffectTest, DisabledEffectDoesNotPlay) {
  OpenSound();
  EffectEnable = false;
  PlayEffect();
  EXPECT_FALSE(HeadlessSoundBuffer(EffectBuffer).playing);
  EXPECT_EQ(HeadlessSoundBuffer(EffectBuffer).playCalls, 0);
}

TEST_F(PlayEffectTest, WithoutASoundDeviceNothingHappens) {
  // This must come before SoundOpen, which still succeeds without a device.
  HeadlessSetSoundDevicePresent(false);
  ASSERT_TRUE(SoundOpen(window));
  PlayEffect();
  // Neither call is made, so PlayEffect returns before it even asks whether the effect is playing.
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::PlayBuffer), 0u);
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::IsBufferPlaying), 0u);
}

}  // namespace
