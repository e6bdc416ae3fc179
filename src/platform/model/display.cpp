// The display: modes, 8-bit surfaces drawn through platform/surfaces, their locks, loss and
// restore, palettes and the text contexts. Whatever changes a primary surface's picture is
// handed to the host (HostScreenChanged) to show.
#include "platform/model/model.h"

namespace {

bool HoldsDisplay(DisplayHandle display) {
  return Model.displays.Holds(display);
}
bool HoldsSurface(SurfaceHandle surface) {
  return Model.surfaces.Holds(surface);
}

// A surface that blits, fills, locks and text may use now: not locked, not lent to text
// drawing, not lost.
bool Ready(SurfaceHandle surface) {
  return HoldsSurface(surface) && !surface->locked && surface->text == nullptr &&
         !surface->lost.load(std::memory_order_relaxed);
}

void Changed(SurfaceHandle surface) {
  if (surface->primary) HostScreenChanged(surface);
}

SurfaceHandle NewSurface(DisplayHandle display, SurfacePixels image) {
  SurfaceHandle surface = Model.surfaces.Add();
  if (surface == nullptr) return nullptr;
  surface->display = display;
  surface->image = std::move(image);
  return surface;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Display object and modes.

DisplayHandle CreateDisplay() {
  if (InjectedFailure(PlatformCall::CreateDisplay) || !HostOpenDisplay()) return nullptr;
  return Model.displays.Add();
}

bool SetExclusiveFullScreen(DisplayHandle display, WindowHandle window) {
  if (InjectedFailure(PlatformCall::SetExclusiveFullScreen) || !HoldsDisplay(display)) {
    return false;
  }
  if (!AcceptableWindow(window)) return false;
  display->state.exclusive = true;
  display->state.window = window;
  return true;
}

// Only for the exclusive full-screen level, and a mode that the host's display can show.
bool SetDisplayMode(DisplayHandle display, int width, int height, int bitsPerPixel) {
  const bool injected = InjectedFailure(PlatformCall::SetDisplayMode);
  if (!HoldsDisplay(display)) return false;
  DisplayState& state = display->state;
  const bool accepted = !injected && state.exclusive && width > 0 && height > 0 &&
                        HostDisplayModeAccepted(display, width, height, bitsPerPixel);
  state.modeAttempts.push_back({width, height, bitsPerPixel, accepted});
  if (!accepted) return false;
  state.modeSet = true;
  state.width = width;
  state.height = height;
  state.bitsPerPixel = bitsPerPixel;
  return true;
}

bool RestoreDisplayMode(DisplayHandle display) {
  if (InjectedFailure(PlatformCall::RestoreDisplayMode) || !HoldsDisplay(display)) return false;
  display->state.modeSet = false;
  display->state.restoreCount++;
  return true;
}

void ReleaseDisplay(DisplayHandle display) {
  if (!HoldsDisplay(display)) return;
  for (PlatformSurface& surface : Model.surfaces.records) {
    if (surface.display == display) surface.display = nullptr;
  }
  Model.releasedDisplay = display->state;
  Model.displays.Remove(display);
}

// ---------------------------------------------------------------------------------------
// Surfaces.

// One primary surface per display, of the display mode's size (the screen's before a mode).
SurfaceHandle CreatePrimarySurface(DisplayHandle display) {
  if (InjectedFailure(PlatformCall::CreatePrimarySurface) || !HoldsDisplay(display)) {
    return nullptr;
  }
  DisplayState& state = display->state;
  if (state.primary != nullptr) return nullptr;
  SurfacePixels image;
  if (!AllocateSurfacePixels(&image, state.modeSet ? state.width : ScreenWidth(),
                             state.modeSet ? state.height : ScreenHeight(), false)) {
    return nullptr;
  }
  SurfaceHandle surface = NewSurface(display, std::move(image));
  if (surface == nullptr) return nullptr;
  surface->primary = true;
  if (!HostPrimaryCreated(surface)) {
    ReleaseSurface(surface);
    return nullptr;
  }
  state.primary = surface;
  return surface;
}

SurfaceHandle CreateClientSurface(DisplayHandle display, int width, int height, int pitch,
                                  uint8_t* pixels, bool sourceColourKeyZero) {
  if (InjectedFailure(PlatformCall::CreateClientSurface) || !HoldsDisplay(display)) {
    return nullptr;
  }
  SurfacePixels image;
  if (!UseClientPixels(&image, width, height, pitch, pixels, sourceColourKeyZero)) return nullptr;
  return NewSurface(display, std::move(image));
}

SurfaceHandle CreateSurface(DisplayHandle display, int width, int height,
                            bool sourceColourKeyZero) {
  if (InjectedFailure(PlatformCall::CreateSurface) || !HoldsDisplay(display)) return nullptr;
  SurfacePixels image;
  if (!AllocateSurfacePixels(&image, width, height, sourceColourKeyZero)) return nullptr;
  return NewSurface(display, std::move(image));
}

void ReleaseSurface(SurfaceHandle surface) {
  if (!HoldsSurface(surface)) return;
  if (surface->text != nullptr) Model.textContexts.Remove(surface->text);
  if (surface->display != nullptr && surface->display->state.primary == surface) {
    surface->display->state.primary = nullptr;
  }
  if (surface->primary) HostPrimaryReleased(surface);
  surface->image = SurfacePixels{};
  Model.surfaces.Remove(surface);
}

bool LockSurface(SurfaceHandle surface, uint8_t** pixels, int* pitch) {
  if (InjectedFailure(PlatformCall::LockSurface) || !Ready(surface)) return false;
  if (pixels == nullptr || pitch == nullptr) return false;
  surface->locked = true;
  *pixels = surface->image.pixels;
  *pitch = surface->image.pitch;
  return true;
}

bool UnlockSurface(SurfaceHandle surface) {
  if (InjectedFailure(PlatformCall::UnlockSurface) || !HoldsSurface(surface)) return false;
  if (!surface->locked) return false;
  surface->locked = false;
  Changed(surface);
  return true;
}

bool StretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                 const Rect& sourceRect) {
  const bool done =
      !InjectedFailure(PlatformCall::StretchBlit) && Ready(destination) && Ready(source) &&
      StretchSurfacePixels(destination->image, destinationRect, source->image, sourceRect);
  if (done) Changed(destination);
  if (HoldsSurface(destination) && destination->primary) HostPresented(++Model.presents);
  return done;
}

bool FastBlit(SurfaceHandle destination, int x, int y, SurfaceHandle source, const Rect& sourceRect,
              bool sourceColourKey) {
  if (InjectedFailure(PlatformCall::FastBlit) || !Ready(destination) || !Ready(source)) {
    return false;
  }
  if (!CopySurfacePixels(destination->image, x, y, source->image, sourceRect, sourceColourKey)) {
    return false;
  }
  Changed(destination);
  return true;
}

bool FillSurface(SurfaceHandle surface, uint8_t colourIndex) {
  if (InjectedFailure(PlatformCall::FillSurface) || !Ready(surface)) return false;
  FillSurfacePixels(surface->image, colourIndex);
  Changed(surface);
  return true;
}

bool IsSurfaceLost(SurfaceHandle surface) {
  return HoldsSurface(surface) && surface->lost.load(std::memory_order_relaxed);
}

// A lost surface's memory is gone: the restored surface starts at index 0.
bool RestoreSurface(SurfaceHandle surface) {
  if (InjectedFailure(PlatformCall::RestoreSurface) || !HoldsSurface(surface)) return false;
  if (!surface->lost.load(std::memory_order_relaxed)) return true;
  FillSurfacePixels(surface->image, 0);
  surface->lost.store(false, std::memory_order_relaxed);
  Changed(surface);
  return true;
}

void LosePrimarySurfaces() {
  for (PlatformSurface& surface : Model.surfaces.records) {
    if (Model.surfaces.Holds(&surface) && surface.primary) {
      surface.lost.store(true, std::memory_order_relaxed);
    }
  }
}

SurfaceHandle LatestPrimarySurface() {
  SurfaceHandle latest = nullptr;
  for (PlatformDisplay& display : Model.displays.records) {
    if (Model.displays.Holds(&display) && display.state.primary != nullptr) {
      latest = display.state.primary;
    }
  }
  return latest;
}

// ---------------------------------------------------------------------------------------
// Palettes.

PaletteHandle CreatePalette(DisplayHandle display, const PaletteEntry entries[256]) {
  if (InjectedFailure(PlatformCall::CreatePalette) || !HoldsDisplay(display)) return nullptr;
  if (entries == nullptr) return nullptr;
  PaletteHandle palette = Model.palettes.Add();
  if (palette != nullptr) std::copy(entries, entries + 256, palette->entries.begin());
  return palette;
}

bool AttachPalette(SurfaceHandle surface, PaletteHandle palette) {
  if (InjectedFailure(PlatformCall::AttachPalette) || !HoldsSurface(surface) ||
      !Model.palettes.Holds(palette)) {
    return false;
  }
  surface->palette = palette;
  Changed(surface);
  return true;
}

bool SetPaletteEntries(PaletteHandle palette, int first, int count, const PaletteEntry* entries) {
  if (InjectedFailure(PlatformCall::SetPaletteEntries) || !Model.palettes.Holds(palette)) {
    return false;
  }
  if (!SetSurfacePaletteEntries(&palette->entries, first, count, entries)) return false;
  Model.paletteUpdates++;
  for (PlatformSurface& surface : Model.surfaces.records) {
    if (Model.surfaces.Holds(&surface) && surface.palette == palette) Changed(&surface);
  }
  return true;
}

void ReleasePalette(PaletteHandle palette) {
  if (!Model.palettes.Holds(palette)) return;
  for (PlatformSurface& surface : Model.surfaces.records) {
    if (surface.palette == palette) surface.palette = nullptr;
  }
  Model.palettes.Remove(palette);
}

const PaletteEntry* SurfacePaletteEntries(SurfaceHandle surface) {
  if (!HoldsSurface(surface) || surface->palette == nullptr) return nullptr;
  return surface->palette->entries.data();
}

// ---------------------------------------------------------------------------------------
// Text contexts: one at a time per surface; the host measures and draws.

TextContext GetSurfaceTextContext(SurfaceHandle surface) {
  if (InjectedFailure(PlatformCall::GetSurfaceTextContext) || !Ready(surface)) return nullptr;
  TextContext context = Model.textContexts.Add();
  if (context == nullptr) return nullptr;
  context->surface = surface;
  surface->text = context;
  return context;
}

void ReleaseSurfaceTextContext(SurfaceHandle surface, TextContext context) {
  if (!HoldsSurface(surface) || !Model.textContexts.Holds(context)) return;
  if (surface->text != context) return;
  surface->text = nullptr;
  Model.textContexts.Remove(context);
  Changed(surface);
}

void SetTextColourIndex(TextContext context, uint8_t paletteIndex) {
  if (Model.textContexts.Holds(context)) context->colourIndex = paletteIndex;
}

bool GetTextExtent(TextContext context, const std::string& text, int* width, int* height) {
  if (InjectedFailure(PlatformCall::GetTextExtent) || !Model.textContexts.Holds(context)) {
    return false;
  }
  if (width == nullptr || height == nullptr) return false;
  return HostTextExtent(context, text, width, height);
}

bool DrawText(TextContext context, int x, int y, const std::string& text) {
  if (InjectedFailure(PlatformCall::DrawText) || !Model.textContexts.Holds(context)) return false;
  return HostDrawText(context, x, y, text);
}
