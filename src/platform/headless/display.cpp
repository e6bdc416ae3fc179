// Display of the headless host: modes, 8-bit surfaces in memory, blits, fills, the palette,
// loss and restore of the primary surface, and read-back.
#include <cstring>
#include <map>
#include <tuple>

#include "platform/headless/headless_internal.h"

HandleRegistry<PlatformDisplay> Displays;
HandleRegistry<PlatformSurface> Surfaces;
HandleRegistry<PlatformPalette> Palettes;

namespace {

std::map<std::tuple<int, int, int>, bool> ModeAcceptance;  // overrides of the default
HeadlessDisplayInfo LastDisplayInfo;                       // of the display released last
int PaletteUpdates = 0;
int PresentCount = 0;
HeadlessHook PresentHook;

bool ModeAccepted(int width, int height, int bitsPerPixel) {
  auto found = ModeAcceptance.find({width, height, bitsPerPixel});
  if (found != ModeAcceptance.end()) return found->second;
  bool knownDepth =
      bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
  return width > 0 && height > 0 && knownDepth;
}

bool UsableDisplay(DisplayHandle display) {
  return Usable(Displays, display);
}
bool UsableSurface(SurfaceHandle surface) {
  return Usable(Surfaces, surface);
}

// A surface that blits, fills and locks may use now.
bool Ready(SurfaceHandle surface) {
  return UsableSurface(surface) && !surface->locked && surface->text == nullptr && !surface->lost;
}

SurfaceHandle NewSurface(DisplayHandle display, bool primary) {
  SurfaceHandle surface = Surfaces.Add();
  surface->display = display;
  surface->primary = primary;
  return surface;
}

SurfaceHandle LatestPrimary() {
  for (auto it = Surfaces.live.rbegin(); it != Surfaces.live.rend(); ++it) {
    if ((*it)->primary) return it->get();
  }
  return nullptr;
}

bool DoStretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                   const Rect& sourceRect) {
  if (InjectedFailure(HeadlessCall::StretchBlit) || !Ready(destination) || !Ready(source)) {
    return false;
  }
  return StretchSurfacePixels(destination->image, destinationRect, source->image, sourceRect);
}

}  // namespace

void ResetDisplay() {
  Surfaces.live.clear();
  Palettes.live.clear();
  Displays.live.clear();
  ModeAcceptance.clear();
  LastDisplayInfo = {};
  PaletteUpdates = 0;
  PresentCount = 0;
  PresentHook = nullptr;
}

// ---------------------------------------------------------------------------------------
// Display object and modes.

DisplayHandle CreateDisplay() {
  if (InjectedFailure(HeadlessCall::CreateDisplay)) return nullptr;
  DisplayHandle display = Displays.Add();
  display->info.exists = true;
  return display;
}

bool SetExclusiveFullScreen(DisplayHandle display, WindowHandle window) {
  if (InjectedFailure(HeadlessCall::SetExclusiveFullScreen) || !UsableDisplay(display)) {
    return false;
  }
  if (!AcceptableWindow(window)) return false;
  display->info.exclusive = true;
  display->info.cooperativeWindow = window;
  return true;
}

bool SetDisplayMode(DisplayHandle display, int width, int height, int bitsPerPixel) {
  bool injected = InjectedFailure(HeadlessCall::SetDisplayMode);
  if (!UsableDisplay(display)) return false;
  bool accepted = !injected && display->info.exclusive && ModeAccepted(width, height, bitsPerPixel);
  display->info.modeAttempts.push_back({width, height, bitsPerPixel, accepted});
  if (!accepted) return false;
  display->info.modeSet = true;
  display->info.width = width;
  display->info.height = height;
  display->info.bitsPerPixel = bitsPerPixel;
  return true;
}

bool RestoreDisplayMode(DisplayHandle display) {
  if (InjectedFailure(HeadlessCall::RestoreDisplayMode) || !UsableDisplay(display)) {
    return false;
  }
  display->info.modeSet = false;
  display->info.restoreCount++;
  return true;
}

