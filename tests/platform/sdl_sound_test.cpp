// The SDL desktop's sound on SDL's disk driver, which plays in real time into a file: the
// looping stream through its play cursor, bytes written through Lock and Unlock while it
// plays, the static effect mixed in once, volume and clipping, and the buffer rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

// One channel of 16-bit samples, 2 bytes each: 44100 samples a second make 88200 bytes a second.
constexpr WaveFormat kFormat = {1, 1, 44100, 88200, 2, 16, 0};
// 80 ms of sound, 7056 / 88200, and exactly eight slots.
constexpr uint32_t kStreamBytes = 7056;
// 441 samples, or 10 ms. The stream being a whole number of slots, a lock on one slot never wraps.
constexpr uint32_t kSlotBytes = 882;

// The condition is tried before the deadline is checked, so it runs at least once. It is called
// once per poll, about every millisecond, which lets callers keep counters inside it.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Writes the buffer from its start; sample receives the sample's index, not its byte offset. A
// failed ASSERT here leaves only this helper, and the calling test goes on.
void Fill(SoundBufferHandle buffer, uint32_t bytes,
          const std::function<int16_t(uint32_t)>& sample) {
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  ASSERT_TRUE(LockBuffer(buffer, 0, bytes, &first, &firstBytes, &second, &secondBytes));
  // A range from offset 0 that fits the buffer cannot wrap, so the first region must hold all of
  // it.
  ASSERT_EQ(firstBytes, bytes);
  auto* samples = static_cast<int16_t*>(first);
  for (uint32_t i = 0; i < bytes / 2; ++i)
    samples[i] = sample(i);
  ASSERT_TRUE(UnlockBuffer(buffer, first, firstBytes, second, secondBytes));
}

int CountEqual(const std::vector<int16_t>& samples, int16_t value) {
  return static_cast<int>(std::count(samples.begin(), samples.end(), value));
}

// One device on the disk driver, writing to its own file.
class SdlSound : public testing::Test {
 protected:
  void SetUp() override {
    path = testing::TempDir() + "kova_sdl_sound_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    sound = CreateSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(SetPriorityLevel(sound, nullptr));
    primary = CreatePrimaryBuffer(sound);
    ASSERT_NE(primary, nullptr);
    ASSERT_TRUE(SetBufferFormat(primary, kFormat));
  }

  // Runs even when SetUp failed halfway or Played has already closed the device; the null checks
  // in Close make both cases work.
  void TearDown() override {
    Close();
    std::remove(path.c_str());
  }

  // Buffers go before the sound object they were created from. Clearing the handles makes a second
  // call do nothing.
  void Close() {
    for (SoundBufferHandle buffer : buffers)
      ReleaseSoundBuffer(buffer);
    buffers.clear();
    if (primary != nullptr) ReleaseSoundBuffer(primary);
    primary = nullptr;
    if (sound != nullptr) ReleaseSound(sound);
    sound = nullptr;
  }

  // The fixture owns the buffer and releases it in Close, so tests must not release it themselves.
  // A refused buffer is returned as null and not recorded.
  SoundBufferHandle Secondary(uint32_t bytes) {
    SoundBufferHandle buffer = CreateSecondaryBuffer(sound, bytes, kFormat);
    if (buffer != nullptr) buffers.push_back(buffer);
    return buffer;
  }

