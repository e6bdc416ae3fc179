/*
 * Turns the board's palette words into host colours and sends them to the display, dimmed while a
 * fade runs. RefreshPalette rebuilds HostPalette at full strength and scales only a local copy, so
 * text colours are still matched against undimmed entries. FadeStep carries the fade from call to
 * call, its sign giving the direction.
 */
#include "board/board.h"
#include "romset/romset.h"
#include "video/video.h"

int32_t FadeStep = 0;

namespace {

constexpr int kFrameColourCount = 8;  // entries 1-7 replace palette entries 32, 64, ... 224
constexpr int kFrameColourSpacing = 32;

void BuildHostPalette() {
  for (int i = 0; i < kPaletteEntries; ++i) {
    const HostColour colour = PaletteWordToColour(PaletteWord(i));
    HostPalette[i].red = colour.red;
    HostPalette[i].green = colour.green;
    HostPalette[i].blue = colour.blue;
  }
  // Has to follow the loop above, or the board's colours would overwrite these. Starting at 1
  // leaves entry 0 alone.
  for (int k = 1; k < kFrameColourCount; ++k) {
    HostPalette[kFrameColourSpacing * k] = FrameColours[k];
  }
}

// The fade factor of this step (1 ... 32 fading in, 31 ... 0 fading out), advancing the fade
// and ending it after its 32nd step.
int32_t TakeFadeFactor() {
  int32_t factor;
  if (FadeStep > 0) {
    factor = kFadeSteps - FadeStep;
    if (++FadeStep > kFadeSteps) FadeStep = 0;
  } else {
    factor = -FadeStep;
    if (--FadeStep < -kFadeSteps) FadeStep = 0;
  }
  if (FadeStep == 0) PaletteDirty = 0;
  return factor;
}

}  // namespace

void RefreshPalette() {
  BuildHostPalette();
  if (FadeStep == 0) {
    SetPaletteEntries(DisplayPalette, 0, 256, HostPalette.data());
    PaletteDirty = 0;
    return;
  }
  const int32_t factor = TakeFadeFactor();
  std::array<PaletteEntry, 256> scaled;
  for (int i = 0; i < 256; ++i) {
    // A red of 200 at factor 8 becomes 200 * 8 / 32 = 50; factor 32 gives the full colour.
    scaled[i].red = static_cast<uint8_t>(HostPalette[i].red * factor / kFadeSteps);
    scaled[i].green = static_cast<uint8_t>(HostPalette[i].green * factor / kFadeSteps);
    scaled[i].blue = static_cast<uint8_t>(HostPalette[i].blue * factor / kFadeSteps);
    scaled[i].flags = 0;
  }
  SetPaletteEntries(DisplayPalette, 0, 256, scaled.data());
  DrawFrameTexts();
}