void ReleaseDisplay(DisplayHandle display) {
  if (!UsableDisplay(display)) return;
  for (auto& surface : Surfaces.live) {
    if (surface->display == display) surface->display = nullptr;
  }
  LastDisplayInfo = display->info;
  LastDisplayInfo.exists = false;
  Displays.Remove(display);
}

void HeadlessSetDisplayModeAccepted(int width, int height, int bitsPerPixel, bool accepted) {
  ModeAcceptance[{width, height, bitsPerPixel}] = accepted;
}

HeadlessDisplayInfo HeadlessDisplay() {
  if (Displays.live.empty()) return LastDisplayInfo;
  return Displays.live.back()->info;
}

// ---------------------------------------------------------------------------------------
// Surfaces.

SurfaceHandle CreatePrimarySurface(DisplayHandle display) {
  if (InjectedFailure(HeadlessCall::CreatePrimarySurface) || !UsableDisplay(display)) {
    return nullptr;
  }
  if (display->primary != nullptr) return nullptr;  // one primary surface per display
  int width = display->info.modeSet ? display->info.width : ScreenWidth();
  int height = display->info.modeSet ? display->info.height : ScreenHeight();
  if (width <= 0 || height <= 0) return nullptr;
  SurfaceHandle surface = NewSurface(display, true);
  AllocateSurfacePixels(&surface->image, width, height, false);
  display->primary = surface;
  return surface;
}

SurfaceHandle CreateClientSurface(DisplayHandle display, int width, int height, int pitch,
                                  uint8_t* pixels, bool sourceColourKeyZero) {
  if (InjectedFailure(HeadlessCall::CreateClientSurface) || !UsableDisplay(display)) {
    return nullptr;
  }
  SurfacePixels image;
  if (!UseClientPixels(&image, width, height, pitch, pixels, sourceColourKeyZero)) return nullptr;
  SurfaceHandle surface = NewSurface(display, false);
  surface->image = std::move(image);
  return surface;
}

SurfaceHandle CreateSurface(DisplayHandle display, int width, int height,
                            bool sourceColourKeyZero) {
  if (InjectedFailure(HeadlessCall::CreateSurface) || !UsableDisplay(display)) return nullptr;
  SurfacePixels image;
  if (!AllocateSurfacePixels(&image, width, height, sourceColourKeyZero)) return nullptr;
  SurfaceHandle surface = NewSurface(display, false);
  surface->image = std::move(image);
  return surface;
}

void ReleaseSurface(SurfaceHandle surface) {
  if (!UsableSurface(surface)) return;
  if (surface->text != nullptr) TextContexts.Remove(surface->text);
  if (surface->display != nullptr && surface->display->primary == surface) {
    surface->display->primary = nullptr;
  }
  Surfaces.Remove(surface);
}

bool LockSurface(SurfaceHandle surface, uint8_t** pixels, int* pitch) {
  if (InjectedFailure(HeadlessCall::LockSurface) || !Ready(surface)) return false;
  if (pixels == nullptr || pitch == nullptr) return false;
  surface->locked = true;
  *pixels = surface->image.pixels;
  *pitch = surface->image.pitch;
  return true;
}

bool UnlockSurface(SurfaceHandle surface) {
  if (InjectedFailure(HeadlessCall::UnlockSurface) || !UsableSurface(surface)) return false;
  if (!surface->locked) return false;
  surface->locked = false;
  return true;
}

bool StretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                 const Rect& sourceRect) {
  bool done = DoStretchBlit(destination, destinationRect, source, sourceRect);
  if (UsableSurface(destination) && destination->primary) {
    PresentCount++;
    if (PresentHook) PresentHook(static_cast<uint64_t>(PresentCount));
  }
  return done;
}

bool FastBlit(SurfaceHandle destination, int x, int y, SurfaceHandle source, const Rect& sourceRect,
              bool sourceColourKey) {
  if (InjectedFailure(HeadlessCall::FastBlit) || !Ready(destination) || !Ready(source)) {
    return false;
  }
  return CopySurfacePixels(destination->image, x, y, source->image, sourceRect, sourceColourKey);
}

bool FillSurface(SurfaceHandle surface, uint8_t colourIndex) {
  if (InjectedFailure(HeadlessCall::FillSurface) || !Ready(surface)) return false;
  FillSurfacePixels(surface->image, colourIndex);
  return true;
}

