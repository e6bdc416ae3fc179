// The mouse cursor over the shown frame buffer, at the pointer position input keeps.
#include <algorithm>

#include "board/board.h"
#include "input/input.h"
#include "video/video.h"

void DrawCursor() {
  Rect source{0, 0, kCursorWidth, kCursorHeight};
  int left = InputLatches.MouseX - kCursorHotSpotX;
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

bool FramePointAt(int x, int y, int* frameX, int* frameY) {
  const int width = GameRect.right - GameRect.left;
  const int height = GameRect.bottom - GameRect.top;
  if (width <= 0 || height <= 0) return false;
  *frameX = std::clamp((x - GameRect.left) * kFrameWidth / width, 0, kFrameWidth - 1);
  *frameY = std::clamp((y - GameRect.top) * kFrameHeight / height, 0, kFrameHeight - 1);
  return true;
}
