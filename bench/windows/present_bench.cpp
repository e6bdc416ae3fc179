// The Windows present path on DirectDraw, as the machine thread drives it: the shown one of
// the two 512 x 240 frame buffers (flipped at every frame) stretched onto GameRect of the
// primary surface, a whole new palette (a fade step, or a palette change of the board), and
// the frame picture put on the screen with its colour key (each fade step). Prints the
// median time of each, in microseconds.
//
//   present_bench.exe [ROUNDS]
//
// Needs a display: under wine, an X server (see bench/README.md).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int kCallsPerRound = 200;
constexpr Rect kGameRect = {64, 90, 576, 474};
constexpr Rect kBufferRect = {0, 0, 512, 240};
constexpr Rect kFrameRect = {0, 0, 640, 480};

std::array<std::array<uint8_t, 512 * 240>, 2> BufferPixels;
std::array<uint8_t, 640 * 480> FramePixels;
std::array<PaletteEntry, 256> Colours;
std::array<PaletteEntry, 256> Darker;

int64_t Procedure(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  return DefWindowProc(window, kind, wParam, lParam);
}

void PumpMessages() {
  Message message;
  while (PeekMessage(&message)) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
}

// The median over `rounds` of the mean time of one call, in microseconds.
template <typename Call>
double MedianMicroseconds(int rounds, Call call) {
  std::vector<double> means;
  for (int round = 0; round < rounds; ++round) {
    PumpMessages();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i)
      call(i);
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    means.push_back(spent.count() / kCallsPerRound);
  }
  std::sort(means.begin(), means.end());
  return means[means.size() / 2];
}

int Fail(const char* step) {
  std::fprintf(stderr, "present_bench: %s failed\n", step);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  for (size_t i = 0; i < BufferPixels[0].size(); ++i) {
    BufferPixels[0][i] = static_cast<uint8_t>((i % 512) ^ (i / 512));
    BufferPixels[1][i] = static_cast<uint8_t>((i % 512) + (i / 512));
  }
  for (size_t i = 0; i < FramePixels.size(); ++i) {
    const size_t x = i % 640;
    const size_t y = i / 640;
    const bool inGame = x >= 64 && x < 576 && y >= 90 && y < 474;
    FramePixels[i] = inGame ? 0 : static_cast<uint8_t>(32 * (1 + (x / 8 + y / 8) % 7));
  }
  for (int i = 0; i < 256; ++i) {
    Colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                  static_cast<uint8_t>(i * 3), 0};
    Darker[i] = {static_cast<uint8_t>(i / 2), static_cast<uint8_t>((255 - i) / 2),
                 static_cast<uint8_t>(i * 3 / 2), 0};
  }

  RegisterWindowClass({"KOVA-PRESENT-BENCH", Procedure, {}, {}});
  WindowHandle window =
      CreateMainWindow("KOVA-PRESENT-BENCH", "present_bench", 0, 0, ScreenWidth(), ScreenHeight());
  if (window == nullptr) return Fail("CreateWindowEx");
  ShowWindow(window);
  UpdateWindow(window);
  DisplayHandle display = CreateDisplay();
  if (display == nullptr) return Fail("DirectDrawCreateEx");
  if (!SetExclusiveFullScreen(display, window)) return Fail("SetCooperativeLevel");
  if (!SetDisplayMode(display, 640, 480, 8)) return Fail("SetDisplayMode");
  SurfaceHandle primary = CreatePrimarySurface(display);
  if (primary == nullptr) return Fail("the primary surface");
  PaletteHandle palette = CreatePalette(display, Colours.data());
  if (palette == nullptr || !AttachPalette(primary, palette)) return Fail("the palette");
  const std::array<SurfaceHandle, 2> buffers = {
      CreateClientSurface(display, 512, 240, 512, BufferPixels[0].data(), false),
      CreateClientSurface(display, 512, 240, 512, BufferPixels[1].data(), false)};
  SurfaceHandle frame = CreateClientSurface(display, 640, 480, 640, FramePixels.data(), true);
  if (buffers[0] == nullptr || buffers[1] == nullptr || frame == nullptr) {
    return Fail("the client surfaces");
  }
  FillSurface(primary, 0);

  const double present = MedianMicroseconds(rounds, [&](int i) {
    if (IsSurfaceLost(primary)) RestoreSurface(primary);
    StretchBlit(primary, kGameRect, buffers[i & 1], kBufferRect);
  });
  const double paletteChange = MedianMicroseconds(rounds, [&](int i) {
    SetPaletteEntries(palette, 0, 256, (i & 1) != 0 ? Darker.data() : Colours.data());
  });
  const double framePicture =
      MedianMicroseconds(rounds, [&](int) { FastBlit(primary, 0, 0, frame, kFrameRect, true); });
  const double fadeFrame = MedianMicroseconds(rounds, [&](int i) {
    SetPaletteEntries(palette, 0, 256, (i & 1) != 0 ? Darker.data() : Colours.data());
    FastBlit(primary, 0, 0, frame, kFrameRect, true);
    StretchBlit(primary, kGameRect, buffers[i & 1], kBufferRect);
  });

  std::printf("present (flip, stretch onto primary): %.1f us\n", present);
  std::printf("palette (256 entries):              %.1f us\n", paletteChange);
  std::printf("frame picture (colour-keyed):       %.1f us\n", framePicture);
  std::printf("fade frame (all three):             %.1f us\n", fadeFrame);
  std::printf("medians of %d rounds of %d calls\n", rounds, kCallsPerRound);

  RestoreDisplayMode(display);
  ReleaseSurface(frame);
  ReleaseSurface(buffers[1]);
  ReleaseSurface(buffers[0]);
  ReleasePalette(palette);
  ReleaseSurface(primary);
  ReleaseDisplay(display);
  DestroyWindow(window);
  return 0;
}
