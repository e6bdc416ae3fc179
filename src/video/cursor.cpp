// The mouse cursor over the shown frame buffer, at the pointer position input keeps.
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
