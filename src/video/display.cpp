#include <algorithm>
#include <cstring>

#include "app/app_state.h"
#include "app/warning.h"
#include "board/board.h"
#include "input/input.h"
#include "romset/romset.h"
#include "video/video.h"

DisplayHandle DisplayObject = nullptr;
SurfaceHandle PrimarySurface = nullptr;
PaletteHandle DisplayPalette = nullptr;
std::array<SurfaceHandle, 2> BufferSurface = {nullptr, nullptr};
std::array<SurfaceHandle, 2> CursorSurface = {nullptr, nullptr};
SurfaceHandle FrameSurface = nullptr;
Rect GameRect;
std::array<PaletteEntry, 256> HostPalette{};

namespace {

constexpr int kBitsPerPixel = 8;

bool SetFirstDisplayMode() {
  for (const DisplayMode& mode : DisplayModes) {
    if (SetDisplayMode(DisplayObject, mode.width, mode.height, kBitsPerPixel)) return true;
  }
  return false;
}

// A cursor surface that cannot be created or filled stays null: mouse play then goes on
// without a cursor, and nothing locks or draws a surface that does not exist.
SurfaceHandle CreateCursorSurface(const CursorImage& image) {
  SurfaceHandle surface = CreateSurface(DisplayObject, kCursorWidth, kCursorHeight, true);
  if (surface == nullptr) return nullptr;
  uint8_t* pixels = nullptr;
  int pitch = 0;
  if (!LockSurface(surface, &pixels, &pitch)) {
    // The handle is known only here, so returning null without this release would leak the
    // surface.
    ReleaseSurface(surface);
    return nullptr;
  }
  for (int row = 0; row < kCursorHeight; ++row) {
    // The surface's pitch can be larger than kCursorWidth, so the rows are copied one at a time:
    // row 2 goes to pixels + 2 * pitch but comes from image offset 2 * kCursorWidth.
    std::memcpy(pixels + row * pitch, image.data() + row * kCursorWidth, kCursorWidth);
  }
  UnlockSurface(surface);
  return surface;
}

// Skips a null handle and nulls a released one, so a repeated teardown releases nothing twice.
template <typename Handle>
void Release(Handle* handle, void (*release)(Handle)) {
  if (*handle == nullptr) return;
  release(*handle);
  *handle = nullptr;
}

}  // namespace

bool SetUpDisplay() {
  DisplayObject = CreateDisplay();
  if (DisplayObject == nullptr) {
    ShowWarning("Can Not Create Direct Draw Object");
    return false;
  }
  if (!SetExclusiveFullScreen(DisplayObject, MainWindow)) {
    ShowWarning("Can Not Set Cooperative Level");
    return false;
  }
  if (!SetFirstDisplayMode()) {
    ShowWarning("Can Not Setup Display Mode");
    return false;
  }
  GameRect = kGameRect;
  PrimarySurface = CreatePrimarySurface(DisplayObject);
  if (PrimarySurface == nullptr) {
    ShowWarning("Can Not Create Primary Surface");
    return false;
  }
  DisplayPalette = CreatePalette(DisplayObject, HostPalette.data());
  if (DisplayPalette == nullptr) {
    ShowWarning("Can Not Create Palette");
    return false;
  }
  if (!AttachPalette(PrimarySurface, DisplayPalette)) {
    ShowWarning("Can Not Set Palette");
    return false;
  }
  FillSurface(PrimarySurface, 0);

  // Both pictures are zeroed before surfaces are laid over their memory, so neither starts with
  // old pixels.
  FrameBuffers.fill(0);
  for (int i = 0; i < 2; ++i) {
    BufferSurface[i] = CreateClientSurface(DisplayObject, kFrameWidth, kFrameHeight, kFrameWidth,
                                           FrameBuffer(i), false);
    if (BufferSurface[i] == nullptr) {
      ShowWarning("Can Not Create Buffer Surface");
      return false;
    }
  }
  for (int i = 0; i < 2; ++i)
    CursorSurface[i] = CreateCursorSurface(CursorImages[i]);

  FrameSurface = CreateClientSurface(DisplayObject, FramePictureWidth(), FramePictureHeight(),
                                     FramePictureWidth(), FramePicturePixels(), true);
  if (FrameSurface == nullptr) {
    ShowWarning("Can Not Create TFrame Surface");
    return false;
  }
  return true;
}

void TearDownDisplay() {
  // The order matters at the end: DisplayObject goes last because the palette and the surfaces
  // were created from it.
  Release(&DisplayPalette, ReleasePalette);
  Release(&BufferSurface[0], ReleaseSurface);
  Release(&BufferSurface[1], ReleaseSurface);
  Release(&CursorSurface[0], ReleaseSurface);
  Release(&CursorSurface[1], ReleaseSurface);
  Release(&FrameSurface, ReleaseSurface);
  Release(&PrimarySurface, ReleaseSurface);
  Release(&DisplayObject, ReleaseDisplay);
}
