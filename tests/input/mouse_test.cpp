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
    ASSERT_TRUE(OpenTestDisplay());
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
  auto anyIn = [&](int image, int y, int fromX, int toX) {
    for (int x = fromX; x <= toX; ++x) {
      if (at(image, x, y) != 0) return true;
    }
    return false;
  };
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
    if (y <= 10) {
      EXPECT_EQ(at(0, 4, y), kCursorOutline) << y;
    }
    EXPECT_EQ(at(0, 11, y), kCursorOutline) << y;
    for (int x = 6; x <= 10; ++x)
      EXPECT_EQ(at(0, x, y), kCursorFill) << x << "," << y;
  }
  // The folded fingers to its right from row 6, the thumb to its left from row 10.
  for (int y = 0; y < 6; ++y)
    EXPECT_FALSE(anyIn(0, y, 12, kCursorWidth - 1)) << y;
  EXPECT_TRUE(anyIn(0, 6, 12, kCursorWidth - 1));
  for (int y = 0; y < 10; ++y)
    EXPECT_FALSE(anyIn(0, y, 0, 3)) << y;
  EXPECT_TRUE(anyIn(0, 10, 0, 3));
  // 24 columns wide in rows 13-17, narrower below down to the cuff's edge in row 29.
  for (int y = 13; y <= 17; ++y) {
    EXPECT_EQ(at(0, 0, y), kCursorOutline);
    EXPECT_EQ(at(0, 23, y), kCursorOutline);
    for (int x = 1; x < 23; ++x)
      EXPECT_EQ(at(0, x, y), kCursorFill) << x << "," << y;
  }
  for (int y = 18; y < kCursorHeight; ++y) {
    EXPECT_EQ(at(0, 0, y), 0) << y;
    EXPECT_EQ(at(0, 23, y), 0) << y;
  }
  for (int x = 0; x < kCursorWidth; ++x) {
    EXPECT_EQ(at(0, x, 29), x >= 4 && x < 20 ? kCursorOutline : 0) << x;
  }

  // Image 1: the finger pushed 3 pixels down, rows 0-2 empty; rows 6-29 as image 0 but for
  // one outline pixel each in rows 11 and 12, where the shorter finger meets the fist.
  for (int y = 0; y < 3; ++y)
    EXPECT_FALSE(anyIn(1, y, 0, kCursorWidth - 1)) << y;
  for (int y = 3; y < 6; ++y) {
    for (int x = 0; x < kCursorWidth; ++x)
      EXPECT_EQ(at(1, x, y), at(0, x, y - 3)) << x << "," << y;
  }
  for (int y = 6; y < kCursorHeight; ++y) {
    int differing = 0;
    for (int x = 0; x < kCursorWidth; ++x) {
      if (at(0, x, y) == at(1, x, y)) continue;
      ++differing;
      EXPECT_TRUE(at(0, x, y) == kCursorOutline || at(1, x, y) == kCursorOutline) << x << "," << y;
    }
    EXPECT_EQ(differing, y == 11 || y == 12 ? 1 : 0) << "row " << y;
  }
}

}  // namespace
