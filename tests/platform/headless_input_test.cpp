// Input of the headless host: the scripted keyboard, mouse motion accumulated until read,
// the device rules, and the keyboard-read and present hooks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"

namespace {

constexpr uint8_t kEscape = 0x01;
constexpr uint8_t kM = 0x32;

// Each test starts and ends with a reset, because the headless state is global and would otherwise
// carry over. SetUp opens one keyboard and one mouse, both ready to read.
class HeadlessInput : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    input = CreateInput();
    keyboard = Open(InputDeviceKind::Keyboard);
    mouse = Open(InputDeviceKind::Mouse);
  }
  void TearDown() override { HeadlessReset(); }

  // The format and buffer size must come before the acquire: an acquired device refuses both, and
  // an unformatted one can't be acquired. This makes the first acquire that the device record
  // counts.
  InputDeviceHandle Open(InputDeviceKind kind) {
    InputDeviceHandle device = CreateInputDevice(input, kind);
    EXPECT_TRUE(SetStandardDataFormat(device));
    EXPECT_TRUE(SetNonExclusiveForeground(device, nullptr));
    EXPECT_TRUE(SetInputBufferSize(device, 16));
    EXPECT_TRUE(DisableEventNotification(device));
    EXPECT_TRUE(AcquireDevice(device));
    return device;
  }

  // Mirrors the 16 bytes of a mouse read: three 32-bit values at offsets 0, 4 and 8, then four
  // button bytes at 12. The fields must keep this order and size, since the bytes are copied
  // straight in.
  struct MouseReading {
    int32_t x, y, wheel;
    uint8_t buttons[4];
  };
  // Reading consumes the motion, so two calls in a row give different results. The 0xAA fill makes
  // a byte the read failed to write show up as a wrong value.
  MouseReading ReadMouse() {
    uint8_t state[16];
    std::memset(state, 0xAA, sizeof state);
    EXPECT_TRUE(GetDeviceState(mouse, state, sizeof state));
    MouseReading reading;
    std::memcpy(&reading, state, sizeof state);  // little-endian host
    return reading;
  }

  InputHandle input = nullptr;
  InputDeviceHandle keyboard = nullptr;
  InputDeviceHandle mouse = nullptr;
};

TEST_F(HeadlessInput, KeyboardReadsTheScriptedStateWithBitSevenForDown) {
  HeadlessSetKey(kEscape, true);
  HeadlessSetKey(kM, true);
  // Pressing and releasing M between two reads leaves no trace: a read gives the current state,
  // not a history.
  HeadlessSetKey(kM, false);
  uint8_t state[256];
  std::memset(state, 0x55, sizeof state);
  ASSERT_TRUE(GetDeviceState(keyboard, state, sizeof state));
  EXPECT_EQ(state[kEscape], 0x80);
  EXPECT_EQ(state[kM], 0x00);
  // Only Escape is down, so 255 of the 256 bytes are zero, which also proves that the 0x55 fill
  // was overwritten throughout.
  EXPECT_EQ(std::count(state, state + 256, 0), 255);
  std::array<uint8_t, 256> all{};
  all[0xC8] = 0x80;
  // Replaces the whole keyboard, so the Escape set earlier is up again.
  HeadlessSetKeyboardState(all);
  ASSERT_TRUE(GetDeviceState(keyboard, state, sizeof state));
  EXPECT_EQ(state[0xC8], 0x80);
  EXPECT_EQ(state[kEscape], 0);
  EXPECT_FALSE(GetDeviceState(keyboard, state, 16));  // the keyboard format is 256 bytes
}

TEST_F(HeadlessInput, MouseMotionAccumulatesUntilTheNextReadAndButtonsStay) {
  HeadlessAddMouseMotion(3, 4);
  // The sums are 3 - 10 = -7 across and 4 + 2 = 6 down. The first call gave no wheel value and
  // adds nothing to the 120.
  HeadlessAddMouseMotion(-10, 2, 120);
  HeadlessSetMouseButton(0, true);
  MouseReading first = ReadMouse();
  EXPECT_EQ(first.x, -7);
  EXPECT_EQ(first.y, 6);
  EXPECT_EQ(first.wheel, 120);
  EXPECT_EQ(first.buttons[0], 0x80);
  EXPECT_EQ(first.buttons[1], 0x00);
  MouseReading second = ReadMouse();
  EXPECT_EQ(second.x, 0);
  EXPECT_EQ(second.y, 0);
  EXPECT_EQ(second.buttons[0], 0x80);
  HeadlessSetMouseButton(0, false);
  EXPECT_EQ(ReadMouse().buttons[0], 0x00);
}

TEST_F(HeadlessInput, FailedReadLeavesTheStateAndKeepsTheMotion) {
  HeadlessAddMouseMotion(-1000, 1000);
  // Occurrences are absolute call numbers, so the count so far plus one names the next read.
  HeadlessFailCall(HeadlessCall::GetDeviceState,
                   HeadlessCallCount(HeadlessCall::GetDeviceState) + 1);
  uint8_t state[16];
  std::memset(state, 0xAA, sizeof state);
  EXPECT_FALSE(GetDeviceState(mouse, state, sizeof state));
  EXPECT_EQ(state[0], 0xAA);
  // The plan is used up, so this read succeeds and delivers the motion that the failed one kept.
  MouseReading reading = ReadMouse();
  EXPECT_EQ(reading.x, -1000);
  EXPECT_EQ(reading.y, 1000);
}

