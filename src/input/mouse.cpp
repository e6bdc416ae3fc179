#include <algorithm>

#include "base/little_endian.h"
#include "board/board.h"
#include "input/input.h"

namespace {

int32_t MotionAt(int offset) {
  return LoadLittleEndian<int32_t>(MouseState.data() + offset);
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
