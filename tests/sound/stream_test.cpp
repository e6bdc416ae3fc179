// The sound device's set-up and teardown, the stream's slot sequence with its one-slice delay
// and realignment, and what a listener hears from the stream.
#include <array>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "sound_fixture.h"

namespace {

// Takes the sound device through opening, failed opening, closing and a missing device, then
// drives Mixer one slice at a time and reads the results back from the headless host. The state
// involved is global: SlotCounter picks the stream slot, SliceBuffer carries a mixed slice over to
// the next Mixer call, and Voices hold each phrase's progress. A stream test goes through
// SoundOpen, StreamStart, Play and then Mixer, while Slot and WrittenSlots show what reached the
// buffer. One test also advances the clock and checks the captured output, which ties slot numbers
// to time.
struct OpenFailureCase {
  HeadlessCall call;
  uint32_t occurrence;
  const char* message;
  int secondaryBuffers;  // created before the failure
};

// Both secondary buffers come from the same call and share one message, so only the occurrence
// tells them apart. When the second creation fails, the effect's buffer already exists, hence the
// count of 1 in that row.
const OpenFailureCase kOpenFailures[] = {
    {HeadlessCall::SetPriorityLevel, 1, "Sound Level Error", 0},
    {HeadlessCall::CreatePrimaryBuffer, 1, "Primary Sound Buffer Error", 0},
    {HeadlessCall::SetBufferFormat, 1, "Set Primary Format Error", 0},
    {HeadlessCall::CreateSecondaryBuffer, 1, "Secondary Sound Buffer Error", 0},  // effect
    {HeadlessCall::CreateSecondaryBuffer, 2, "Secondary Sound Buffer Error", 1},  // stream
};

class SoundOpenTest : public SoundTest {};

TEST_F(SoundOpenTest, EachFailureShowsItsMessageAndLeavesTheRestForSoundClose) {
  for (const OpenFailureCase& c : kOpenFailures) {
    SCOPED_TRACE(c.message);
    SoundClose();
    HeadlessReset();
    window = CreateTestWindow();
    // SetUp has already run VoiceChipInit, which leaves a step of 35. Zero makes it visible
    // whether the failed open reached the voice chip.
    PhaseStep = 0;
    HeadlessFailCall(c.call, c.occurrence);
    EXPECT_FALSE(SoundOpen(window));
    const std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "WARNING");
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(int(HeadlessSound().secondaryBuffers.size()), c.secondaryBuffers);
    EXPECT_EQ(StreamBuffer, nullptr);
    EXPECT_EQ(PhaseStep, 0);  // the voice chip is not set up
    // A failed open keeps what it had created up to that point, so this close has to cope with a
    // partial set, from no buffers at all to the primary and the effect.
    SoundClose();
    const HeadlessLiveHandles live = HeadlessLiveHandleCounts();
    EXPECT_EQ(live.sounds, 0);
    EXPECT_EQ(live.soundBuffers, 0);
  }
}

TEST_F(SoundOpenTest, CreatesTheBuffersInTheOutputAndEffectFormats) {
  ASSERT_TRUE(SoundOpen(window));
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  const HeadlessSoundInfo sound = HeadlessSound();
  ASSERT_TRUE(sound.exists);
  EXPECT_EQ(sound.priorityWindow, window);
  EXPECT_TRUE(sound.primaryFormatSet);
  const WaveFormat& primary = sound.primaryFormat;
  EXPECT_EQ(primary.formatTag, 1);
  EXPECT_EQ(primary.channels, 1);
  EXPECT_EQ(primary.samplesPerSecond, 44100u);
  // One channel of 16 bits makes a 2-byte block, and 44100 blocks a second make 88200 bytes.
  EXPECT_EQ(primary.bytesPerSecond, 88200u);
  EXPECT_EQ(primary.blockAlign, 2);
  EXPECT_EQ(primary.bitsPerSample, 16);
  ASSERT_EQ(sound.secondaryBuffers.size(), 2u);
  // The effect is created before the stream; the occurrence numbers in kOpenFailures depend on
  // this order.
  EXPECT_EQ(sound.secondaryBuffers[0], EffectBuffer);
  EXPECT_EQ(sound.secondaryBuffers[1], StreamBuffer);

  const HeadlessSoundBufferInfo effect = HeadlessSoundBuffer(EffectBuffer);
  EXPECT_EQ(effect.bytes, 45612u);
  EXPECT_EQ(effect.format.samplesPerSecond, 44100u);
  EXPECT_EQ(effect.format.bitsPerSample, 16);
  ASSERT_EQ(effect.content.size(), 45612u);
  EXPECT_EQ(std::memcmp(effect.content.data(), EffectSample.data.data(), 45612), 0);
  EXPECT_FALSE(effect.playing);

  const HeadlessSoundBufferInfo stream = HeadlessSoundBuffer(StreamBuffer);
  // Eight slots of 882 bytes. A slot holds 441 samples of 16 bits, 10 ms at 44100 Hz, so the whole
  // loop lasts 80 ms.
  EXPECT_EQ(stream.bytes, 7056u);
  EXPECT_EQ(stream.format.channels, 1);
  EXPECT_EQ(stream.format.blockAlign, 2);
  EXPECT_FALSE(stream.playing);
  EXPECT_EQ(PhaseStep, 35);
}

