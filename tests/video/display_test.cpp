// SetUpDisplay's steps, fallbacks and messages, the surfaces it lays over the frame buffers,
// the cursor images and the frame picture, and TearDownDisplay.
#include <gtest/gtest.h>

#include <cstring>

#include "game_support.h"

namespace {

// Runs SetUpDisplay against the headless display and compares the surfaces, palette, screen and
// message boxes it leaves with what is expected. SetUp stops short of calling SetUpDisplay, so a
// test can first refuse modes or make chosen calls fail. The window and the frame picture must
// exist by then, since the display is bound to MainWindow and FrameSurface is filled from the
// picture. Most tests finish with TearDownDisplay and ExpectAllReleased, which covers teardown
// after complete and partial set-ups alike.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    ASSERT_NE(OpenTestWindow(), nullptr);
    ASSERT_TRUE(LoadFramePicture());
  }

  // The live counts catch objects that were leaked, while the null checks catch globals still
  // pointing at released ones.
  static void ExpectAllReleased() {
    const HeadlessLiveHandles live = HeadlessLiveHandleCounts();
    EXPECT_EQ(live.displays, 0);
    EXPECT_EQ(live.surfaces, 0);
    EXPECT_EQ(live.palettes, 0);
    EXPECT_EQ(DisplayObject, nullptr);
    EXPECT_EQ(PrimarySurface, nullptr);
    EXPECT_EQ(DisplayPalette, nullptr);
    EXPECT_EQ(BufferSurface[0], nullptr);
    EXPECT_EQ(BufferSurface[1], nullptr);
    EXPECT_EQ(CursorSurface[0], nullptr);
    EXPECT_EQ(CursorSurface[1], nullptr);
    EXPECT_EQ(FrameSurface, nullptr);
  }
};

TEST_F(DisplayTest, SetsUpEveryObjectInTheFirstMode) {
  // A non-zero fill, so that the zeros checked below can only come from SetUpDisplay.
  FrameBuffers.fill(0x55);
  HostPalette.fill(PaletteEntry{});
  ASSERT_TRUE(SetUpDisplay());
  EXPECT_TRUE(HeadlessMessageBoxes().empty());

  const HeadlessDisplayInfo display = HeadlessDisplay();
  EXPECT_TRUE(display.exclusive);
  EXPECT_EQ(display.cooperativeWindow, MainWindow);
  EXPECT_EQ(display.width, 640);
  EXPECT_EQ(display.height, 480);
  EXPECT_EQ(display.bitsPerPixel, 8);
  // The rectangle is 576 - 64 = 512 wide and 474 - 90 = 384 high.
  EXPECT_EQ(GameRect.left, 64);
  EXPECT_EQ(GameRect.top, 90);
  EXPECT_EQ(GameRect.right, 576);
  EXPECT_EQ(GameRect.bottom, 474);

  // All black, cleared to index 0, frame buffers zeroed.
  for (const PaletteEntry& entry : HeadlessPrimaryPalette()) {
    EXPECT_EQ(entry.red | entry.green | entry.blue, 0);
  }
  const HeadlessImage screen = HeadlessPrimaryIndices();
  ASSERT_EQ(screen.width, 640);
  // ASSERT rather than EXPECT stops at the first wrong pixel instead of reporting thousands.
  for (uint8_t pixel : screen.pixels)
    ASSERT_EQ(pixel, 0);
  for (uint8_t pixel : FrameBuffers)
    ASSERT_EQ(pixel, 0);

  // The buffer surfaces are the frame buffers themselves.
  FrameBuffer(1)[5 * kFrameWidth + 7] = 0xAB;
  const HeadlessImage buffer = HeadlessSurfaceIndices(BufferSurface[1]);
  ASSERT_EQ(buffer.width, kFrameWidth);
  ASSERT_EQ(buffer.height, kFrameHeight);
  EXPECT_EQ(buffer.pixels[5 * kFrameWidth + 7], 0xAB);
  EXPECT_EQ(HeadlessSurfaceIndices(BufferSurface[0]).pixels[5 * kFrameWidth + 7], 0);

  // The cursor surfaces hold the two images, row by row despite their wider pitch.
  for (int i = 0; i < 2; ++i) {
    const HeadlessImage cursor = HeadlessSurfaceIndices(CursorSurface[i]);
    ASSERT_EQ(cursor.width, kCursorWidth);
    ASSERT_EQ(cursor.height, kCursorHeight);
    EXPECT_TRUE(std::equal(cursor.pixels.begin(), cursor.pixels.end(), CursorImages[i].begin()));
  }

  const HeadlessImage frame = HeadlessSurfaceIndices(FrameSurface);
  ASSERT_EQ(frame.width, FramePictureWidth());
  ASSERT_EQ(frame.height, FramePictureHeight());
  EXPECT_TRUE(std::equal(frame.pixels.begin(), frame.pixels.end(), FramePicturePixels()));

  TearDownDisplay();
  ExpectAllReleased();
}

