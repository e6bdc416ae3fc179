// The display on DirectDraw 7: the exclusive full-screen mode, the primary surface with its
// palette, system-memory surfaces over the caller's pixels, surfaces of DirectDraw's own,
// stretching and colour-keyed blits, colour fills, loss and restore.
#include <cstring>

#include "platform/win32/win32_host.h"

HandleTable<PlatformDisplay, 4> Displays;
HandleTable<PlatformSurface, 64> Surfaces;
HandleTable<PlatformPalette, 16> Palettes;

namespace {

RECT WinRect(const Rect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// One palette index a pixel, as the client-memory surfaces hold their bytes.
DDPIXELFORMAT IndexedPixelFormat() {
  DDPIXELFORMAT format{};
  format.dwSize = sizeof(format);
  format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
  format.dwRGBBitCount = 8;
  format.dwRBitMask = 0xFF;
  format.dwGBitMask = 0xFF;
  format.dwBBitMask = 0xFF;
  return format;
}

void SetColourKeyZero(DDSURFACEDESC2* description) {
  description->dwFlags |= DDSD_CKSRCBLT;
  description->ddckCKSrcBlt.dwColorSpaceLowValue = 0;
  description->ddckCKSrcBlt.dwColorSpaceHighValue = 0;
}

SurfaceHandle NewSurface(DisplayHandle display, DDSURFACEDESC2* description) {
  if (!Displays.Holds(display)) return nullptr;
  IDirectDrawSurface7* surface = nullptr;
  if (FAILED(display->directDraw->CreateSurface(description, &surface, nullptr))) return nullptr;
  return HoldObject(Surfaces, surface, &PlatformSurface::surface);
}

}  // namespace

bool SurfaceReady(SurfaceHandle surface) {
  return Surfaces.Holds(surface) && !surface->locked && surface->text.dc == nullptr;
}

DisplayHandle CreateDisplay() {
  IDirectDraw7* directDraw = nullptr;
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7,
                                nullptr))) {
    return nullptr;
  }
  return HoldObject(Displays, directDraw, &PlatformDisplay::directDraw);
}

bool SetExclusiveFullScreen(DisplayHandle display, WindowHandle window) {
  return Displays.Holds(display) && SUCCEEDED(display->directDraw->SetCooperativeLevel(
                                        Hwnd(window), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
}

bool SetDisplayMode(DisplayHandle display, int width, int height, int bitsPerPixel) {
  return Displays.Holds(display) && SUCCEEDED(display->directDraw->SetDisplayMode(
                                        static_cast<DWORD>(width), static_cast<DWORD>(height),
                                        static_cast<DWORD>(bitsPerPixel), 0, 0));
}

bool RestoreDisplayMode(DisplayHandle display) {
  return Displays.Holds(display) && SUCCEEDED(display->directDraw->RestoreDisplayMode());
}

void ReleaseDisplay(DisplayHandle display) {
  if (!Displays.Holds(display)) return;
  display->directDraw->Release();
  Displays.Remove(display);
}

SurfaceHandle CreatePrimarySurface(DisplayHandle display) {
  DDSURFACEDESC2 description{};
  description.dwSize = sizeof(description);
  description.dwFlags = DDSD_CAPS;
  description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  return NewSurface(display, &description);
}

SurfaceHandle CreateClientSurface(DisplayHandle display, int width, int height, int pitch,
                                  uint8_t* pixels, bool sourceColourKeyZero) {
  if (pixels == nullptr) return nullptr;
  DDSURFACEDESC2 description{};
  description.dwSize = sizeof(description);
  description.dwFlags =
      DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_LPSURFACE | DDSD_PIXELFORMAT;
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  description.dwWidth = static_cast<DWORD>(width);
  description.dwHeight = static_cast<DWORD>(height);
  description.lPitch = pitch;
  description.lpSurface = pixels;
  description.ddpfPixelFormat = IndexedPixelFormat();
  if (sourceColourKeyZero) SetColourKeyZero(&description);
  return NewSurface(display, &description);
}

SurfaceHandle CreateSurface(DisplayHandle display, int width, int height,
                            bool sourceColourKeyZero) {
  DDSURFACEDESC2 description{};
  description.dwSize = sizeof(description);
  description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  description.dwWidth = static_cast<DWORD>(width);
  description.dwHeight = static_cast<DWORD>(height);
  if (sourceColourKeyZero) SetColourKeyZero(&description);
  return NewSurface(display, &description);
}

void ReleaseSurface(SurfaceHandle surface) {
  if (!Surfaces.Holds(surface)) return;
  ReleaseSurfaceTextContext(surface, &surface->text);
  surface->surface->Release();
  Surfaces.Remove(surface);
}

bool LockSurface(SurfaceHandle surface, uint8_t** pixels, int* pitch) {
  if (!SurfaceReady(surface) || pixels == nullptr || pitch == nullptr) return false;
  DDSURFACEDESC2 description{};
  description.dwSize = sizeof(description);
  if (FAILED(surface->surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr))) return false;
  surface->locked = true;
  *pixels = static_cast<uint8_t*>(description.lpSurface);
  *pitch = static_cast<int>(description.lPitch);
  return true;
}

bool UnlockSurface(SurfaceHandle surface) {
  if (!Surfaces.Holds(surface) || !surface->locked) return false;
  if (FAILED(surface->surface->Unlock(nullptr))) return false;
  surface->locked = false;
  return true;
}

bool StretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                 const Rect& sourceRect) {
  if (!SurfaceReady(destination) || !SurfaceReady(source)) return false;
  RECT to = WinRect(destinationRect);
  RECT from = WinRect(sourceRect);
  return SUCCEEDED(destination->surface->Blt(&to, source->surface, &from, DDBLT_WAIT, nullptr));
}

