// Display of the headless host: the model's surfaces with every display mode accepted unless
// refused, the present hook, the bitmap font with a record of every text, and read-back.
#include <map>
#include <tuple>

#include "platform/headless/headless_internal.h"

static_assert(kHeadlessTextHeight == kSystemFontCells.height &&
                  kHeadlessNarrowAdvance == kSystemFontCells.narrowAdvance &&
                  kHeadlessWideAdvance == kSystemFontCells.wideAdvance,
              "headless.h promises the bitmap font's metrics");

namespace {

std::map<std::tuple<int, int, int>, bool> ModeAcceptance;  // overrides of the default
HeadlessHook PresentHook;
std::vector<HeadlessTextRecord> TextRecords;

HeadlessDisplayInfo InfoOf(const DisplayState& state, bool exists) {
  HeadlessDisplayInfo info;
  info.exists = exists;
  info.exclusive = state.exclusive;
  info.cooperativeWindow = state.window;
  info.modeSet = state.modeSet;
  info.width = state.width;
  info.height = state.height;
  info.bitsPerPixel = state.bitsPerPixel;
  info.restoreCount = state.restoreCount;
  for (const DisplayModeAttempt& attempt : state.modeAttempts) {
    info.modeAttempts.push_back(
        {attempt.width, attempt.height, attempt.bitsPerPixel, attempt.accepted});
  }
  return info;
}

}  // namespace

void ResetDisplay() {
  ModeAcceptance.clear();
  PresentHook = nullptr;
  TextRecords.clear();
}

bool HostOpenDisplay() {
  return true;
}

bool HostDisplayModeAccepted(DisplayHandle, int width, int height, int bitsPerPixel) {
  auto found = ModeAcceptance.find({width, height, bitsPerPixel});
  if (found != ModeAcceptance.end()) return found->second;
  return bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

bool HostPrimaryCreated(SurfaceHandle) {
  return true;
}
void HostPrimaryReleased(SurfaceHandle) {}
void HostScreenChanged(SurfaceHandle) {}

void HostPresented(uint64_t number) {
  if (PresentHook) PresentHook(number);
}

bool HostTextExtent(TextContext, const std::string& text, int* width, int* height) {
  *width = BitmapTextWidth(text, kSystemFontCells);
  *height = kHeadlessTextHeight;
  return true;
}

bool HostDrawText(TextContext context, int x, int y, const std::string& text) {
  const int width =
      DrawBitmapText(context->surface->image, x, y, text, context->colourIndex, kSystemFontCells);
  TextRecords.push_back(
      {context->surface, text, x, y, context->colourIndex, width, kHeadlessTextHeight});
  return true;
}

void HeadlessSetDisplayModeAccepted(int width, int height, int bitsPerPixel, bool accepted) {
  ModeAcceptance[{width, height, bitsPerPixel}] = accepted;
}

HeadlessDisplayInfo HeadlessDisplay() {
  const PlatformDisplay* latest = nullptr;
  for (const PlatformDisplay& display : Model.displays.records) {
    if (Model.displays.Holds(&display)) latest = &display;
  }
  return latest != nullptr ? InfoOf(latest->state, true) : InfoOf(Model.releasedDisplay, false);
}

void HeadlessLosePrimarySurface() {
  LosePrimarySurfaces();
}

void HeadlessSetPresentHook(HeadlessHook hook) {
  PresentHook = std::move(hook);
}

std::vector<HeadlessTextRecord> HeadlessTextRecords() {
  return TextRecords;
}

// ---------------------------------------------------------------------------------------
// Read-back.

HeadlessImage HeadlessSurfaceIndices(SurfaceHandle surface) {
  HeadlessImage image;
  if (!Model.surfaces.Holds(surface)) return image;
  image.width = surface->image.width;
  image.height = surface->image.height;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  CopyOutSurfacePixels(surface->image, image.pixels.data());
  return image;
}

HeadlessImage HeadlessPrimaryIndices() {
  SurfaceHandle primary = LatestPrimarySurface();
  return primary != nullptr ? HeadlessSurfaceIndices(primary) : HeadlessImage{};
}

std::array<PaletteEntry, 256> HeadlessPaletteEntries(PaletteHandle palette) {
  if (!Model.palettes.Holds(palette)) return {};
  return palette->entries;
}

std::array<PaletteEntry, 256> HeadlessPrimaryPalette() {
  const PaletteEntry* entries = SurfacePaletteEntries(LatestPrimarySurface());
  std::array<PaletteEntry, 256> palette{};
  if (entries != nullptr) std::copy(entries, entries + 256, palette.begin());
  return palette;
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
  return Model.paletteUpdates;
}
int HeadlessPresentCount() {
  return static_cast<int>(Model.presents);
}
