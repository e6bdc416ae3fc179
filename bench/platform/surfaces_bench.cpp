// The headless host's 8-bit surfaces: a game frame's present (the 512 x 240 buffer
// stretched onto the 512 x 384 game rectangle of a 640 x 480 primary surface), the
// colour-keyed copy of a 32 x 32 cursor, a whole-screen copy and a fill.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/headless/headless.h"

namespace {

struct Screen {
  DisplayHandle display = nullptr;
  SurfaceHandle primary = nullptr;
  std::vector<uint8_t> frame = std::vector<uint8_t>(512 * 240);
  SurfaceHandle buffer = nullptr;
  SurfaceHandle cursor = nullptr;

  bool Open() {
    HeadlessReset();
    display = CreateDisplay();
    if (display == nullptr || !SetExclusiveFullScreen(display, nullptr) ||
        !SetDisplayMode(display, 640, 480, 8)) {
      return false;
    }
    primary = CreatePrimarySurface(display);
    for (size_t i = 0; i < frame.size(); ++i)
      frame[i] = static_cast<uint8_t>(i * 7);
    buffer = CreateClientSurface(display, 512, 240, 512, frame.data(), false);
    cursor = CreateSurface(display, 32, 32, true);
    uint8_t* pixels = nullptr;
    int pitch = 0;
    if (cursor == nullptr || !LockSurface(cursor, &pixels, &pitch)) return false;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x)
        pixels[y * pitch + x] = x < y ? static_cast<uint8_t>(x + 1) : 0;
    }
    return UnlockSurface(cursor) && primary != nullptr && buffer != nullptr;
  }
  ~Screen() { HeadlessReset(); }
};

void BM_HeadlessPresent(benchmark::State& state) {
  Screen screen;
  if (!screen.Open()) return state.SkipWithError("set-up failed");
  for (auto _ : state) {
    StretchBlit(screen.primary, Rect{64, 90, 576, 474}, screen.buffer, Rect{0, 0, 512, 240});
  }
}
BENCHMARK(BM_HeadlessPresent)->Unit(benchmark::kMicrosecond);

void BM_HeadlessKeyedCursor(benchmark::State& state) {
  Screen screen;
  if (!screen.Open()) return state.SkipWithError("set-up failed");
  for (auto _ : state)
    FastBlit(screen.primary, 300, 200, screen.cursor, Rect{0, 0, 32, 32}, true);
}
BENCHMARK(BM_HeadlessKeyedCursor)->Unit(benchmark::kMicrosecond);

void BM_HeadlessCopyScreen(benchmark::State& state) {
  Screen screen;
  if (!screen.Open()) return state.SkipWithError("set-up failed");
  for (auto _ : state)
    FastBlit(screen.primary, 64, 120, screen.buffer, Rect{0, 0, 512, 240}, false);
}
BENCHMARK(BM_HeadlessCopyScreen)->Unit(benchmark::kMicrosecond);

void BM_HeadlessFill(benchmark::State& state) {
  Screen screen;
  if (!screen.Open()) return state.SkipWithError("set-up failed");
  for (auto _ : state)
    FillSurface(screen.primary, 3);
}
BENCHMARK(BM_HeadlessFill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