bool IsSurfaceLost(SurfaceHandle surface) {
  return UsableSurface(surface) && surface->lost;
}

bool RestoreSurface(SurfaceHandle surface) {
  if (InjectedFailure(HeadlessCall::RestoreSurface) || !UsableSurface(surface)) return false;
  if (surface->lost) {
    FillSurfacePixels(surface->image, 0);  // the content did not survive
    surface->lost = false;
  }
  return true;
}

void HeadlessLosePrimarySurface() {
  for (auto& surface : Surfaces.live) {
    if (surface->primary) surface->lost = true;
  }
}

// ---------------------------------------------------------------------------------------
// Palette.

PaletteHandle CreatePalette(DisplayHandle display, const PaletteEntry entries[256]) {
  if (InjectedFailure(HeadlessCall::CreatePalette) || !UsableDisplay(display)) return nullptr;
  if (entries == nullptr) return nullptr;
  PaletteHandle palette = Palettes.Add();
  std::copy(entries, entries + 256, palette->entries.begin());
  return palette;
}

bool AttachPalette(SurfaceHandle primary, PaletteHandle palette) {
  if (InjectedFailure(HeadlessCall::AttachPalette) || !UsableSurface(primary) ||
      !Usable(Palettes, palette)) {
    return false;
  }
  primary->palette = palette;
  return true;
}

bool SetPaletteEntries(PaletteHandle palette, int first, int count, const PaletteEntry* entries) {
  if (InjectedFailure(HeadlessCall::SetPaletteEntries) || !Usable(Palettes, palette)) {
    return false;
  }
  if (!SetSurfacePaletteEntries(&palette->entries, first, count, entries)) return false;
  PaletteUpdates++;
  return true;
}

void ReleasePalette(PaletteHandle palette) {
  if (!Usable(Palettes, palette)) return;
  for (auto& surface : Surfaces.live) {
    if (surface->palette == palette) surface->palette = nullptr;
  }
  Palettes.Remove(palette);
}

// ---------------------------------------------------------------------------------------
// Read-back.

HeadlessImage HeadlessSurfaceIndices(SurfaceHandle surface) {
  HeadlessImage image;
  if (!UsableSurface(surface)) return image;
  image.width = surface->image.width;
  image.height = surface->image.height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  CopyOutSurfacePixels(surface->image, image.pixels.data());
  return image;
}

HeadlessImage HeadlessPrimaryIndices() {
  SurfaceHandle primary = LatestPrimary();
  return primary != nullptr ? HeadlessSurfaceIndices(primary) : HeadlessImage{};
}

std::array<PaletteEntry, 256> HeadlessPaletteEntries(PaletteHandle palette) {
  if (!Usable(Palettes, palette)) return {};
  return palette->entries;
}

std::array<PaletteEntry, 256> HeadlessPrimaryPalette() {
  SurfaceHandle primary = LatestPrimary();
  if (primary == nullptr || primary->palette == nullptr) return {};
  return primary->palette->entries;
}

HeadlessImage HeadlessPrimaryRgb() {
  HeadlessImage indices = HeadlessPrimaryIndices();
  std::array<PaletteEntry, 256> palette = HeadlessPrimaryPalette();
  HeadlessImage image;
  image.width = indices.width;
  image.height = indices.height;
  image.bytesPerPixel = 3;
  image.pixels.resize(indices.pixels.size() * 3);
  ConvertSurfacePixels(indices.pixels.data(), indices.width, indices.height, indices.width,
                       palette.data(), 3, image.pixels.data());
  return image;
}

int HeadlessPaletteUpdates() {
  return PaletteUpdates;
}
int HeadlessPresentCount() {
  return PresentCount;
}
void GetDisplayRunState(HeadlessRunState* state) {
  state->presents = static_cast<uint64_t>(PresentCount);
}
void SetDisplayRunState(const HeadlessRunState& state) {
  PresentCount = static_cast<int>(state.presents);
}
void HeadlessSetPresentHook(HeadlessHook hook) {
  PresentHook = std::move(hook);
}