TEST_F(SoundOpenTest, FailedEffectLockLeavesTheEffectSilentAndOpenSucceeds) {
  // The first lock during opening is the one that copies the effect's samples in. Its failure
  // costs only that sound: no message is required and the buffer stays at zero.
  HeadlessFailCall(HeadlessCall::LockBuffer, 1);
  ASSERT_TRUE(SoundOpen(window));
  for (uint8_t byte : HeadlessSoundBuffer(EffectBuffer).content)
    ASSERT_EQ(byte, 0);
}

TEST_F(SoundOpenTest, CloseReleasesEverythingInOrderAndOnlyOnce) {
  ASSERT_TRUE(SoundOpen(window));
  StreamStart();
  SoundClose();
  EXPECT_EQ(SoundDevice, nullptr);
  EXPECT_EQ(PrimaryBuffer, nullptr);
  EXPECT_EQ(StreamBuffer, nullptr);
  EXPECT_EQ(EffectBuffer, nullptr);
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::StopBuffer), 2u);
  const HeadlessLiveHandles live = HeadlessLiveHandleCounts();
  EXPECT_EQ(live.sounds, 0);
  EXPECT_EQ(live.soundBuffers, 0);
  // The handles were cleared by the first close, so the second finds nothing to stop and the count
  // stays at 2.
  SoundClose();  // nothing left to release
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::StopBuffer), 2u);
}

TEST_F(SoundOpenTest, WithoutASoundDeviceEverythingIsSilentAndNothingFails) {
  HeadlessSetSoundDevicePresent(false);
  SetConstantPhrase(0, 1, 100, 1000, 255);
  PhaseStep = 0;
  ASSERT_TRUE(SoundOpen(window));
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  EXPECT_EQ(SoundDevice, nullptr);
  EXPECT_EQ(PhaseStep, 0);  // the voice chip is not set up
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::CreatePrimaryBuffer), 0u);
  StreamStart();
  Play(1, 0x10);
  // A value that silence would not produce, so that a Mixer call which cleared or mixed the slice
  // would be noticed.
  SliceBuffer.fill(7);
  Mixer();
  EXPECT_EQ(SliceBuffer[0], 7);  // the mixer does nothing
  EXPECT_EQ(VoiceChipStatus(), 0);
  EffectEnable = true;
  PlayEffect();
  HeadlessAdvanceClock(100);
  for (int16_t sample : HeadlessCapturedSamples())
    ASSERT_EQ(sample, 0);
  SoundClose();
}

// The stream with a marker pattern in every slot, so that each write shows where it went.
class StreamTest : public SoundTest {
 protected:
  // As a 16-bit sample this reads 0x5A5A, or 23130. The slices mixed here stay between 0 and
  // 18288, so a written slot cannot pass for an untouched one.
  static constexpr uint8_t kMarker = 0x5A;

  void SetUp() override {
    SoundTest::SetUp();
    OpenSound();
  }

