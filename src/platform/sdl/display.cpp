// DirectDraw's part: the display mode, 8-bit surfaces in memory, blits, fills and the
// palette. Drawing onto the primary surface hands the finished screen to the main thread.
#include <algorithm>

#include "platform/sdl/sdl_host.h"

ScreenExchange Screens;

namespace {

PlatformSurface* CurrentPrimary = nullptr;  // created and released on the main thread

// A surface that is locked, lent to text drawing or lost refuses blits and fills.
bool Busy(const PlatformSurface& surface) {
  return surface.locked || surface.textContextOut || surface.lost.load(std::memory_order_relaxed);
}

void Drawn(const PlatformSurface& surface) {
  if (surface.primary) PublishScreen(&surface);
}

PlatformSurface* NewSurface(SurfacePixels image) {
  auto* surface = new PlatformSurface;
  surface->image = std::move(image);
  return surface;
}

void PrepareScreens(int width, int height) {
  for (ScreenSlot& slot : Screens.slots) {
    slot.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height);
    slot.palette = {};
    slot.width = width;
    slot.height = height;
  }
  Screens.middle.store(1, std::memory_order_relaxed);
  Screens.back = 0;
  Screens.front = 2;
  Screens.ready = true;
}

}  // namespace

void PublishScreen(const PlatformSurface* primary) {
  if (!Screens.ready || primary != CurrentPrimary) return;
  ScreenSlot& slot = Screens.slots[Screens.back];
  CopyOutSurfacePixels(primary->image, slot.pixels.get());
  if (primary->palette != nullptr) {
    slot.palette = primary->palette->entries;
  } else {
    slot.palette = {};
  }
  Screens.back =
      Screens.middle.exchange(Screens.back | kScreenFresh, std::memory_order_acq_rel) & 3;
}

void LosePrimarySurface() {
  if (CurrentPrimary != nullptr) CurrentPrimary->lost.store(true, std::memory_order_relaxed);
}

DisplayHandle CreateDisplay() {
  if (!EnsureVideo()) return nullptr;
  LoadFonts();  // on the main thread, before any drawing thread runs
  return new PlatformDisplay;
}

bool SetExclusiveFullScreen(DisplayHandle display, WindowHandle window) {
  if (display == nullptr || !IsLiveWindow(window) || window->isDialog) return false;
  display->window = window;
  return true;
}

// The picture is scaled to the window, so any 8-bit mode that the desktop could show is
// accepted; a larger one is refused, as the card would refuse it.
bool SetDisplayMode(DisplayHandle display, int width, int height, int bitsPerPixel) {
  if (display == nullptr || display->window == nullptr || display->primary != nullptr) return false;
  if (bitsPerPixel != 8 || width <= 0 || height <= 0) return false;
  SDL_DisplayMode desktop{};
  int index = SDL_GetWindowDisplayIndex(display->window->sdlWindow);
  if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &desktop) != 0) return false;
  if (width > desktop.w || height > desktop.h) return false;
  display->modeSet = true;
  display->modeWidth = width;
  display->modeHeight = height;
  return true;
}

bool RestoreDisplayMode(DisplayHandle display) {
  if (display == nullptr) return false;
  display->modeSet = false;
  return true;
}

void ReleaseDisplay(DisplayHandle display) {
  if (display == nullptr) return;
  if (display->primary != nullptr) display->primary->display = nullptr;
  delete display;
}

// One primary surface at a time: it is the screen the main window shows.
SurfaceHandle CreatePrimarySurface(DisplayHandle display) {
  if (display == nullptr || !display->modeSet || CurrentPrimary != nullptr) return nullptr;
  SurfacePixels image;
  if (!AllocateSurfacePixels(&image, display->modeWidth, display->modeHeight, false)) {
    return nullptr;
  }
  PlatformSurface* surface = NewSurface(std::move(image));
  surface->primary = true;
  surface->display = display;
  display->primary = surface;
  CurrentPrimary = surface;
  PrepareScreens(surface->image.width, surface->image.height);
  PublishScreen(surface);
  return surface;
}

SurfaceHandle CreateClientSurface(DisplayHandle display, int width, int height, int pitch,
                                  uint8_t* pixels, bool sourceColourKeyZero) {
  SurfacePixels image;
  if (display == nullptr ||
      !UseClientPixels(&image, width, height, pitch, pixels, sourceColourKeyZero)) {
    return nullptr;
  }
  return NewSurface(std::move(image));
}

