// The display on DirectDraw 7: the exclusive full-screen mode, the primary surface with its
// palette, system-memory surfaces over the caller's pixels, surfaces of DirectDraw's own,
// stretching and colour-keyed blits, colour fills, loss and restore.
#include <cstring>

#include "platform/win32/win32_host.h"

namespace {

IDirectDraw7* DirectDrawOf(DisplayHandle display) {
  return display->directDraw;
}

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
  IDirectDrawSurface7* surface = nullptr;
  if (FAILED(DirectDrawOf(display)->CreateSurface(description, &surface, nullptr))) return nullptr;
  auto* handle = new PlatformSurface;
  handle->surface = surface;
  return handle;
}

}  // namespace

DisplayHandle CreateDisplay() {
  IDirectDraw7* directDraw = nullptr;
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&directDraw), IID_IDirectDraw7,
                                nullptr))) {
    return nullptr;
  }
  auto* display = new PlatformDisplay;
  display->directDraw = directDraw;
  return display;
}

bool SetExclusiveFullScreen(DisplayHandle display, WindowHandle window) {
  return SUCCEEDED(
      DirectDrawOf(display)->SetCooperativeLevel(Hwnd(window), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN));
}

bool SetDisplayMode(DisplayHandle display, int width, int height, int bitsPerPixel) {
  return SUCCEEDED(DirectDrawOf(display)->SetDisplayMode(static_cast<DWORD>(width),
                                                         static_cast<DWORD>(height),
                                                         static_cast<DWORD>(bitsPerPixel), 0, 0));
}

bool RestoreDisplayMode(DisplayHandle display) {
  return SUCCEEDED(DirectDrawOf(display)->RestoreDisplayMode());
}

void ReleaseDisplay(DisplayHandle display) {
  display->directDraw->Release();
  delete display;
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
  surface->surface->Release();
  delete surface;
}

bool LockSurface(SurfaceHandle surface, uint8_t** pixels, int* pitch) {
  DDSURFACEDESC2 description{};
  description.dwSize = sizeof(description);
  if (FAILED(surface->surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr))) return false;
  *pixels = static_cast<uint8_t*>(description.lpSurface);
  *pitch = static_cast<int>(description.lPitch);
  return true;
}

bool UnlockSurface(SurfaceHandle surface) {
  return SUCCEEDED(surface->surface->Unlock(nullptr));
}

bool StretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                 const Rect& sourceRect) {
  RECT to = WinRect(destinationRect);
  RECT from = WinRect(sourceRect);
  return SUCCEEDED(destination->surface->Blt(&to, source->surface, &from, DDBLT_WAIT, nullptr));
}

bool FastBlit(SurfaceHandle destination, int x, int y, SurfaceHandle source, const Rect& sourceRect,
              bool sourceColourKey) {
  RECT from = WinRect(sourceRect);
  const DWORD flags = DDBLTFAST_WAIT | (sourceColourKey ? DDBLTFAST_SRCCOLORKEY : 0);
  return SUCCEEDED(destination->surface->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y),
                                                 source->surface, &from, flags));
}

bool FillSurface(SurfaceHandle surface, uint8_t colourIndex) {
  DDBLTFX effects{};
  effects.dwSize = sizeof(effects);
  effects.dwFillColor = colourIndex;
  return SUCCEEDED(
      surface->surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects));
}

bool IsSurfaceLost(SurfaceHandle surface) {
  return FAILED(surface->surface->IsLost());
}

bool RestoreSurface(SurfaceHandle surface) {
  return SUCCEEDED(surface->surface->Restore());
}

PaletteHandle CreatePalette(DisplayHandle display, const PaletteEntry entries[256]) {
  static_assert(sizeof(PaletteEntry) == sizeof(PALETTEENTRY));
  PALETTEENTRY initial[256];
  std::memcpy(initial, entries, sizeof(initial));
  IDirectDrawPalette* palette = nullptr;
  if (FAILED(DirectDrawOf(display)->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, initial,
                                                  &palette, nullptr))) {
    return nullptr;
  }
  auto* handle = new PlatformPalette;
  handle->palette = palette;
  return handle;
}

bool AttachPalette(SurfaceHandle primary, PaletteHandle palette) {
  return SUCCEEDED(primary->surface->SetPalette(palette->palette));
}

// PaletteEntry is PALETTEENTRY's layout: red, green, blue, flags.
bool SetPaletteEntries(PaletteHandle palette, int first, int count, const PaletteEntry* entries) {
  return SUCCEEDED(palette->palette->SetEntries(
      0, static_cast<DWORD>(first), static_cast<DWORD>(count),
      const_cast<PALETTEENTRY*>(reinterpret_cast<const PALETTEENTRY*>(entries))));
}

void ReleasePalette(PaletteHandle palette) {
  palette->palette->Release();
  delete palette;
}
