// The main thread's side of the screen exchange: the newest finished screen is converted
// through its palette into a streaming texture and drawn scaled, its aspect kept: by pixel
// repetition at a whole multiple, else repeated to the nearest whole multiple and filtered.
#include <algorithm>
#include <array>

#include "platform/sdl/sdl_host.h"

namespace {

bool EnsureTexture(SdlWindow& window, int width, int height) {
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

bool UploadSlot(SdlWindow& window, const ScreenSlot& slot) {
  if (!EnsureTexture(window, slot.width, slot.height)) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(window.texture, nullptr, &pixels, &pitch) != 0) return false;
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

// The picture to draw into `target`: the screen texture itself at a whole multiple of its
// size (pixel repetition), else the screen repeated to the nearest whole multiple, which the
// renderer then filters to the target, so that every one-pixel line comes out alike.
SDL_Texture* ScaledPicture(SdlWindow& window, const SDL_Rect& target) {
  const int multiple = NearestWholeMultiple(target.w, window.textureWidth);
  SDL_SetTextureScaleMode(window.texture, SDL_ScaleModeNearest);
  if ((target.w == multiple * window.textureWidth && target.h == multiple * window.textureHeight) ||
      !SDL_RenderTargetSupported(window.renderer)) {
    return window.texture;
  }
  if (window.repeated == nullptr || window.repeatedMultiple != multiple) {
    if (window.repeated != nullptr) SDL_DestroyTexture(window.repeated);
    window.repeated =
        SDL_CreateTexture(window.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                          multiple * window.textureWidth, multiple * window.textureHeight);
    window.repeatedMultiple = window.repeated != nullptr ? multiple : 0;
    if (window.repeated == nullptr) return window.texture;
    SDL_SetTextureScaleMode(window.repeated, SDL_ScaleModeLinear);
  }
  if (SDL_SetRenderTarget(window.renderer, window.repeated) != 0) return window.texture;
  SDL_RenderCopy(window.renderer, window.texture, nullptr, nullptr);
  SDL_SetRenderTarget(window.renderer, nullptr);
  return window.repeated;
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
  WindowHandle window = Model.mainWindow.load();
  if (window == nullptr || !Screens.ready) return false;
  if ((Screens.middle.load(std::memory_order_relaxed) & kScreenFresh) == 0) return false;
  Screens.front = Screens.middle.exchange(Screens.front, std::memory_order_acq_rel) & 3;
  return UploadSlot(SdlPart(window), Screens.slots[Screens.front]);
}

int NearestWholeMultiple(int targetWidth, int pictureWidth) {
  if (pictureWidth <= 0) return 1;
  return std::max(1, (targetWidth + pictureWidth / 2) / pictureWidth);
}

void ReleaseWindowTextures(SdlWindow& window) {
  if (window.texture != nullptr) SDL_DestroyTexture(window.texture);
  if (window.repeated != nullptr) SDL_DestroyTexture(window.repeated);
  window.texture = nullptr;
  window.textureWidth = 0;
  window.textureHeight = 0;
  window.repeated = nullptr;
  window.repeatedMultiple = 0;
}

void RenderMainWindow() {
  WindowHandle main = Model.mainWindow.load();
  if (main == nullptr) return;
  SdlWindow* window = &SdlPart(main);
  if (Screens.ready && window->texture == nullptr) {
    UploadSlot(*window, Screens.slots[Screens.front]);  // after a device reset
  }
  SDL_Texture* shown = nullptr;
  SDL_Rect target{};
  if (Screens.ready && window->texture != nullptr) {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(window->renderer, &outputWidth, &outputHeight);
    target = FitPicture(outputWidth, outputHeight, window->textureWidth, window->textureHeight);
    shown = ScaledPicture(*window, target);
  }
  SDL_SetRenderDrawColor(window->renderer, 0, 0, 0, 255);
  SDL_RenderClear(window->renderer);
  if (shown != nullptr) SDL_RenderCopy(window->renderer, shown, nullptr, &target);
  SDL_RenderPresent(window->renderer);
}

void PresentMainWindow(bool onlyIfFresh) {
  // The upload stands first so that it runs whatever onlyIfFresh says; behind the other operand, a
  // forced redraw would skip it and show the older picture.
  if (UploadFreshScreen() || !onlyIfFresh) RenderMainWindow();
}
