// DirectDraw's part in the browser: one 8-bit mode, surfaces through the hosts' shared
// implementation, and the primary surface shown on the page's canvas once per animation
// frame, converted through its palette.
#include <emscripten.h>

#include "platform/web/web_host.h"

WebScreen Screen;

namespace {

constexpr int kLargestMode = 1024;

EM_JS(void, PagePutScreen, (const uint8_t* rgba, int width, int height), {
  Module.kovaPage.putScreen(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});

void Drawn(const PlatformSurface& surface) {
  if (surface.primary) Screen.changed = true;
}

bool Busy(const PlatformSurface& surface) {
  return surface.locked || surface.textContextOut;
}

PlatformSurface* NewSurface(SurfacePixels image) {
  auto* surface = new PlatformSurface;
  surface->image = std::move(image);
  return surface;
}

}  // namespace

void ShowScreen() {
  PlatformSurface* primary = Screen.primary;
  if (primary == nullptr || !Screen.changed) return;
  Screen.changed = false;
  const SurfacePixels& image = primary->image;
  const PaletteEntry* palette =
      primary->palette != nullptr ? primary->palette->entries.data() : nullptr;
  ConvertSurfacePixels(image.pixels, image.width, image.height, image.pitch, palette, 4,
                       Screen.rgba.data());
  PagePutScreen(Screen.rgba.data(), image.width, image.height);
}

DisplayHandle CreateDisplay() {
  return new PlatformDisplay;
}

bool SetExclusiveFullScreen(DisplayHandle display, WindowHandle window) {
  if (display == nullptr || !IsLiveWindow(window) || window->isDialog) return false;
  display->window = window;
  return true;
}

// The canvas shows any 8-bit mode up to the largest the card offered.
bool SetDisplayMode(DisplayHandle display, int width, int height, int bitsPerPixel) {
  if (display == nullptr || display->window == nullptr || display->primary != nullptr) return false;
  if (bitsPerPixel != 8 || width <= 0 || height <= 0) return false;
  if (width > kLargestMode || height > kLargestMode) return false;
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

SurfaceHandle CreatePrimarySurface(DisplayHandle display) {
  if (display == nullptr || !display->modeSet || Screen.primary != nullptr) return nullptr;
  SurfacePixels image;
  if (!AllocateSurfacePixels(&image, display->modeWidth, display->modeHeight, false)) {
    return nullptr;
  }
  PlatformSurface* surface = NewSurface(std::move(image));
  surface->primary = true;
  surface->display = display;
  display->primary = surface;
  Screen.primary = surface;
  Screen.rgba.assign(static_cast<size_t>(surface->image.width) * surface->image.height * 4, 0);
  Screen.changed = true;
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
    if (Screen.primary == surface) Screen.primary = nullptr;
    if (surface->display != nullptr) surface->display->primary = nullptr;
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
  if (destination->primary) ++Screen.presents;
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

// The page never takes the canvas's memory away.
bool IsSurfaceLost(SurfaceHandle) {
  return false;
}
bool RestoreSurface(SurfaceHandle surface) {
  return surface != nullptr;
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
