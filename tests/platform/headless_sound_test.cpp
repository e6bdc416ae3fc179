// Sound of the headless host: play cursors that follow the virtual clock, Lock with one or
// two regions, a buffer played once, and the capture of what is heard with its WAV file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/headless/headless.h"

namespace {

// Runs the simulated sound device on virtual time alone: a typical test fills a secondary buffer
// through Write, plays it, moves the clock with TickCount or HeadlessAdvanceClock, and reads back
// the cursor or the captured samples. The expected numbers follow from 44.1 samples a millisecond,
// rounded down, and two bytes a sample. Device, clock and capture are global state of the host, so
// the fixture resets it before and after a test.
constexpr WaveFormat kFormat{};  // 44,100 Hz, 16-bit mono
// 3,528 samples, exactly 80 ms, so the loop wraps on a whole millisecond; it also divides into
// eight slots of 882 bytes, 10 ms each.
constexpr uint32_t kStreamBytes = 7056;

class HeadlessAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    sound = CreateSound();
    // Comes first because creating either kind of buffer returns null without the priority level.
    ASSERT_TRUE(SetPriorityLevel(sound, nullptr));
    SoundBufferHandle primary = CreatePrimaryBuffer(sound);
    ASSERT_TRUE(SetBufferFormat(primary, kFormat));
  }
  void TearDown() override { HeadlessReset(); }

  SoundBufferHandle Buffer(uint32_t bytes) {
    SoundBufferHandle buffer = CreateSecondaryBuffer(sound, bytes, kFormat);
    EXPECT_NE(buffer, nullptr);
    return buffer;
  }

  // Writes these samples at `offset` through Lock and Unlock.
  static void Write(SoundBufferHandle buffer, uint32_t offset, const std::vector<int16_t>& data) {
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    auto bytes = static_cast<uint32_t>(data.size() * 2);
    ASSERT_TRUE(LockBuffer(buffer, offset, bytes, &first, &firstBytes, &second, &secondBytes));
    std::memcpy(first, data.data(), firstBytes);
    // The wrapped part continues where the first region stopped, counted in samples: at offset
    // 6800 a write of 882 bytes gets 256 in the first region, so the second copy starts at sample
    // 128.
    if (second != nullptr) std::memcpy(second, data.data() + firstBytes / 2, secondBytes);
    ASSERT_TRUE(UnlockBuffer(buffer, first, firstBytes, second, secondBytes));
  }

  static uint32_t Cursor(SoundBufferHandle buffer) {
    // Starts outside the positions the tests expect, so a call that wrote nothing can't pass as
    // cursor 0.
    uint32_t cursor = 0xFFFFFFFF;
    EXPECT_TRUE(GetPlayCursor(buffer, &cursor));
    return cursor;
  }

  SoundHandle sound = nullptr;
};

TEST_F(HeadlessAudio, PlayCursorFollowsTheClockAndWrapsInTheLoopingBuffer) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  ASSERT_TRUE(SetBufferPosition(stream, 0));
  HeadlessAdvanceClock(50);
  EXPECT_EQ(Cursor(stream), 0u);  // not playing yet
  ASSERT_TRUE(PlayBuffer(stream, true));
  // Each TickCount call itself moves the virtual clock by 1 ms.
  for (int i = 0; i < 10; i++)
    TickCount();
  EXPECT_EQ(Cursor(stream), 882u);  // 10 ms: 441 samples
  HeadlessAdvanceClock(3);
  EXPECT_EQ(Cursor(stream), 882u + 2 * 132);  // 13 ms: 573 samples (573.3)
  // The fraction of a sample must be carried: 13 ms and 67 ms rounded down apart give 573 + 2,954
  // = 3,527 samples, one short of the wrap, while 80 ms taken whole gives 3,528.
  HeadlessAdvanceClock(67);
  EXPECT_EQ(Cursor(stream), 0u);  // 80 ms: 3,528 samples, one whole loop
  HeadlessAdvanceClock(1000);
  EXPECT_EQ(Cursor(stream), kStreamBytes / 2);  // 44,100 samples: 12.5 loops of 3,528
  ASSERT_TRUE(StopBuffer(stream));
  HeadlessSetClock(0);  // a jump of the clock moves no cursor
  HeadlessAdvanceClock(0);
  EXPECT_EQ(Cursor(stream), kStreamBytes / 2);
  bool playing = true;
  ASSERT_TRUE(IsBufferPlaying(stream, &playing));
  EXPECT_FALSE(playing);
}