SurfaceHandle CreateSurface(DisplayHandle display, int width, int height,
                            bool sourceColourKeyZero) {
  SurfacePixels image;
  if (display == nullptr || !AllocateSurfacePixels(&image, width, height, sourceColourKeyZero)) {
    return nullptr;
  }
  return NewSurface(std::move(image));
}

void ReleaseSurface(SurfaceHandle surface) {
  if (surface == nullptr) return;
  if (surface->primary) {
    if (CurrentPrimary == surface) CurrentPrimary = nullptr;
    if (surface->display != nullptr) surface->display->primary = nullptr;
    Screens.ready = false;
  }
  if (surface->palette != nullptr) surface->palette->attachedTo = nullptr;
  delete surface;
}

bool LockSurface(SurfaceHandle surface, uint8_t** pixels, int* pitch) {
  if (surface == nullptr || pixels == nullptr || pitch == nullptr || Busy(*surface)) return false;
  surface->locked = true;
  *pixels = surface->image.pixels;
  *pitch = surface->image.pitch;
  return true;
}

bool UnlockSurface(SurfaceHandle surface) {
  if (surface == nullptr || !surface->locked) return false;
  surface->locked = false;
  Drawn(*surface);
  return true;
}

bool StretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                 const Rect& sourceRect) {
  if (destination == nullptr || source == nullptr) return false;
  if (Busy(*destination) || Busy(*source)) return false;
  if (!StretchSurfacePixels(destination->image, destinationRect, source->image, sourceRect)) {
    return false;
  }
  Drawn(*destination);
  return true;
}

bool FastBlit(SurfaceHandle destination, int x, int y, SurfaceHandle source, const Rect& sourceRect,
              bool sourceColourKey) {
  if (destination == nullptr || source == nullptr) return false;
  if (Busy(*destination) || Busy(*source)) return false;
  if (!CopySurfacePixels(destination->image, x, y, source->image, sourceRect, sourceColourKey)) {
    return false;
  }
  Drawn(*destination);
  return true;
}

bool FillSurface(SurfaceHandle surface, uint8_t colourIndex) {
  if (surface == nullptr || Busy(*surface)) return false;
  FillSurfacePixels(surface->image, colourIndex);
  Drawn(*surface);
  return true;
}

bool IsSurfaceLost(SurfaceHandle surface) {
  return surface != nullptr && surface->lost.load(std::memory_order_relaxed);
}

// A lost surface's memory is gone: the restored primary surface starts black.
bool RestoreSurface(SurfaceHandle surface) {
  if (surface == nullptr) return false;
  if (!surface->lost.load(std::memory_order_relaxed)) return true;
  FillSurfacePixels(surface->image, 0);
  surface->lost.store(false, std::memory_order_relaxed);
  Drawn(*surface);
  return true;
}

PaletteHandle CreatePalette(DisplayHandle display, const PaletteEntry entries[256]) {
  if (display == nullptr || entries == nullptr) return nullptr;
  auto* palette = new PlatformPalette;
  std::copy(entries, entries + 256, palette->entries.begin());
  return palette;
}

bool AttachPalette(SurfaceHandle primary, PaletteHandle palette) {
  if (primary == nullptr || !primary->primary) return false;
  if (primary->palette != nullptr) primary->palette->attachedTo = nullptr;
  primary->palette = palette;
  if (palette != nullptr) {
    if (palette->attachedTo != nullptr) palette->attachedTo->palette = nullptr;
    palette->attachedTo = primary;
  }
  Drawn(*primary);
  return true;
}

bool SetPaletteEntries(PaletteHandle palette, int first, int count, const PaletteEntry* entries) {
  if (palette == nullptr || !SetSurfacePaletteEntries(&palette->entries, first, count, entries)) {
    return false;
  }
  if (palette->attachedTo != nullptr) Drawn(*palette->attachedTo);
  return true;
}

void ReleasePalette(PaletteHandle palette) {
  if (palette == nullptr) return;
  if (palette->attachedTo != nullptr) palette->attachedTo->palette = nullptr;
  delete palette;
}
