// InputOpen's steps and messages, InputClose, and what SampleInputs reads and fills in each
// play mode.
#include <gtest/gtest.h>

#include <cstring>

#include "game_support.h"

namespace {

class InputDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    ASSERT_NE(OpenTestWindow(), nullptr);
  }
};

struct OpenFailure {
  HeadlessCall call;
  uint32_t occurrence;  // the keyboard's call is the first, the mouse's the second
  const char* message;
};

TEST_F(InputDevicesTest, EachSetUpFailureShowsItsMessageAndLeavesTheRestForClose) {
  const OpenFailure failures[] = {
      {HeadlessCall::CreateInput, 1, "Direct Input Create Error"},
      {HeadlessCall::CreateInputDevice, 1, "Can Not Create Keyboard Device"},
      {HeadlessCall::SetStandardDataFormat, 1, "Can Not Set Keyboard Data Format"},
      {HeadlessCall::SetNonExclusiveForeground, 1, "Can Not Set Keyboard COLevel"},
      {HeadlessCall::SetInputBufferSize, 1, "Can Not Set Keyboard Property"},
      {HeadlessCall::CreateInputDevice, 2, "Can Not Create Mouse Device"},
      {HeadlessCall::SetStandardDataFormat, 2, "Can Not Set Mouse Data Format"},
      {HeadlessCall::SetNonExclusiveForeground, 2, "Can Not Set Mouse COLevel"},
      {HeadlessCall::SetInputBufferSize, 2, "Can Not Set Mouse Property"},
  };
  for (const OpenFailure& failure : failures) {
    SCOPED_TRACE(failure.message);
    ResetWholeSystem();
    ASSERT_NE(OpenTestWindow(), nullptr);
    HeadlessFailCall(failure.call, failure.occurrence);
    EXPECT_FALSE(InputOpen(MainWindow));
    const std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, failure.message);
    EXPECT_EQ(boxes[0].caption, "WARNING");
    EXPECT_EQ(HeadlessCallCount(HeadlessCall::AcquireDevice), 0u);
    InputClose();
    EXPECT_EQ(HeadlessLiveHandleCounts().inputs, 0);
    EXPECT_EQ(HeadlessLiveHandleCounts().inputDevices, 0);
    EXPECT_EQ(InputObject, nullptr);
    EXPECT_EQ(KeyboardDevice, nullptr);
    EXPECT_EQ(MouseDevice, nullptr);
  }
}

TEST_F(InputDevicesTest, OpenSetsUpAndAcquiresBothDevicesInEitherMode) {
  ASSERT_TRUE(InputOpen(MainWindow));
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  for (InputDeviceKind kind : {InputDeviceKind::Keyboard, InputDeviceKind::Mouse}) {
    const HeadlessInputDeviceInfo info = HeadlessInputDevice(kind);
    EXPECT_TRUE(info.exists);
    EXPECT_TRUE(info.dataFormatSet);
    EXPECT_EQ(info.cooperativeWindow, MainWindow);
    EXPECT_EQ(info.bufferSize, 16u);
    EXPECT_TRUE(info.notificationDisabled);
    EXPECT_TRUE(info.acquired);
  }
  InputClose();
  EXPECT_EQ(HeadlessLiveHandleCounts().inputDevices, 0);
  EXPECT_EQ(HeadlessLiveHandleCounts().inputs, 0);
  InputClose();  // releases only what exists
}

TEST_F(InputDevicesTest, KeyboardModeNeverTouchesTheMouse) {
  MouseMode = 0;
  ASSERT_TRUE(InputOpen(MainWindow));
  const int mouseAcquires = HeadlessInputDevice(InputDeviceKind::Mouse).acquireCalls;
  HeadlessSetKey(0x02, true);
  HeadlessAddMouseMotion(50, 50);
  EXPECT_EQ(SampleInputs(), SampleResult::Continue);
  EXPECT_EQ(InputLatches.KeyRow[1], 0xFE);
  EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Mouse).reads, 0);
  EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Mouse).acquireCalls, mouseAcquires);
  EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Keyboard).reads, 1);
  EXPECT_EQ(InputLatches.MouseX, 256);
}

TEST_F(InputDevicesTest, MouseModeMovesThePointerAndLeavesTheRowsAlone) {
  MouseMode = 1;
  ASSERT_TRUE(InputOpen(MainWindow));
  InputLatches.KeyRow = {1, 2, 3, 4, 5};
  HeadlessSetKey(0x02, true);
  HeadlessAddMouseMotion(-6, 10);
  HeadlessSetMouseButton(0, true);
  EXPECT_EQ(SampleInputs(), SampleResult::Continue);
  EXPECT_EQ(InputLatches.KeyRow, (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(InputLatches.MouseX, 250);
  EXPECT_EQ(InputLatches.MouseY, 190);
  EXPECT_NE(InputLatches.MouseButton & 0x80, 0);
  EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Mouse).reads, 1);

  // The special keys work as in keyboard mode.
  HeadlessSetKey(key::kC, true);
  HeadlessSetKey(key::kB, true);
  SampleInputs();
  EXPECT_EQ(InputLatches.In4000, 0xEF);
}

TEST_F(InputDevicesTest, EscapeStopLeavesRowsAndMouseUnsampled) {
  for (uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    ResetWholeSystem();
    ASSERT_NE(OpenTestWindow(), nullptr);
    MouseMode = mode;
    ASSERT_TRUE(InputOpen(MainWindow));
    HeadlessSetKey(key::kEscape, true);
    for (int sample = 0; sample < 3; ++sample)
      EXPECT_EQ(SampleInputs(), SampleResult::Continue);
    InputLatches.KeyRow = {1, 2, 3, 4, 5};
    HeadlessSetKey(0x02, true);
    HeadlessAddMouseMotion(100, 0);
    const int mouseReads = HeadlessInputDevice(InputDeviceKind::Mouse).reads;
    EXPECT_EQ(SampleInputs(), SampleResult::Stop);
    EXPECT_EQ(InputLatches.KeyRow, (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Mouse).reads, mouseReads);
    EXPECT_EQ(InputLatches.MouseX, 256);
  }
}

TEST_F(InputDevicesTest, FailedReadsKeepTheLastState) {
  MouseMode = 0;
  ASSERT_TRUE(InputOpen(MainWindow));
  HeadlessSetKey(0x02, true);
  SampleInputs();
  HeadlessSetKey(0x02, false);
  HeadlessFailCall(HeadlessCall::GetDeviceState, kHeadlessEveryCall);
  HeadlessFailCall(HeadlessCall::AcquireDevice, kHeadlessEveryCall);
  EXPECT_EQ(SampleInputs(), SampleResult::Continue);
  EXPECT_EQ(InputLatches.KeyRow[1], 0xFE);  // worked on what KeyboardState still holds
}

}  // namespace
