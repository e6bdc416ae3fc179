// The main thread's side of the screen exchange: the newest finished screen is converted
// through its palette into a streaming texture and drawn scaled, its aspect kept.
#include <array>

#include "platform/sdl/sdl_host.h"

namespace {

// Keeps the texture as long as the size matches and replaces it otherwise. On failure the texture
// is null and the recorded size 0 x 0, so the next call tries again.
bool EnsureTexture(PlatformWindow& window, int width, int height) {
  if (window.texture != nullptr && window.textureWidth == width && window.textureHeight == height) {
    return true;
  }
  if (window.texture != nullptr) SDL_DestroyTexture(window.texture);
  window.texture = SDL_CreateTexture(window.renderer, SDL_PIXELFORMAT_RGB888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
  window.textureWidth = window.texture != nullptr ? width : 0;
  window.textureHeight = window.texture != nullptr ? height : 0;
  return window.texture != nullptr;
}

bool UploadSlot(PlatformWindow& window, const ScreenSlot& slot) {
  if (!EnsureTexture(window, slot.width, slot.height)) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(window.texture, nullptr, &pixels, &pitch) != 0) return false;
  // The slot's rows have no padding, so its pitch equals its width. The texture's pitch comes from
  // SDL in bytes and may be more than four times the width.
  ConvertScreen(slot.pixels.get(), slot.width, slot.height, slot.width, slot.palette.data(),
                static_cast<uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(window.texture);
  return true;
}

// The largest rectangle of the picture's aspect inside the output, centred.
SDL_Rect FitPicture(int outputWidth, int outputHeight, int width, int height) {
  SDL_Rect rect{0, 0, outputWidth, outputHeight};
  // Compares the two aspects by cross-multiplying in 64 bits, without rounding or overflow. For
  // 640 x 480 in 1920 x 1080, 921,600 exceeds 691,200, so the height limits: the width becomes
  // 1440 and x 240.
  if (static_cast<int64_t>(outputWidth) * height <= static_cast<int64_t>(outputHeight) * width) {
    rect.h = static_cast<int>(static_cast<int64_t>(outputWidth) * height / width);
  } else {
    rect.w = static_cast<int>(static_cast<int64_t>(outputHeight) * width / height);
  }
  rect.x = (outputWidth - rect.w) / 2;
  rect.y = (outputHeight - rect.h) / 2;
  return rect;
}

}  // namespace

void ConvertScreen(const uint8_t* pixels, int width, int height, int pitch,
                   const PaletteEntry* palette, uint32_t* output, int outputPitch) {
  // The palette is packed once per picture, which leaves a single table lookup for each pixel.
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = static_cast<uint32_t>(palette[i].red) << 16 |
                 static_cast<uint32_t>(palette[i].green) << 8 | palette[i].blue;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = pixels + static_cast<int64_t>(y) * pitch;
    // The output pitch is in bytes, so the row is stepped to through a byte pointer.
    auto* into = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(output) +
                                             static_cast<int64_t>(y) * outputPitch);
    for (int x = 0; x < width; ++x)
      into[x] = colours[from[x]];
  }
}

bool UploadFreshScreen() {
  WindowHandle window = Windows.mainWindow;
  if (window == nullptr || !Screens.ready) return false;
  // A cheap test that leaves the slots alone when nothing is new. Relaxed order is enough because
  // the exchange below does the acquiring before any slot bytes are read.
  if ((Screens.middle.load(std::memory_order_relaxed) & kScreenFresh) == 0) return false;
  // Hands back the old front slot without the fresh flag and takes the published one. With front 2
  // and middle 5 (slot 1 plus the flag 4), middle becomes 2 and front 5 & 3 = 1.
  Screens.front = Screens.middle.exchange(Screens.front, std::memory_order_acq_rel) & 3;
  return UploadSlot(*window, Screens.slots[Screens.front]);
}

void RenderMainWindow() {
  WindowHandle window = Windows.mainWindow;
  if (window == nullptr) return;
  // The clear to black is what shows as bars wherever the picture does not reach.
  SDL_SetRenderDrawColor(window->renderer, 0, 0, 0, 255);
  SDL_RenderClear(window->renderer);
  if (Screens.ready && window->texture == nullptr) {
    UploadSlot(*window, Screens.slots[Screens.front]);  // after a device reset
  }
  // The texture is tested again because the upload above can fail; the window is then presented
  // plain black.
  if (Screens.ready && window->texture != nullptr) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(window->renderer, &outputWidth, &outputHeight);
    SDL_Rect target =
        FitPicture(outputWidth, outputHeight, window->textureWidth, window->textureHeight);
    SDL_RenderCopy(window->renderer, window->texture, nullptr, &target);
  }
  SDL_RenderPresent(window->renderer);
}

void PresentMainWindow(bool onlyIfFresh) {
  // The upload stands first so that it runs whatever onlyIfFresh says; behind the other operand, a
  // forced redraw would skip it and show the older picture.
  if (UploadFreshScreen() || !onlyIfFresh) RenderMainWindow();
}
