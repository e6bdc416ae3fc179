// DirectDraw's part: the display mode, 8-bit surfaces in memory, blits, fills and the
// palette. Drawing onto the primary surface hands the finished screen to the main thread.
#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_host.h"

ScreenExchange Screens;

namespace {

PlatformSurface* CurrentPrimary = nullptr;  // created and released on the main thread

constexpr int kSurfaceAlignment = 16;

bool InsideSurface(const Rect& rect, const PlatformSurface& surface) {
  return rect.left >= 0 && rect.top >= 0 && rect.right <= surface.width &&
         rect.bottom <= surface.height && rect.left < rect.right && rect.top < rect.bottom;
}

// A surface that is locked, lent to text drawing or lost refuses blits and fills.
bool Busy(const PlatformSurface& surface) {
  return surface.locked || surface.textContextOut || surface.lost.load(std::memory_order_relaxed);
}

void Drawn(const PlatformSurface& surface) {
  if (surface.primary) PublishScreen(&surface);
}

PlatformSurface* NewSurface(int width, int height, int pitch, uint8_t* pixels,
                            bool sourceColourKeyZero) {
  auto* surface = new PlatformSurface;
  surface->width = width;
  surface->height = height;
  surface->pitch = pitch;
  if (pixels == nullptr) {
    surface->ownPixels = std::make_unique<uint8_t[]>(static_cast<size_t>(pitch) * height);
    pixels = surface->ownPixels.get();
  }
  surface->pixels = pixels;
  surface->colourKeyZero = sourceColourKeyZero;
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
  for (int row = 0; row < primary->height; ++row) {
    std::memcpy(slot.pixels.get() + static_cast<size_t>(row) * slot.width,
                primary->pixels + static_cast<size_t>(row) * primary->pitch,
                static_cast<size_t>(primary->width));
  }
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
  PlatformSurface* surface =
      NewSurface(display->modeWidth, display->modeHeight, display->modeWidth, nullptr, false);
  surface->primary = true;
  surface->display = display;
  display->primary = surface;
  CurrentPrimary = surface;
  PrepareScreens(surface->width, surface->height);
  PublishScreen(surface);
  return surface;
}

SurfaceHandle CreateClientSurface(DisplayHandle display, int width, int height, int pitch,
                                  uint8_t* pixels, bool sourceColourKeyZero) {
  if (display == nullptr || width <= 0 || height <= 0 || pitch < width || pixels == nullptr) {
    return nullptr;
  }
  return NewSurface(width, height, pitch, pixels, sourceColourKeyZero);
}

SurfaceHandle CreateSurface(DisplayHandle display, int width, int height,
                            bool sourceColourKeyZero) {
  if (display == nullptr || width <= 0 || height <= 0) return nullptr;
  int pitch = (width + kSurfaceAlignment - 1) / kSurfaceAlignment * kSurfaceAlignment;
  return NewSurface(width, height, pitch, nullptr, sourceColourKeyZero);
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
  *pixels = surface->pixels;
  *pitch = surface->pitch;
  return true;
}

bool UnlockSurface(SurfaceHandle surface) {
  if (surface == nullptr || !surface->locked) return false;
  surface->locked = false;
  Drawn(*surface);
  return true;
}

// Nearest neighbour: destination column x of a rectangle w wide takes source column
// left + floor((x - destination left) * source width / w), rows likewise; the destination
// is clipped to the surface without changing that mapping.
bool StretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                 const Rect& sourceRect) {
  if (destination == nullptr || source == nullptr) return false;
  if (Busy(*destination) || Busy(*source) || !InsideSurface(sourceRect, *source)) return false;
  const Rect& to = destinationRect;
  if (to.left >= to.right || to.top >= to.bottom) return false;
  const int64_t toWidth = to.right - to.left;
  const int64_t toHeight = to.bottom - to.top;
  const int64_t fromWidth = sourceRect.right - sourceRect.left;
  const int64_t fromHeight = sourceRect.bottom - sourceRect.top;
  const int firstColumn = std::max(to.left, 0);
  const int lastColumn = std::min(to.right, destination->width);
  const int firstRow = std::max(to.top, 0);
  const int lastRow = std::min(to.bottom, destination->height);
  for (int y = firstRow; y < lastRow; ++y) {
    int64_t sourceRow = sourceRect.top + (y - to.top) * fromHeight / toHeight;
    const uint8_t* from = source->pixels + sourceRow * source->pitch + sourceRect.left;
    uint8_t* into = destination->pixels + static_cast<int64_t>(y) * destination->pitch;
    if (fromWidth == toWidth) {
      if (firstColumn < lastColumn) {
        std::memmove(into + firstColumn, from + (firstColumn - to.left), lastColumn - firstColumn);
      }
      continue;
    }
    int64_t position = (firstColumn - to.left) * fromWidth;
    int64_t column = position / toWidth;
    int64_t remainder = position % toWidth;
    for (int x = firstColumn; x < lastColumn; ++x) {
      into[x] = from[column];
      remainder += fromWidth;
      while (remainder >= toWidth) {
        remainder -= toWidth;
        ++column;
      }
    }
  }
  Drawn(*destination);
  return true;
}

bool FastBlit(SurfaceHandle destination, int x, int y, SurfaceHandle source, const Rect& sourceRect,
              bool sourceColourKey) {
  if (destination == nullptr || source == nullptr) return false;
  if (Busy(*destination) || Busy(*source) || !InsideSurface(sourceRect, *source)) return false;
  if (sourceColourKey && !source->colourKeyZero) return false;  // no key to blit with
  const int width = sourceRect.right - sourceRect.left;
  const int height = sourceRect.bottom - sourceRect.top;
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(width, destination->width - x);
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(height, destination->height - y);
  for (int row = firstRow; row < lastRow; ++row) {
    const uint8_t* from = source->pixels +
                          static_cast<int64_t>(sourceRect.top + row) * source->pitch +
                          sourceRect.left;
    uint8_t* into = destination->pixels + static_cast<int64_t>(y + row) * destination->pitch + x;
    if (!sourceColourKey) {
      if (firstColumn < lastColumn) {
        std::memmove(into + firstColumn, from + firstColumn, lastColumn - firstColumn);
      }
      continue;
    }
    for (int column = firstColumn; column < lastColumn; ++column) {
      if (from[column] != 0) into[column] = from[column];
    }
  }
  Drawn(*destination);
  return true;
}

bool FillSurface(SurfaceHandle surface, uint8_t colourIndex) {
  if (surface == nullptr || Busy(*surface)) return false;
  for (int row = 0; row < surface->height; ++row) {
    std::memset(surface->pixels + static_cast<int64_t>(row) * surface->pitch, colourIndex,
                surface->width);
  }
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
  for (int row = 0; row < surface->height; ++row) {
    std::memset(surface->pixels + static_cast<int64_t>(row) * surface->pitch, 0, surface->width);
  }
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
  if (palette == nullptr || entries == nullptr || first < 0 || count <= 0 || first + count > 256) {
    return false;
  }
  std::copy(entries, entries + count, palette->entries.begin() + first);
  if (palette->attachedTo != nullptr) Drawn(*palette->attachedTo);
  return true;
}

void ReleasePalette(PaletteHandle palette) {
  if (palette == nullptr) return;
  if (palette->attachedTo != nullptr) palette->attachedTo->palette = nullptr;
  delete palette;
}