  // Locking the whole buffer from offset 0 gives one unbroken region, so only the first part needs
  // filling. The lock adds to the host's LockBuffer count, which matters to tests that make a
  // later lock fail.
  static void MarkAllSlots() {
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    ASSERT_TRUE(
        LockBuffer(StreamBuffer, 0, kStreamBytes, &first, &firstBytes, &second, &secondBytes));
    std::memset(first, kMarker, firstBytes);
    ASSERT_TRUE(UnlockBuffer(StreamBuffer, first, firstBytes, second, secondBytes));
  }

  // Copies one slot out of a snapshot of the buffer; `slot` must be below kStreamSlots, so a
  // running SlotCounter has to be reduced first.
  static std::array<int16_t, kSliceSamples> Slot(uint32_t slot) {
    const std::vector<uint8_t> content = HeadlessSoundBuffer(StreamBuffer).content;
    std::array<int16_t, kSliceSamples> samples;
    std::memcpy(samples.data(), content.data() + slot * kSliceBytes, kSliceBytes);
    return samples;
  }

  // The slots that no longer hold the marker.
  static std::vector<uint32_t> WrittenSlots() {
    const std::vector<uint8_t> content = HeadlessSoundBuffer(StreamBuffer).content;
    std::vector<uint32_t> slots;
    for (uint32_t slot = 0; slot < kStreamSlots; ++slot) {
      for (uint32_t i = 0; i < kSliceBytes; ++i) {
        // One differing byte is enough to count the slot, and the break keeps it from being listed
        // twice.
        if (content[slot * kSliceBytes + i] != kMarker) {
          slots.push_back(slot);
          break;
        }
      }
    }
    return slots;
  }
};

TEST_F(StreamTest, StartPlaysLoopingFromZeroFourSlotsAhead) {
  // Moves the cursor away from the start, so that position 0 below can only come from StreamStart.
  ASSERT_TRUE(SetBufferPosition(StreamBuffer, 3000));
  StreamStart();
  const HeadlessSoundBufferInfo stream = HeadlessSoundBuffer(StreamBuffer);
  EXPECT_TRUE(stream.playing);
  EXPECT_TRUE(stream.looping);
  EXPECT_EQ(stream.position, 0u);
  EXPECT_EQ(SlotCounter, 4u);
}