TEST_F(HeadlessAudio, CursorStaysWhileStoppedAndPositionIsBlockAligned) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  // An odd byte would split a 16-bit sample, so the position is rounded down to 2646.
  ASSERT_TRUE(SetBufferPosition(stream, 2647));
  EXPECT_EQ(Cursor(stream), 2646u);
  // The size itself is already out of range, and the refusal leaves the cursor where it was.
  EXPECT_FALSE(SetBufferPosition(stream, kStreamBytes));
  PlayBuffer(stream, true);
  HeadlessAdvanceClock(20);
  StopBuffer(stream);
  HeadlessAdvanceClock(20);
  // Only the 20 ms of playing count: 882 samples, 1,764 bytes, added to the set position because
  // PlayBuffer does not rewind.
  EXPECT_EQ(Cursor(stream), 2646u + 1764);
}

TEST_F(HeadlessAudio, BufferPlayedOnceStopsAtItsEnd) {
  SoundBufferHandle effect = Buffer(45612);  // 22,806 samples: 517.1 ms
  ASSERT_TRUE(SetBufferVolume(effect, 0));
  ASSERT_TRUE(PlayBuffer(effect, false));
  // 517 ms reach sample 22,799 (22,799.7), seven short of the end; the next millisecond passes it,
  // which stops the buffer and returns its cursor to 0.
  HeadlessAdvanceClock(517);
  bool playing = false;
  IsBufferPlaying(effect, &playing);
  EXPECT_TRUE(playing);
  EXPECT_EQ(Cursor(effect), 2u * 22799);
  HeadlessAdvanceClock(1);
  IsBufferPlaying(effect, &playing);
  EXPECT_FALSE(playing);
  EXPECT_EQ(Cursor(effect), 0u);
}

TEST_F(HeadlessAudio, LockGivesASecondRegionWhenTheRangeWraps) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  struct Case {
    uint32_t offset;
    uint32_t bytes;
    uint32_t firstOffset;
    uint32_t firstBytes;
    uint32_t secondBytes;
  };
  // The first region stops at the buffer's end: 7056 - 6800 leaves 256 bytes, and the other 626
  // wrap to the start. A lock of the whole buffer from 0 still fits in one region.
  const Case cases[] = {
      {882 * 5, 882, 882 * 5, 882, 0},
      {6800, 882, 6800, 256, 626},
      {0, kStreamBytes, 0, kStreamBytes, 0},
      {kStreamBytes - 2, 4, kStreamBytes - 2, 2, 2},
  };
  HeadlessSoundBufferInfo info = HeadlessSoundBuffer(stream);
  for (const Case& c : cases) {
    void* first = nullptr;
    // Starts non-null, like the 99 below, so the checks show that LockBuffer clears both when
    // nothing wraps.
    void* second = reinterpret_cast<void*>(1);
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 99;
    ASSERT_TRUE(LockBuffer(stream, c.offset, c.bytes, &first, &firstBytes, &second, &secondBytes));
    EXPECT_EQ(firstBytes, c.firstBytes);
    EXPECT_EQ(secondBytes, c.secondBytes);
    EXPECT_EQ(second == nullptr, c.secondBytes == 0);
    std::memset(first, 1, firstBytes);
    if (second != nullptr) std::memset(second, 2, secondBytes);
    ASSERT_TRUE(UnlockBuffer(stream, first, firstBytes, second, secondBytes));
    info = HeadlessSoundBuffer(stream);
    EXPECT_EQ(info.content[c.firstOffset], 1);
    if (c.secondBytes > 0) {
      // The second region begins at byte 0, so its last byte is secondBytes - 1, for example 625.
      EXPECT_EQ(info.content[c.secondBytes - 1], 2);
    }
  }
  void* first = nullptr;
  uint32_t firstBytes = 0;
  EXPECT_FALSE(LockBuffer(stream, kStreamBytes, 2, &first, &firstBytes, nullptr, nullptr));
  EXPECT_FALSE(LockBuffer(stream, 0, kStreamBytes + 2, &first, &firstBytes, nullptr, nullptr));
  EXPECT_FALSE(UnlockBuffer(stream, info.content.data(), 2, nullptr, 0));  // not its memory
}

