// Mouse mode: the pointer position with its clamping, the cursor images, and DrawCursor's
// clipping into the shown frame buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "game_support.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    ASSERT_NE(OpenTestWindow(), nullptr);
    ASSERT_TRUE(LoadFramePicture());
    ASSERT_TRUE(SetUpDisplay());
    ShownBuffer = 1;
    DrawBuffer = 0;
  }

  void SetMotion(int32_t dx, int32_t dy, uint8_t button) {
    MouseState.fill(0);
    std::memcpy(MouseState.data(), &dx, 4);
    std::memcpy(MouseState.data() + 4, &dy, 4);
    MouseState[12] = button;
  }

  static uint8_t Shown(int x, int y) { return FrameBuffer(1)[y * kFrameWidth + x]; }
  static uint8_t CursorPixel(int image, int x, int y) {
    return CursorImages[image][y * kCursorWidth + x];
  }
  // The buffer holds exactly cursor image `image` with its top-left corner at (left, top),
  // clipped at the buffer's edges, over a background of 7.
  static void ExpectCursorAt(int image, int left, int top) {
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        const int cx = x - left;
        const int cy = y - top;
        uint8_t expected = 7;
        if (cx >= 0 && cx < kCursorWidth && cy >= 0 && cy < kCursorHeight &&
            CursorPixel(image, cx, cy) != 0) {
          expected = CursorPixel(image, cx, cy);
        }
        ASSERT_EQ(Shown(x, y), expected) << "at " << x << ", " << y;
      }
    }
  }
};

TEST_F(MouseTest, PositionIsClampedToTheFrameBuffer) {
  struct Case {
    int32_t dx, dy, x, y;
  } cases[] = {
      {0, 0, 256, 180},
      {-1000, 0, 0, 180},
      {0, 1000, 256, 239},
      {255, -180, 511, 0},
      {256, 60, 511, 239},
      {INT32_MIN, INT32_MAX, 0, 239},
      {INT32_MAX, INT32_MIN, 511, 0},
  };
  for (const Case& c : cases) {
    InputLatches.MouseX = 256;
    InputLatches.MouseY = 180;
    SetMotion(c.dx, c.dy, 0);
    UpdateMousePosition();
    EXPECT_EQ(InputLatches.MouseX, c.x) << c.dx;
    EXPECT_EQ(InputLatches.MouseY, c.y) << c.dy;
  }
  SetMotion(0, 0, 0x80);
  UpdateMousePosition();
  EXPECT_EQ(InputLatches.MouseButton, 0x80);
}

TEST_F(MouseTest, CursorIsDrawnIntoTheShownBufferWithItsHotSpot) {
  struct Case {
    int mouseX, mouseY, left, top;
  } cases[] = {
      {100, 50, 93, 50},     // whole
      {3, 10, -4, 10},       // leftmost 4 columns cut off, drawn from column 0
      {500, 10, 493, 10},    // 19 columns, ending at column 511
      {200, 230, 193, 230},  // top 10 rows only
      {0, 0, -7, 0},        {511, 239, 504, 239},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mouseX);
    std::memset(FrameBuffer(1), 7, kFrameWidth * kFrameHeight);
    std::memset(FrameBuffer(0), 9, kFrameWidth * kFrameHeight);
    InputLatches.MouseX = c.mouseX;
    InputLatches.MouseY = c.mouseY;
    InputLatches.MouseButton = 0;
    DrawCursor();
    ExpectCursorAt(0, c.left, c.top);
    for (int i = 0; i < kFrameWidth * kFrameHeight; ++i)
      ASSERT_EQ(FrameBuffer(0)[i], 9);
  }
}

TEST_F(MouseTest, ButtonDownShowsTheSecondImage) {
  std::memset(FrameBuffer(1), 7, kFrameWidth * kFrameHeight);
  InputLatches.MouseButton = 0x80;
  DrawCursor();
  ExpectCursorAt(1, 256 - kCursorHotSpotX, 180);
}

TEST_F(MouseTest, NoCursorSurfaceDrawsNothing) {
  ReleaseSurface(CursorSurface[0]);
  CursorSurface[0] = nullptr;
  std::memset(FrameBuffer(1), 7, kFrameWidth * kFrameHeight);
  DrawCursor();
  for (int i = 0; i < kFrameWidth * kFrameHeight; ++i)
    ASSERT_EQ(FrameBuffer(1)[i], 7);
}

// The images as the hand is described: a finger pointing up, the fist, wrist and cuff.
TEST(CursorImagesTest, HandShape) {
  auto at = [](int image, int x, int y) { return CursorImages[image][y * kCursorWidth + x]; };
  for (int image = 0; image < 2; ++image) {
    for (uint8_t pixel : CursorImages[image]) {
      EXPECT_TRUE(pixel == 0 || pixel == kCursorOutline || pixel == kCursorFill);
    }
  }
  // Image 0: the fingertip's outline is columns 6-9 of row 0, the hot spot inside it.
  for (int x = 0; x < kCursorWidth; ++x) {
    EXPECT_EQ(at(0, x, 0), x >= 6 && x <= 9 ? kCursorOutline : 0) << x;
  }
  // The finger is columns 4-11 with its outline, down to row 12.
  for (int y = 2; y <= 12; ++y) {
    EXPECT_EQ(at(0, 11, y), kCursorOutline) << y;
    for (int x = 6; x <= 10; ++x)
      EXPECT_EQ(at(0, x, y), kCursorFill) << x << "," << y;
  }
  for (int y = 0; y < 6; ++y) {
    for (int x = 12; x < kCursorWidth; ++x)
      EXPECT_EQ(at(0, x, y), 0);  // no fingers yet
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(at(0, x, y), 0);
  }
  for (int y = 13; y <= 17; ++y) {  // 24 columns wide
    EXPECT_EQ(at(0, 0, y), kCursorOutline);
    EXPECT_EQ(at(0, 23, y), kCursorOutline);
  }
  for (int x = 4; x < 20; ++x)
    EXPECT_EQ(at(0, x, 29), kCursorOutline);  // the cuff's edge

  // Image 1: the finger 3 pixels lower, rows 6-29 as image 0 but for one pixel in rows 11
  // and 12 each.
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < kCursorWidth; ++x)
      EXPECT_EQ(at(1, x, y), 0);
  }
  for (int x = 0; x < kCursorWidth; ++x)
    EXPECT_EQ(at(1, x, 3), at(0, x, 0));
  for (int y = 6; y < kCursorHeight; ++y) {
    int differing = 0;
    for (int x = 0; x < kCursorWidth; ++x)
      differing += at(0, x, y) != at(1, x, y);
    EXPECT_EQ(differing, y == 11 || y == 12 ? 1 : 0) << "row " << y;
  }
}

}  // namespace