TEST_F(StreamTest, EachCallWritesTheSliceTheCallBeforeMixed) {
  SetConstantPhrase(0, 1, 100, 5000, 255);
  StreamStart();
  Play(1, 0x10);
  MarkAllSlots();

  Mixer();
  EXPECT_EQ(SlotCounter, 5u);
  EXPECT_EQ(WrittenSlots(), std::vector<uint32_t>{5});
  for (int16_t sample : Slot(5))
    ASSERT_EQ(sample, 0);  // the silent initial SliceBuffer
  // Copied because the next Mixer call stores this slice and then mixes a new one over it.
  const std::array<int16_t, kSliceSamples> firstSlice = SliceBuffer;
  // The phase advances by 35 a sample, and a source byte is 256 steps. Eight steps make 280, which
  // is 24 into the first byte, and 18288 * 24 / 256 is 1714 after rounding down.
  EXPECT_EQ(firstSlice[7], 1714);
  // Full level: byte 255 is 127 above the midpoint of 128, and 127 * 144, the volume at
  // attenuation 0, is 18288.
  EXPECT_EQ(firstSlice[440], 18288);

  Mixer();
  EXPECT_EQ(SlotCounter, 6u);
  EXPECT_EQ(WrittenSlots(), (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(Slot(6), firstSlice);
}

TEST_F(StreamTest, RealignsToThePlayCursorOnceTheCountReaches1024) {
  StreamStart();
  // The limit is tested before the count goes up, so this call still runs freely to 1024 and
  // writes slot 1024 % 8 = 0.
  SlotCounter = 1023;
  MarkAllSlots();
  Mixer();
  EXPECT_EQ(SlotCounter, 1024u);
  EXPECT_EQ(WrittenSlots(), std::vector<uint32_t>{0});

  MarkAllSlots();
  ASSERT_TRUE(SetBufferPosition(StreamBuffer, 3000));  // play cursor in slot 3
  Mixer();
  EXPECT_EQ(SlotCounter, 8u);  // 3000 / 882 + 4, then one more
  EXPECT_EQ(WrittenSlots(), std::vector<uint32_t>{0});

  MarkAllSlots();
  Mixer();
  EXPECT_EQ(SlotCounter, 9u);  // runs freely again
  EXPECT_EQ(WrittenSlots(), std::vector<uint32_t>{1});
}

TEST_F(StreamTest, FailedCursorReadAtRealignmentCountsAsCursorZero) {
  StreamStart();
  SlotCounter = 2000;
  ASSERT_TRUE(SetBufferPosition(StreamBuffer, 5000));
  // Occurrences are counted from the calls already made, so the count plus one names the next
  // cursor read. With the cursor taken as 0 the result is 0 + 4 + 1 = 5, whereas the real position
  // of 5000 would give 10.
  HeadlessFailCall(HeadlessCall::GetPlayCursor, HeadlessCallCount(HeadlessCall::GetPlayCursor) + 1);
  Mixer();
  EXPECT_EQ(SlotCounter, 5u);
}

TEST_F(StreamTest, FailedLockDropsTheSliceAndMixingGoesOn) {
  SetConstantPhrase(0, 1, 100, 5000, 255);
  StreamStart();
  Play(1, 0x10);
  Mixer();  // slot 5: silence; mixes slice 1
  const std::array<int16_t, kSliceSamples> firstSlice = SliceBuffer;
  // Marked only after the first call, so that its write to slot 5 is not counted among the slots
  // below.
  MarkAllSlots();
  HeadlessFailCall(HeadlessCall::LockBuffer, HeadlessCallCount(HeadlessCall::LockBuffer) + 1);
  Mixer();  // slot 6 keeps the marker; slice 1 is lost; mixes slice 2
  EXPECT_EQ(SlotCounter, 6u);
  EXPECT_TRUE(WrittenSlots().empty());
  EXPECT_NE(SliceBuffer, firstSlice);  // the voice went on
  const std::array<int16_t, kSliceSamples> secondSlice = SliceBuffer;
  Mixer();
  EXPECT_EQ(WrittenSlots(), std::vector<uint32_t>{7});
  EXPECT_EQ(Slot(7), secondSlice);
}

TEST_F(StreamTest, WithoutTheStreamTheMixerDoesNothing) {
  SetConstantPhrase(0, 1, 100, 5000, 255);
  StreamStart();
  Play(1, 0x10);
  // Closes with voice 0 still busy, so a Mixer that went on mixing without its buffer would move
  // the voice.
  SoundClose();
  SliceBuffer.fill(7);
  const uint32_t slots = SlotCounter;
  Mixer();
  EXPECT_EQ(SlotCounter, slots);
  EXPECT_EQ(SliceBuffer[100], 7);
  EXPECT_EQ(Voices[0].position, 100);  // the voice did not advance
  EXPECT_EQ(Voices[0].phase, 0);
}

// What the device plays: a phrase started at time 0 is mixed into the first slice, written
// into slot 6 by the call at 10 ms and heard from 60 ms on.
TEST_F(StreamTest, PhraseIsHeardFromTheSlotFiveAheadOfTheCursor) {
  // Twelve slices use only about 720 source bytes, so the phrase cannot end within the captured
  // time.
  SetConstantPhrase(0, 1, 100, 20000, 255);
  StreamStart();
  Play(1, 0x10);
  for (int call = 0; call < 12; ++call) {
    Mixer();
    HeadlessAdvanceClock(10);
  }
  const std::vector<int16_t> heard = HeadlessCapturedSamples();
  // Twelve steps of 10 ms at 441 samples each, 5292 in all. This is longer than the 80 ms loop, so
  // the capture also covers slots reused after the wrap.
  ASSERT_GE(heard.size(), 120u * 441 / 10);
  const int slot6 = 6 * kSliceSamples;
  for (int i = 0; i < slot6 + 7; ++i)
    ASSERT_EQ(heard[i], 0) << "sample " << i;
  EXPECT_EQ(heard[slot6 + 7], 1714);
  // By output sample 14 the phase has made 15 steps, 525 in all, which is past the second source
  // byte. Both neighbours are then equal and the level stays flat, across slot borders too.
  for (int i = slot6 + 14; i < int(heard.size()); ++i)
    ASSERT_EQ(heard[i], 18288) << "sample " << i;
}

}  // namespace
