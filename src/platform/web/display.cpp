// The model's display in the browser: one 8-bit mode up to 1024 pixels a side, and the
// primary surface shown on the page's canvas once per animation frame, converted through its
// palette.
#include <emscripten.h>

#include "platform/web/web_host.h"

WebScreen Screen;

namespace {

constexpr int kLargestMode = 1024;

EM_JS(void, PagePutScreen, (const uint8_t* rgba, int width, int height), {
  Module.kovaPage.putScreen(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

}  // namespace

void ShowScreen() {
  SurfaceHandle primary = Screen.primary;
  if (primary == nullptr || !Screen.changed) return;
  Screen.changed = false;
  const SurfacePixels& image = primary->image;
  ConvertSurfacePixels(image.pixels, image.width, image.height, image.pitch,
                       SurfacePaletteEntries(primary), 4, Screen.rgba.data());
  PagePutScreen(Screen.rgba.data(), image.width, image.height);
}

bool HostOpenDisplay() {
  return true;
}

// The canvas shows any 8-bit mode up to the largest the card offered, of the size it was
// given while its primary surface exists.
bool HostDisplayModeAccepted(DisplayHandle display, int width, int height, int bitsPerPixel) {
  return bitsPerPixel == 8 && width <= kLargestMode && height <= kLargestMode &&
         display->state.primary == nullptr;
}

// The canvas shows one screen: one primary surface at a time.
bool HostPrimaryCreated(SurfaceHandle primary) {
  if (Screen.primary != nullptr) return false;
  Screen.primary = primary;
  Screen.rgba.assign(static_cast<size_t>(primary->image.width) * primary->image.height * 4, 0);
  Screen.changed = true;
  return true;
}

void HostPrimaryReleased(SurfaceHandle primary) {
  if (Screen.primary == primary) Screen.primary = nullptr;
}

void HostScreenChanged(SurfaceHandle) {
  Screen.changed = true;
}

void HostPresented(uint64_t) {}