bool FastBlit(SurfaceHandle destination, int x, int y, SurfaceHandle source, const Rect& sourceRect,
              bool sourceColourKey) {
  if (!SurfaceReady(destination) || !SurfaceReady(source)) return false;
  RECT from = WinRect(sourceRect);
  const DWORD flags = DDBLTFAST_WAIT | (sourceColourKey ? DDBLTFAST_SRCCOLORKEY : 0);
  return SUCCEEDED(destination->surface->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y),
                                                 source->surface, &from, flags));
}

bool FillSurface(SurfaceHandle surface, uint8_t colourIndex) {
  if (!SurfaceReady(surface)) return false;
  DDBLTFX effects{};
  effects.dwSize = sizeof(effects);
  effects.dwFillColor = colourIndex;
  return SUCCEEDED(
      surface->surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects));
}

bool IsSurfaceLost(SurfaceHandle surface) {
  return Surfaces.Holds(surface) && FAILED(surface->surface->IsLost());
}

bool RestoreSurface(SurfaceHandle surface) {
  return Surfaces.Holds(surface) && SUCCEEDED(surface->surface->Restore());
}

PaletteHandle CreatePalette(DisplayHandle display, const PaletteEntry entries[256]) {
  static_assert(sizeof(PaletteEntry) == sizeof(PALETTEENTRY));
  if (!Displays.Holds(display) || entries == nullptr) return nullptr;
  PALETTEENTRY initial[256];
  std::memcpy(initial, entries, sizeof(initial));
  IDirectDrawPalette* palette = nullptr;
  if (FAILED(display->directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, initial, &palette,
                                                nullptr))) {
    return nullptr;
  }
  return HoldObject(Palettes, palette, &PlatformPalette::palette);
}

bool AttachPalette(SurfaceHandle primary, PaletteHandle palette) {
  return Surfaces.Holds(primary) && Palettes.Holds(palette) &&
         SUCCEEDED(primary->surface->SetPalette(palette->palette));
}

// PaletteEntry is PALETTEENTRY's layout: red, green, blue, flags. Entries beyond the 256 are
// refused here: not every DirectDraw refuses them, and one that takes them writes past its
// table.
bool SetPaletteEntries(PaletteHandle palette, int first, int count, const PaletteEntry* entries) {
  if (!Palettes.Holds(palette) || entries == nullptr) return false;
  if (first < 0 || count <= 0 || first + count > 256) return false;
  return SUCCEEDED(palette->palette->SetEntries(
      0, static_cast<DWORD>(first), static_cast<DWORD>(count),
      const_cast<PALETTEENTRY*>(reinterpret_cast<const PALETTEENTRY*>(entries))));
}

void ReleasePalette(PaletteHandle palette) {
  if (!Palettes.Holds(palette)) return;
  palette->palette->Release();
  Palettes.Remove(palette);
}
