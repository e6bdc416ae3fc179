/*
 * Turns relative mouse motion into a clamped position in InputLatches and draws the cursor there.
 * UpdateMousePosition must run once per fresh MouseState, since a second call would add the same
 * motion again; DrawCursor only reads the latches.
 */
#include <algorithm>
#include <cstring>

#include "board/board.h"
#include "input/input.h"
#include "video/video.h"

namespace {

int32_t MotionAt(int offset) {
  int32_t motion;
  std::memcpy(&motion, MouseState.data() + offset, sizeof motion);  // little-endian host
  return motion;
}

// The position plus a motion count, clamped to 0 ... limit; wide enough never to overflow.
int32_t MovedWithin(int32_t position, int32_t motion, int32_t limit) {
  const int64_t moved = int64_t{position} + motion;
  return static_cast<int32_t>(std::clamp<int64_t>(moved, 0, limit));
}

}  // namespace

void UpdateMousePosition() {
  InputLatches.MouseX = MovedWithin(InputLatches.MouseX, MotionAt(0), kFrameWidth - 1);
  InputLatches.MouseY = MovedWithin(InputLatches.MouseY, MotionAt(4), kFrameHeight - 1);
  InputLatches.MouseButton = MouseState[12];
}

void DrawCursor() {
  Rect source{0, 0, kCursorWidth, kCursorHeight};
  int left = InputLatches.MouseX - kCursorHotSpotX;
  // Hidden columns are cut from the source instead of blitting at a negative x: MouseX 3 gives
  // left -4, so source columns 4 to 23 land at column 0.
  if (left < 0) {
    source.left = -left;
    left = 0;
  } else if (left + kCursorWidth > kFrameWidth) {
    source.right = kFrameWidth - left;
  }
  const int top = InputLatches.MouseY;
  if (top + kCursorHeight > kFrameHeight) source.bottom = kFrameHeight - top;

  SurfaceHandle cursor = CursorSurface[(InputLatches.MouseButton & 0x80) != 0 ? 1 : 0];
  if (cursor == nullptr) return;  // the display set-up could not create it
  FastBlit(BufferSurface[ShownBuffer], left, top, cursor, source, true);
}