TEST_F(HeadlessAudio, CaptureHoldsThePatternOfTheStreamAtItsPositions) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  std::vector<int16_t> pattern(kStreamBytes / 2);
  // Runs from -16000 to 15743 without a repeat, so a shift by even one sample shows.
  for (size_t i = 0; i < pattern.size(); i++)
    pattern[i] = static_cast<int16_t>(i * 9 - 16000);
  Write(stream, 0, pattern);
  HeadlessAdvanceClock(5);  // 220 samples of silence first
  PlayBuffer(stream, true);
  for (int i = 0; i < 100; i++)
    TickCount();
  std::vector<int16_t> heard = HeadlessCapturedSamples();
  ASSERT_EQ(heard.size(), 4630u);  // 105 ms: 4,630.5 samples
  for (size_t i = 0; i < 220; i++)
    ASSERT_EQ(heard[i], 0) << i;
  for (size_t i = 220; i < heard.size(); i++) {
    ASSERT_EQ(heard[i], pattern[(i - 220) % pattern.size()]) << i;
  }
}

TEST_F(HeadlessAudio, CaptureReadsTheStreamAsItIsAtTheMomentItIsPlayed) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  PlayBuffer(stream, true);
  HeadlessAdvanceClock(10);                             // slot 0 heard silent
  Write(stream, 882, std::vector<int16_t>(441, 1234));  // slot 1, ahead of the cursor
  // Changes nothing already captured: samples are taken as the clock moves, not when PlayBuffer or
  // HeadlessCapturedSamples is called.
  Write(stream, 0, std::vector<int16_t>(441, 99));      // slot 0, already passed
  HeadlessAdvanceClock(10);
  std::vector<int16_t> heard = HeadlessCapturedSamples();
  ASSERT_EQ(heard.size(), 882u);
  EXPECT_EQ(heard[440], 0);
  EXPECT_EQ(heard[441], 1234);
  EXPECT_EQ(heard[881], 1234);
}

TEST_F(HeadlessAudio, EffectMixesWithTheStreamAndClipsAtSixteenBits) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  SoundBufferHandle effect = Buffer(882);  // 441 samples
  Write(stream, 0, std::vector<int16_t>(kStreamBytes / 2, 10000));
  Write(effect, 0, std::vector<int16_t>(441, 30000));
  PlayBuffer(stream, true);
  PlayBuffer(effect, false);
  HeadlessAdvanceClock(20);
  std::vector<int16_t> heard = HeadlessCapturedSamples();
  ASSERT_EQ(heard.size(), 882u);
  // 10000 + 30000 = 40000 is held at 32767 instead of wrapping to a negative sample.
  EXPECT_EQ(heard[0], 32767);
  EXPECT_EQ(heard[440], 32767);
  EXPECT_EQ(heard[441], 10000);  // the effect has ended

  // The finished effect can be refilled and starts again from 0; the stream is still playing, so
  // the sum is -40000, held at -32768.
  Write(effect, 0, std::vector<int16_t>(441, -30000));
  Write(stream, 0, std::vector<int16_t>(kStreamBytes / 2, -10000));
  PlayBuffer(effect, false);
  HeadlessAdvanceClock(1);
  EXPECT_EQ(HeadlessCapturedSamples().back(), -32768);
}