  // Everything the device played, once it is closed.
  std::vector<int16_t> Played() {
    // The device has to be closed first so that the file is complete. After this call the test's
    // buffer handles are no longer valid.
    Close();
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // The division drops an odd last byte, and a file that cannot be opened gives an empty result.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  std::string path;
  SoundHandle sound = nullptr;
  SoundBufferHandle primary = nullptr;
  std::vector<SoundBufferHandle> buffers;
};

// This needs a suite name of its own, because GoogleTest does not allow TEST and TEST_F in one
// suite.
TEST(SdlSoundDevice, NoAudioDeviceMeansNoSoundObject) {
  setenv("SDL_AUDIODRIVER", "kova-no-such-driver", 1);
  EXPECT_EQ(CreateSound(), nullptr);
  setenv("SDL_AUDIODRIVER", "disk", 1);
}

TEST_F(SdlSound, LoopingStreamPlaysInOrderAndItsCursorWraps) {
  SoundBufferHandle stream = Secondary(kStreamBytes);
  ASSERT_NE(stream, nullptr);
  constexpr int kSamples = kStreamBytes / 2;
  // The samples run from 1 to 3528, each different and none zero, so the recording shows where
  // play began, whether a sample was lost and where silence starts.
  Fill(stream, kStreamBytes, [](uint32_t i) { return static_cast<int16_t>(i + 1); });
  ASSERT_TRUE(SetBufferPosition(stream, 0));
  ASSERT_TRUE(PlayBuffer(stream, true));
  uint32_t previous = 0;
  int wraps = 0;
  EXPECT_TRUE(WaitFor([&] {
    uint32_t cursor = 0;
    GetPlayCursor(stream, &cursor);
    // A cursor lower than at the last poll has passed the end. Polling about every millisecond is
    // frequent enough not to miss a turn of 80 ms.
    if (cursor < previous) ++wraps;
    previous = cursor;
    return wraps >= 2;
  })) << "the play cursor goes round the 80 ms buffer";
  ASSERT_TRUE(StopBuffer(stream));
  bool playing = true;
  ASSERT_TRUE(IsBufferPlaying(stream, &playing));
  EXPECT_FALSE(playing);

  std::vector<int16_t> played = Played();
  size_t start = 0;
  // The device may write silence before the stream starts, so leading zeros are skipped.
  while (start < played.size() && played[start] == 0)
    ++start;
  ASSERT_LT(start, played.size());
  EXPECT_EQ(played[start], 1) << "played from position 0";
  size_t run = 1;
  // The expected successor wraps with the buffer: 5 is followed by 6, and 3528 by 3528 % 3528 + 1
  // = 1.
  while (start + run < played.size() &&
         played[start + run] == played[start + run - 1] % kSamples + 1)
    ++run;
  EXPECT_GE(run, 2u * kSamples) << "at least two whole loops, sample after sample";
  for (size_t i = start + run; i < played.size(); ++i)
    ASSERT_EQ(played[i], 0) << "silence after the stop";
}

TEST_F(SdlSound, BytesWrittenAheadOfThePlayCursorAreHeard) {
  SoundBufferHandle stream = Secondary(kStreamBytes);
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(PlayBuffer(stream, true));
  // As the mixer does: one slot five slots past the cursor's slot, twice.
  for (int16_t value : {int16_t{777}, int16_t{-555}}) {
    uint32_t cursor = 0;
    ASSERT_TRUE(GetPlayCursor(stream, &cursor));
    uint32_t slot = (cursor / kSlotBytes + 5) % 8;
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    ASSERT_TRUE(LockBuffer(stream, slot * kSlotBytes, kSlotBytes, &first, &firstBytes, &second,
                           &secondBytes));
    ASSERT_EQ(firstBytes, kSlotBytes);
    EXPECT_EQ(second, nullptr);
    auto* samples = static_cast<int16_t*>(first);
    for (uint32_t i = 0; i < kSlotBytes / 2; ++i)
      samples[i] = value;
    ASSERT_TRUE(UnlockBuffer(stream, first, firstBytes, second, secondBytes));
    // Wait for the cursor to pass the written slot, then silence it again. A test slowed by a
    // loaded machine may look only a lap or more later: the slot is then heard once a lap.
    const uint32_t distance = ((slot + 1) * kSlotBytes + kStreamBytes - cursor) % kStreamBytes;
    uint32_t moved = 0;
    uint32_t previous = cursor;
    ASSERT_TRUE(WaitFor([&] {
      uint32_t now = 0;
      if (!GetPlayCursor(stream, &now)) return false;
      moved += (now + kStreamBytes - previous) % kStreamBytes;
      previous = now;
      return moved >= distance;
    }));
    Fill(stream, kStreamBytes, [](uint32_t) { return int16_t{0}; });
  }
  std::vector<int16_t> played = Played();
  for (int16_t value : {int16_t{777}, int16_t{-555}}) {
    SCOPED_TRACE(value);
    const int heard = CountEqual(played, value);
    EXPECT_GE(heard, 441);
    EXPECT_EQ(heard % 441, 0) << "whole slots only";
  }
}

TEST_F(SdlSound, StaticEffectIsMixedInOnceAndStopsAtItsEndWithItsPositionBackAtZero) {
  SoundBufferHandle stream = Secondary(kStreamBytes);
  SoundBufferHandle effect = Secondary(8820);  // 100 ms
  ASSERT_NE(stream, nullptr);
  ASSERT_NE(effect, nullptr);
  Fill(stream, kStreamBytes, [](uint32_t) { return int16_t{1000}; });
  Fill(effect, 8820, [](uint32_t) { return int16_t{2000}; });
  // The stream starts first and loops, so the effect has 1000 under it throughout and each of its
  // samples comes out as 1000 + 2000 = 3000.
  ASSERT_TRUE(PlayBuffer(stream, true));
  ASSERT_TRUE(SetBufferVolume(effect, 0));
  ASSERT_TRUE(SetBufferPosition(effect, 0));
  ASSERT_TRUE(PlayBuffer(effect, false));
  bool playing = true;
  EXPECT_TRUE(WaitFor([&] { return IsBufferPlaying(effect, &playing) && !playing; }));
  // Starts at 1 so that the zero checked below must have been written by the call.
  uint32_t cursor = 1;
  ASSERT_TRUE(GetPlayCursor(effect, &cursor));
  EXPECT_EQ(cursor, 0u);
  // The stream goes on; let it play a little beyond the effect.
  ASSERT_TRUE(GetPlayCursor(stream, &cursor));
  // Three slots on, wrapping: from slot 6 the wait ends in slot 1. That is more than 20 ms of the
  // stream alone, comfortably above the 441 samples asked for below.
  ASSERT_TRUE(WaitFor([&] {
    uint32_t now = 0;
    GetPlayCursor(stream, &now);
    return now / kSlotBytes == (cursor / kSlotBytes + 3) % 8;
  }));
  std::vector<int16_t> played = Played();
  // 8820 bytes are 4410 samples; a second pass of the effect would double the count.
  EXPECT_EQ(CountEqual(played, 3000), 4410) << "the effect's samples over the stream, once";
  EXPECT_GT(CountEqual(played, 1000), 441);
}

TEST_F(SdlSound, VolumeAttenuatesAndTheSumIsClipped) {
  SoundBufferHandle loud = Secondary(4410);
  SoundBufferHandle louder = Secondary(4410);
  SoundBufferHandle quiet = Secondary(4410);
  Fill(loud, 4410, [](uint32_t) { return int16_t{30000}; });
  Fill(louder, 4410, [](uint32_t) { return int16_t{30000}; });
  Fill(quiet, 4410, [](uint32_t) { return int16_t{2000}; });
  // The volume is in hundredths of a decibel, from -10000 to 0, and both values just outside are
  // refused.
  EXPECT_FALSE(SetBufferVolume(quiet, 1)) << "above full volume";
  EXPECT_FALSE(SetBufferVolume(quiet, -10001));
  ASSERT_TRUE(SetBufferVolume(quiet, -600));  // -6 dB: a factor of 0.501
  ASSERT_TRUE(PlayBuffer(loud, false));
  ASSERT_TRUE(PlayBuffer(louder, false));
  bool playing = true;
  // louder was started last and is as long as loud, so its end means both are done and quiet will
  // play unmixed.
  ASSERT_TRUE(WaitFor([&] { return IsBufferPlaying(louder, &playing) && !playing; }));
  ASSERT_TRUE(PlayBuffer(quiet, false));
  ASSERT_TRUE(WaitFor([&] { return IsBufferPlaying(quiet, &playing) && !playing; }));
  std::vector<int16_t> played = Played();
  // 30000 + 30000 is held at 32767 instead of wrapping to a negative sample. The full 2205 are
  // reached when both buffers start in the same device callback.
  EXPECT_EQ(CountEqual(played, 32767), 2205);
  // 2000 * 0.501 is about 1002.4, stored as 1002.
  EXPECT_EQ(CountEqual(played, 1002), 2205);
}

TEST_F(SdlSound, LockGivesASecondRegionWhereTheRangeWraps) {
  SoundBufferHandle stream = Secondary(kStreamBytes);
  struct LockCase {
    uint32_t offset, bytes;
    bool locks;
    uint32_t firstBytes, secondBytes;
  };
  // From 7000 only 56 bytes remain before the end at 7056, so the other 826 of 882 come from the
  // start. A range ending exactly at 7056 has no second region. An offset at the end, an empty
  // range and one longer than the buffer are refused.
  const LockCase cases[] = {
      {0, kStreamBytes, true, kStreamBytes, 0},
      {7000, 882, true, 56, 826},
      {6174, 882, true, 882, 0},
      {7056, 2, false, 0, 0},
      {0, 0, false, 0, 0},
      {0, 7058, false, 0, 0},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " + " + std::to_string(c.bytes));
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    ASSERT_EQ(LockBuffer(stream, c.offset, c.bytes, &first, &firstBytes, &second, &secondBytes),
              c.locks);
    // A refused lock leaves nothing to unlock.
    if (!c.locks) continue;
    EXPECT_EQ(firstBytes, c.firstBytes);
    EXPECT_EQ(secondBytes, c.secondBytes);
    EXPECT_EQ(second != nullptr, c.secondBytes > 0);
    EXPECT_TRUE(UnlockBuffer(stream, first, firstBytes, second, secondBytes));
  }
  int16_t elsewhere[4] = {};
  // The pointer handed back must lie in the buffer, and this array does not.
  EXPECT_FALSE(UnlockBuffer(stream, elsewhere, sizeof elsewhere, nullptr, 0));
  // 7054 is the last whole sample; the end itself is not a position. The stream is not playing, so
  // the cursor stays where it was put.
  EXPECT_TRUE(SetBufferPosition(stream, 7054));
  EXPECT_FALSE(SetBufferPosition(stream, 7056));
  uint32_t cursor = 0;
  ASSERT_TRUE(GetPlayCursor(stream, &cursor));
  EXPECT_EQ(cursor, 7054u);
  void* first = nullptr;
  uint32_t firstBytes = 0;
  EXPECT_FALSE(LockBuffer(primary, 0, 2, &first, &firstBytes, nullptr, nullptr)) << "primary";
}

