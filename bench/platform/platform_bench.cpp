// Presenting one 640 x 480 8-bit screen on the SDL desktop: the conversion through the
// palette alone, then with the hand-over from the drawing side and the upload into the
// streaming texture, then with drawing and presenting the window as well.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/surfaces/surfaces.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::array<PaletteEntry, 256> TestPalette() {
  std::array<PaletteEntry, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i] = PaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                              static_cast<uint8_t>(i * 7), 0};
  }
  return palette;
}

std::vector<uint8_t> TestPicture() {
  std::vector<uint8_t> picture(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      picture[y * kWidth + x] = static_cast<uint8_t>(x ^ y);
  }
  return picture;
}

void BM_ConvertScreen(benchmark::State& state) {
  std::array<PaletteEntry, 256> palette = TestPalette();
  std::vector<uint8_t> picture = TestPicture();
  std::vector<uint32_t> output(kWidth * kHeight);
  for (auto _ : state) {
    ConvertSurfacePixelsXrgb(picture.data(), kWidth, kHeight, kWidth, palette.data(), output.data(),
                             kWidth * 4);
    benchmark::DoNotOptimize(output.data());
  }
}
BENCHMARK(BM_ConvertScreen)->Unit(benchmark::kMicrosecond);

int64_t Ignore(WindowHandle, MessageKind, uint64_t, int64_t) {
  return 0;
}

// The desktop with a 640 x 480 primary surface showing the test picture.
struct Desktop {
  WindowHandle window = nullptr;
  DisplayHandle display = nullptr;
  SurfaceHandle primary = nullptr;
  SurfaceHandle picture = nullptr;
  PaletteHandle palette = nullptr;
  std::vector<uint8_t> pixels = TestPicture();

  bool Open() {
    WindowClass windowClass;
    windowClass.name = "ZUX-PC-GAME";
    windowClass.procedure = Ignore;
    RegisterWindowClass(windowClass);
    window = CreateMainWindow(windowClass.name, "kova presentation benchmark", 0, 0, ScreenWidth(),
                              ScreenHeight());
    if (window == nullptr) return false;
    ShowWindow(window);
    display = CreateDisplay();
    std::array<PaletteEntry, 256> entries = TestPalette();
    if (display == nullptr || !SetExclusiveFullScreen(display, window) ||
        !SetDisplayMode(display, kWidth, kHeight, 8)) {
      return false;
    }
    primary = CreatePrimarySurface(display);
    palette = CreatePalette(display, entries.data());
    picture = CreateClientSurface(display, kWidth, kHeight, kWidth, pixels.data(), false);
    return primary != nullptr && palette != nullptr && picture != nullptr &&
           AttachPalette(primary, palette) &&
           FastBlit(primary, 0, 0, picture, Rect{0, 0, kWidth, kHeight}, false);
  }

  // A palette change hands the whole screen over, as every change on the primary does.
  void HandOver(int turn) {
    PaletteEntry entry{static_cast<uint8_t>(turn), 0, 0, 0};
    SetPaletteEntries(palette, 1, 1, &entry);
  }

  ~Desktop() {
    ReleaseSurface(picture);
    ReleasePalette(palette);
    ReleaseSurface(primary);
    ReleaseDisplay(display);
    if (window != nullptr) DestroyWindow(window);
  }
};

// The drawing thread's side of one game frame: the 512 x 240 buffer stretched onto the
// 512 x 384 game rectangle of the primary surface, which hands the screen over.
void BM_StretchOntoPrimary(benchmark::State& state) {
  Desktop desktop;
  if (!desktop.Open()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  std::vector<uint8_t> buffer(512 * 240, 7);
  SurfaceHandle frame = CreateClientSurface(desktop.display, 512, 240, 512, buffer.data(), false);
  for (auto _ : state) {
    StretchBlit(desktop.primary, Rect{64, 90, 576, 474}, frame, Rect{0, 0, 512, 240});
  }
  ReleaseSurface(frame);
}
BENCHMARK(BM_StretchOntoPrimary)->Unit(benchmark::kMicrosecond);

void BM_HandOverConvertAndUpload(benchmark::State& state) {
  Desktop desktop;
  if (!desktop.Open()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  int turn = 0;
  for (auto _ : state) {
    desktop.HandOver(++turn);
    if (!UploadFreshScreen()) state.SkipWithError("no screen taken");
  }
}
BENCHMARK(BM_HandOverConvertAndUpload)->Unit(benchmark::kMicrosecond);

void BM_PresentScreen(benchmark::State& state) {
  Desktop desktop;
  if (!desktop.Open()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  int turn = 0;
  for (auto _ : state) {
    desktop.HandOver(++turn);
    UploadFreshScreen();
    RenderMainWindow();
  }
}
BENCHMARK(BM_PresentScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