TEST_F(HeadlessAudio, VolumeScalesWhatIsHeard) {
  struct Case {
    int32_t volume;
    int16_t heard;
  };
  // Volumes are hundredths of a decibel: -600 is a factor of 10^(-0.3), about 0.5012, so 10000 is
  // heard as 5011; at -10000 the result is 0.1 and drops to 0.
  const Case cases[] = {{0, 10000}, {-600, 5011}, {-2000, 1000}, {-10000, 0}};
  for (const Case& c : cases) {
    HeadlessReset();
    // Gives each case an empty capture, so at(0) is this case's own first sample.
    SetUp();
    SoundBufferHandle stream = Buffer(kStreamBytes);
    Write(stream, 0, std::vector<int16_t>(kStreamBytes / 2, 10000));
    ASSERT_TRUE(SetBufferVolume(stream, c.volume));
    PlayBuffer(stream, true);
    HeadlessAdvanceClock(1);
    EXPECT_EQ(HeadlessCapturedSamples().at(0), c.heard) << c.volume;
  }
  SoundBufferHandle stream = Buffer(kStreamBytes);
  EXPECT_FALSE(SetBufferVolume(stream, 1));
  EXPECT_FALSE(SetBufferVolume(stream, -10001));
}

TEST_F(HeadlessAudio, ReleasedDeviceFallsSilent) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  Write(stream, 0, std::vector<int16_t>(kStreamBytes / 2, 500));
  PlayBuffer(stream, true);
  ReleaseSound(sound);
  // Samples are still recorded for the released device, but as silence.
  HeadlessAdvanceClock(1);
  EXPECT_EQ(HeadlessCapturedSamples().at(0), 0);
  EXPECT_FALSE(PlayBuffer(stream, true));
  ReleaseSoundBuffer(stream);
}

TEST_F(HeadlessAudio, BuffersNeedThePriorityLevelAndAValidFormat) {
  SoundHandle other = CreateSound();
  EXPECT_EQ(CreatePrimaryBuffer(other), nullptr);
  EXPECT_EQ(CreateSecondaryBuffer(other, 882, kFormat), nullptr);
  ASSERT_TRUE(SetPriorityLevel(other, nullptr));
  WaveFormat wrong = kFormat;
  // Has to equal rate times bytes per sample, 88,200 here; half of that contradicts the other
  // fields.
  wrong.bytesPerSecond = 44100;
  EXPECT_EQ(CreateSecondaryBuffer(other, 882, wrong), nullptr);
  EXPECT_EQ(CreateSecondaryBuffer(other, 881, kFormat), nullptr);  // half a sample
  SoundBufferHandle buffer = CreateSecondaryBuffer(other, 882, kFormat);
  EXPECT_NE(buffer, nullptr);
  EXPECT_FALSE(SetBufferFormat(buffer, kFormat));  // only the primary buffer's
  EXPECT_EQ(HeadlessSoundBuffer(buffer).content, std::vector<uint8_t>(882, 0));
}

TEST_F(HeadlessAudio, WavFileHoldsTheCaptureAsSixteenBitMono) {
  SoundBufferHandle stream = Buffer(kStreamBytes);
  std::vector<int16_t> pattern(kStreamBytes / 2);
  for (size_t i = 0; i < pattern.size(); i++)
    pattern[i] = static_cast<int16_t>(-i);
  Write(stream, 0, pattern);
  PlayBuffer(stream, true);
  HeadlessAdvanceClock(10);
  std::string path = std::string(KOVA_BINARY_DIR) + "/tests/headless_capture.wav";
  ASSERT_TRUE(HeadlessSaveWav(path));
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  // Removed before the checks, so a failing one leaves no file behind.
  std::remove(path.c_str());
  ASSERT_EQ(bytes.size(), 44u + 882);
  auto word = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  auto dword = [&](size_t at) { return uint32_t(word(at)) | uint32_t(word(at + 2)) << 16; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 + 882.
  EXPECT_EQ(dword(4), 36u + 882);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(dword(16), 16u);
  EXPECT_EQ(word(20), 1);
  EXPECT_EQ(word(22), 1);
  EXPECT_EQ(dword(24), 44100u);
  EXPECT_EQ(dword(28), 88200u);
  EXPECT_EQ(word(32), 2);
  EXPECT_EQ(word(34), 16);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(dword(40), 882u);
  for (size_t i = 0; i < 441; i++) {
    ASSERT_EQ(static_cast<int16_t>(word(44 + 2 * i)), pattern[i]) << i;
  }
  EXPECT_FALSE(HeadlessSaveWav("/nonexistent-directory/x.wav"));
}

}  // namespace