TEST_F(SdlSound, BuffersMustBeInTheDevicesFormat) {
  const WaveFormat refused[] = {
      {1, 1, 22050, 44100, 2, 16, 0},
      {1, 2, 44100, 176400, 4, 16, 0},
      {1, 1, 44100, 44100, 1, 8, 0},
      {3, 1, 44100, 88200, 2, 16, 0},
  };
  for (const WaveFormat& format : refused) {
    EXPECT_EQ(CreateSecondaryBuffer(sound, 4410, format), nullptr);
    EXPECT_FALSE(SetBufferFormat(primary, format));
  }
  EXPECT_EQ(CreateSecondaryBuffer(sound, 2, kFormat), nullptr) << "smaller than 4 bytes";
  EXPECT_EQ(CreateSecondaryBuffer(sound, 4411, kFormat), nullptr) << "not whole samples";
  EXPECT_EQ(CreatePrimaryBuffer(sound), nullptr) << "one primary buffer";
  EXPECT_FALSE(SetPriorityLevel(nullptr, nullptr)) << "no sound object";
}

// As the mixer does between its rare cursor reads: slots the device played a few callbacks
// ago are written again without looking at the cursor. The lock itself must order those
// writes after the device's reads (ThreadSanitizer reports a race otherwise), and every
// slot written is heard when the cursor comes round.
TEST_F(SdlSound, SlotsPlayedSinceTheLastCursorReadCanBeWrittenAgain) {
  SoundBufferHandle stream = Secondary(kStreamBytes);
  ASSERT_NE(stream, nullptr);
  ASSERT_TRUE(PlayBuffer(stream, true));
  // Waits until the cursor has moved `bytes` on from `from`, wrapping.
  auto waitForProgress = [&](uint32_t from, uint32_t bytes) {
    uint32_t moved = 0;
    uint32_t previous = from;
    return WaitFor([&] {
      uint32_t now = 0;
      if (!GetPlayCursor(stream, &now)) return false;
      moved += (now + kStreamBytes - previous) % kStreamBytes;
      previous = now;
      return moved >= bytes;
    });
  };
  constexpr int kRounds = 6;
  uint32_t cursor = 0;
  uint32_t slots[kRounds] = {};
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(GetPlayCursor(stream, &cursor));
    const uint32_t slot = cursor / kSlotBytes;
    slots[round] = slot;
    // Two callbacks or so, without a look at the cursor: its slot is played and well behind.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    ASSERT_TRUE(LockBuffer(stream, slot * kSlotBytes, kSlotBytes, &first, &firstBytes, &second,
                           &secondBytes));
    auto* samples = static_cast<int16_t*>(first);
    for (uint32_t i = 0; i < kSlotBytes / 2; ++i)
      samples[i] = static_cast<int16_t>(100 + round);
    ASSERT_TRUE(UnlockBuffer(stream, first, firstBytes, second, secondBytes));
  }
  // Once round from the last look, so the last slot written is heard too.
  ASSERT_TRUE(waitForProgress(cursor, kStreamBytes + kSlotBytes));
  std::vector<int16_t> played = Played();
  // A slot that a later round wrote again (the rounds take about two laps) may have been
  // overwritten while it played, when the machine is slow; the others are heard whole.
  for (int round = 0; round < kRounds; ++round) {
    if (std::find(slots + round + 1, slots + kRounds, slots[round]) != slots + kRounds) continue;
    EXPECT_GE(CountEqual(played, static_cast<int16_t>(100 + round)), 441) << "round " << round;
  }
}

}  // namespace
