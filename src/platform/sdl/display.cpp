// The model's display on the desktop: any 8-bit mode that the desktop could show, and a
// finished screen handed from the drawing thread to the main thread whenever the primary
// surface's picture changes.
#include "platform/sdl/sdl_host.h"

// Keeps 8-bit surfaces in plain memory and passes finished pictures on through a set of three
// screen slots. A display must be given a window, then a mode, before it can have a primary
// surface, and creating that surface also sizes the slots. Blits, fills, unlocks and palette
// changes end in a shared step that, for the primary surface, copies pixels and palette into the
// back slot and swaps it with the middle one. Surfaces, palettes and displays point at each other,
// so each release function clears the pointers that lead back to the object it deletes.
ScreenExchange Screens;

namespace {

void PrepareScreens(SurfaceHandle primary) {
  const int width = primary->image.width;
  const int height = primary->image.height;
  for (ScreenSlot& slot : Screens.slots) {
    slot.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height);
    slot.palette = {};
    slot.width = width;
    slot.height = height;
  }
  Screens.middle.store(1, std::memory_order_relaxed);
  Screens.back = 0;
  Screens.front = 2;
  Screens.primary = primary;
  Screens.ready = true;
}

}  // namespace

void LosePrimarySurface() {
  LosePrimarySurfaces();
}

bool HostOpenDisplay() {
  if (!EnsureVideo()) return false;
  LoadFonts();  // on the main thread, before any drawing thread runs
  return true;
}

// The picture is scaled to the window, so any 8-bit mode that the desktop could show is
// accepted; a larger one is refused, as the card would refuse it. The screen keeps its size
// while its primary surface exists.
bool HostDisplayModeAccepted(DisplayHandle display, int width, int height, int bitsPerPixel) {
  if (bitsPerPixel != 8 || display->state.primary != nullptr) return false;
  WindowHandle window = display->state.window;
  const int index = IsLiveWindow(window) ? SDL_GetWindowDisplayIndex(SdlPart(window).window) : 0;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &desktop) != 0) return false;
  return width <= desktop.w && height <= desktop.h;
}

// The window shows one screen: one primary surface at a time.
bool HostPrimaryCreated(SurfaceHandle primary) {
  if (Screens.primary != nullptr) return false;
  PrepareScreens(primary);
  HostScreenChanged(primary);
  return true;
}

void HostPrimaryReleased(SurfaceHandle primary) {
  if (Screens.primary != primary) return;
  Screens.primary = nullptr;
  Screens.ready = false;
}

// Copies the primary surface and its palette into the exchange and hands them over.
void HostScreenChanged(SurfaceHandle primary) {
  if (!Screens.ready || primary != Screens.primary) return;
  ScreenSlot& slot = Screens.slots[Screens.back];
  CopyOutSurfacePixels(primary->image, slot.pixels.get());
  const PaletteEntry* palette = SurfacePaletteEntries(primary);
  if (palette != nullptr) {
    std::copy(palette, palette + 256, slot.palette.begin());
  } else {
    slot.palette = {};
  }
  Screens.back =
      Screens.middle.exchange(Screens.back | kScreenFresh, std::memory_order_acq_rel) & 3;
}

void HostPresented(uint64_t) {}