TEST_F(DisplayTest, FallsBackToTheNextModeWithoutAMessage) {
  // Only this one mode is refused, so the next in the list, 800 by 600, is taken.
  HeadlessSetDisplayModeAccepted(640, 480, 8, false);
  ASSERT_TRUE(SetUpDisplay());
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  const HeadlessDisplayInfo display = HeadlessDisplay();
  EXPECT_EQ(display.width, 800);
  EXPECT_EQ(display.height, 600);
  // The refused attempt is recorded as well, hence two entries.
  ASSERT_EQ(display.modeAttempts.size(), 2u);
  EXPECT_EQ(display.modeAttempts[0].width, 640);
  EXPECT_EQ(GameRect.left, 64);  // the layout stays at the top left

  // The frame picture goes to the top left; the rest of the screen stays at index 0.
  RefreshPalette();
  const HeadlessImage screen = HeadlessPrimaryIndices();
  ASSERT_EQ(screen.width, 800);
  for (int y = 0; y < 600; ++y) {
    for (int x = 640; x < 800; ++x)
      ASSERT_EQ(screen.pixels[y * 800 + x], 0);
  }
}

TEST_F(DisplayTest, ADisplayRefusingEveryModeGetsNoSurfaceAndNoPalette) {
  for (const DisplayMode& mode : DisplayModes) {
    HeadlessSetDisplayModeAccepted(mode.width, mode.height, 8, false);
  }
  EXPECT_FALSE(SetUpDisplay());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can Not Setup Display Mode"});
  const std::vector<HeadlessModeAttempt> attempts = HeadlessDisplay().modeAttempts;
  // The modes are tried once each in this order, and one message follows after the last refusal,
  // not one per mode.
  ASSERT_EQ(attempts.size(), 3u);
  const int expected[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(attempts[i].width, expected[i][0]);
    EXPECT_EQ(attempts[i].height, expected[i][1]);
    EXPECT_EQ(attempts[i].bitsPerPixel, 8);
  }
  EXPECT_EQ(HeadlessLiveHandleCounts().surfaces, 0);
  EXPECT_EQ(HeadlessLiveHandleCounts().palettes, 0);
  // Teardown has to cope with a set-up that never got as far as a surface or a palette.
  TearDownDisplay();
  ExpectAllReleased();
}

struct SetUpFailure {
  HeadlessCall call;
  // Which call of that kind fails, counted from 1; kHeadlessEveryCall fails them all.
  uint32_t occurrence;
  const char* message;
  int surfacesLeft;  // created before the failure
};

TEST_F(DisplayTest, EachFailingStepShowsItsMessageAndLeavesWhatExistsForTeardown) {
  // The surface counts follow the order of creation: the primary, two buffers, two cursors, then
  // the frame. When the second client surface fails, the primary and one buffer exist, which makes
  // 2. When the third fails, the primary, both buffers and both cursors exist, which makes 5.
  // Moving a step in SetUpDisplay changes these numbers.
  const SetUpFailure failures[] = {
      {HeadlessCall::CreateDisplay, 1, "Can Not Create Direct Draw Object", 0},
      {HeadlessCall::SetExclusiveFullScreen, 1, "Can Not Set Cooperative Level", 0},
      {HeadlessCall::SetDisplayMode, kHeadlessEveryCall, "Can Not Setup Display Mode", 0},
      {HeadlessCall::CreatePrimarySurface, 1, "Can Not Create Primary Surface", 0},
      {HeadlessCall::CreatePalette, 1, "Can Not Create Palette", 1},
      {HeadlessCall::AttachPalette, 1, "Can Not Set Palette", 1},
      {HeadlessCall::CreateClientSurface, 1, "Can Not Create Buffer Surface", 1},
      {HeadlessCall::CreateClientSurface, 2, "Can Not Create Buffer Surface", 2},
      {HeadlessCall::CreateClientSurface, 3, "Can Not Create TFrame Surface", 5},
  };
  for (const SetUpFailure& failure : failures) {
    SCOPED_TRACE(failure.message);
    // The fixture's SetUp runs once per test, not per row, so its steps are repeated here to start
    // each failure from a fresh system.
    ResetWholeSystem();
    ASSERT_NE(OpenTestWindow(), nullptr);
    ASSERT_TRUE(LoadFramePicture());
    HeadlessFailCall(failure.call, failure.occurrence);
    EXPECT_FALSE(SetUpDisplay());
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{failure.message});
    EXPECT_EQ(HeadlessLiveHandleCounts().surfaces, failure.surfacesLeft);
    // One failed call would just move on to the next mode. All three have to fail before the
    // message appears.
    if (failure.call == HeadlessCall::SetDisplayMode) {
      EXPECT_EQ(HeadlessCallCount(HeadlessCall::SetDisplayMode), 3u);
    }
    TearDownDisplay();
    ExpectAllReleased();
  }
}

TEST_F(DisplayTest, ACursorThatCannotBeMadeIsLeftOutSilently) {
  HeadlessFailCall(HeadlessCall::CreateSurface, 1);
  // Cursor 0 is never created and so never locked, which makes the first lock the one for cursor
  // 1. The two failures thus hit different cursors.
  HeadlessFailCall(HeadlessCall::LockSurface, 1);
  ASSERT_TRUE(SetUpDisplay());
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  EXPECT_EQ(CursorSurface[0], nullptr);
  EXPECT_EQ(CursorSurface[1], nullptr);  // its lock failed: released, not used unfilled
  // The primary, the two buffers and the frame remain.
  EXPECT_EQ(HeadlessLiveHandleCounts().surfaces, 4);
  TearDownDisplay();
  ExpectAllReleased();
}

}  // namespace