TEST_F(HeadlessInput, DevicesReadOnlyWhenFormattedAndAcquired) {
  uint8_t state[256];
  ASSERT_TRUE(UnacquireDevice(keyboard));
  EXPECT_FALSE(GetDeviceState(keyboard, state, sizeof state));
  EXPECT_TRUE(SetInputBufferSize(keyboard, 16));
  ASSERT_TRUE(AcquireDevice(keyboard));
  EXPECT_FALSE(SetStandardDataFormat(keyboard));  // not while acquired
  EXPECT_FALSE(SetInputBufferSize(keyboard, 16));
  EXPECT_TRUE(GetDeviceState(keyboard, state, sizeof state));

  InputDeviceHandle unformatted = CreateInputDevice(input, InputDeviceKind::Mouse);
  EXPECT_FALSE(AcquireDevice(unformatted));
  EXPECT_FALSE(GetDeviceState(unformatted, state, 16));
  ReleaseInputDevice(unformatted);
}

TEST_F(HeadlessInput, DeviceRecordsCountAcquiresAndReadsAndOutliveTheDevice) {
  uint8_t state[256];
  GetDeviceState(keyboard, state, sizeof state);
  GetDeviceState(keyboard, state, 3);  // refused, still a read
  // Open acquired the keyboard once already; acquiring it again is still counted, which gives 2.
  AcquireDevice(keyboard);
  HeadlessInputDeviceInfo info = HeadlessInputDevice(InputDeviceKind::Keyboard);
  EXPECT_TRUE(info.exists);
  EXPECT_TRUE(info.acquired);
  EXPECT_EQ(info.bufferSize, 16u);
  EXPECT_TRUE(info.notificationDisabled);
  EXPECT_EQ(info.acquireCalls, 2);
  EXPECT_EQ(info.reads, 2);
  EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Mouse).reads, 0);
  UnacquireDevice(keyboard);
  ReleaseInputDevice(keyboard);
  info = HeadlessInputDevice(InputDeviceKind::Keyboard);
  EXPECT_FALSE(info.exists);
  EXPECT_EQ(info.reads, 2);
  EXPECT_FALSE(info.acquired);
}

TEST_F(HeadlessInput, KeyboardHookRunsJustBeforeEachReadWithItsNumber) {
  std::vector<uint64_t> numbers;
  // The hook runs before the state is copied out, so a key it sets is seen by that same read:
  // reads 1 and 2 give 0, reads 3 and 4 give 0x80.
  HeadlessSetKeyboardReadHook([&numbers](uint64_t number) {
    numbers.push_back(number);
    HeadlessSetKey(kEscape, number >= 3);  // "at frame 3: Escape down"
  });
  uint8_t state[256];
  std::vector<uint8_t> escape;
  for (int i = 0; i < 4; i++) {
    GetDeviceState(keyboard, state, sizeof state);
    escape.push_back(state[kEscape]);
  }
  uint8_t mouseState[16];
  GetDeviceState(mouse, mouseState, sizeof mouseState);  // not a keyboard read
  EXPECT_EQ(numbers, (std::vector<uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(escape, (std::vector<uint8_t>{0, 0, 0x80, 0x80}));
  // The hook holds a reference to a local vector, and removing it also stops the numbering from
  // being recorded.
  HeadlessSetKeyboardReadHook(nullptr);
  GetDeviceState(keyboard, state, sizeof state);
  EXPECT_EQ(numbers.size(), 4u);
}

TEST_F(HeadlessInput, PresentHookSeesEachFrameOnThePrimaryAfterTheBlit) {
  DisplayHandle display = CreateDisplay();
  SurfaceHandle primary = CreatePrimarySurface(display);
  SurfaceHandle buffer = CreateSurface(display, 2, 2, false);
  SurfaceHandle other = CreateSurface(display, 4, 4, false);
  std::vector<std::pair<uint64_t, uint8_t>> frames;
  // Sampling the first primary pixel inside the hook shows whether the blit has already landed:
  // frame 1 must see colour 1, not the earlier content.
  HeadlessSetPresentHook([&frames](uint64_t number) {
    frames.push_back({number, HeadlessPrimaryIndices().pixels[0]});
  });
  for (uint8_t colour = 1; colour <= 3; colour++) {
    FillSurface(buffer, colour);
    StretchBlit(primary, {0, 0, 4, 4}, buffer, {0, 0, 2, 2});
    StretchBlit(other, {0, 0, 4, 4}, buffer, {0, 0, 2, 2});  // not onto the primary
  }
  // With the primary lost the blit copies nothing, so frame 4 still shows colour 3.
  HeadlessLosePrimarySurface();
  StretchBlit(primary, {0, 0, 4, 4}, buffer, {0, 0, 2, 2});  // refused, still a frame
  EXPECT_EQ(frames, (std::vector<std::pair<uint64_t, uint8_t>>{{1, 1}, {2, 2}, {3, 3}, {4, 3}}));
  EXPECT_EQ(HeadlessPresentCount(), 4);
}

}  // namespace
