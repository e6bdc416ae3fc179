// The SDL desktop's presentation under Xvfb (1280 x 1024, no window manager): the picture in
// windows of the sizes KOVA_WINDOW asks for, by pixel repetition at a whole multiple of
// 640 x 480 and filtered from the nearest whole multiple otherwise, so that every one-pixel
// line of the picture comes out alike, in step with the display's refresh; display events that
// leave the primary surface as it is.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_desktop.h"
#include "sdl_test_support.h"

namespace {

using sdltest::WaitUntil;

constexpr int kModeWidth = 640;
constexpr int kModeHeight = 480;
constexpr int kFirstLine = 10;  // one-pixel white columns every 8 pixels from here
constexpr int kLinePitch = 8;
constexpr int kLines = 78;

// A main window of the asked size with a 640 x 480 primary surface showing the lines.
class Presentation {
 public:
  explicit Presentation(const std::string& size) {
    setenv("KOVA_WINDOW", size.c_str(), 1);
    window = CreateMainWindow(sdltest::kClassName, "kova present test", 0, 0, ScreenWidth(),
                              ScreenHeight());
    unsetenv("KOVA_WINDOW");
    if (window == nullptr) return;
    ShowWindow(window);
    UpdateWindow(window);
    display = CreateDisplay();
    SetExclusiveFullScreen(display, window);
    SetDisplayMode(display, kModeWidth, kModeHeight, 8);
    primary = CreatePrimarySurface(display);
    std::array<PaletteEntry, 256> colours{};
    colours[1] = PaletteEntry{255, 255, 255, 0};
    palette = CreatePalette(display, colours.data());
    AttachPalette(primary, palette);
    uint8_t* pixels = nullptr;
    int pitch = 0;
    if (!LockSurface(primary, &pixels, &pitch)) return;
    for (int y = 0; y < kModeHeight; ++y) {
      std::memset(pixels + y * pitch, 0, kModeWidth);
      for (int line = 0; line < kLines; ++line)
        pixels[y * pitch + kFirstLine + line * kLinePitch] = 1;
    }
    UnlockSurface(primary);
  }
  ~Presentation() {
    ReleasePalette(palette);
    ReleaseSurface(primary);
    ReleaseDisplay(display);
    if (window != nullptr) DestroyWindow(window);
    sdltest::PumpMessages();
  }
  Presentation(const Presentation&) = delete;
  Presentation& operator=(const Presentation&) = delete;

  // The light each line gives across the window's middle row: the sum of the red channel
  // over the columns nearer to it than to its neighbours, in units of a full pixel.
  std::vector<double> LineLight() const {
    Rect rect{};
    GetWindowRect(window, &rect);
    const sdltest::Screenshot shot = sdltest::TakeScreenshot();
    const int width = rect.right - rect.left;
    const int row = rect.top + (rect.bottom - rect.top) / 2;
    std::vector<double> light;
    for (int line = 0; line < kLines; ++line) {
      const int centre = kFirstLine + line * kLinePitch;
      const int from = rect.left + (centre - kLinePitch / 2) * width / kModeWidth;
      const int to = rect.left + (centre + kLinePitch / 2) * width / kModeWidth;
      double sum = 0;
      for (int x = from; x < to; ++x)
        sum += static_cast<double>((shot.At(x, row) >> 16) & 0xFF) / 255.0;
      light.push_back(sum);
    }
    return light;
  }

  // Every pixel of the window's middle row is black or white.
  bool OnlyBlackAndWhite() const {
    Rect rect{};
    GetWindowRect(window, &rect);
    const sdltest::Screenshot shot = sdltest::TakeScreenshot();
    const int row = rect.top + (rect.bottom - rect.top) / 2;
    for (int x = rect.left; x < rect.right; ++x) {
      const uint32_t pixel = shot.At(x, row);
      if (pixel != 0 && pixel != 0xFFFFFF) return false;
    }
    return true;
  }

  WindowHandle window = nullptr;
  DisplayHandle display = nullptr;
  SurfaceHandle primary = nullptr;
  PaletteHandle palette = nullptr;
};

class SdlPresent : public testing::Test {
 protected:
  void SetUp() override { sdltest::RegisterTestClass(); }
};

TEST_F(SdlPresent, EveryOnePixelLineComesOutAlikeAtAnyWindowSize) {
  struct Case {
    const char* size;
    int width, height;
    bool whole;  // a whole multiple: pixel repetition, nothing filtered
  } const cases[] = {
      {"640x480", 640, 480, true},    {"1280x960", 1280, 960, true}, {"1000x750", 1000, 750, false},
      {"1220x915", 1220, 915, false}, {"900x675", 900, 675, false},  {"600x450", 600, 450, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Presentation presentation(c.size);
    ASSERT_NE(presentation.primary, nullptr);
    Rect rect{};
    ASSERT_TRUE(GetWindowRect(presentation.window, &rect));
    EXPECT_EQ(rect.right - rect.left, c.width);
    EXPECT_EQ(rect.bottom - rect.top, c.height);
    const double scale = static_cast<double>(c.width) / kModeWidth;
    std::vector<double> light;
    ASSERT_TRUE(WaitUntil([&] {
      light = presentation.LineLight();
      return *std::min_element(light.begin(), light.end()) > 0.5 * scale;
    })) << "the lines are on the screen";
    const auto [least, most] = std::minmax_element(light.begin(), light.end());
    EXPECT_NEAR(*least, scale, 0.2 * scale);
    EXPECT_NEAR(*most, scale, 0.2 * scale);
    EXPECT_LT(*most - *least, 0.25 * scale) << "lines of unequal weight";
    EXPECT_EQ(presentation.OnlyBlackAndWhite(), c.whole);
  }
}

// The SDL window of our main window, found by its title.
SDL_Window* FindSdlWindow(const char* title) {
  for (uint32_t id = 1; id < 64; ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    if (window != nullptr && std::strcmp(SDL_GetWindowTitle(window), title) == 0) return window;
  }
  return nullptr;
}

TEST_F(SdlPresent, DisplayEventsLeaveThePrimarySurfaceAndTheScreenAsTheyAre) {
  Presentation presentation("1280x960");
  ASSERT_NE(presentation.primary, nullptr);
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<double> light = presentation.LineLight();
    return *std::min_element(light.begin(), light.end()) > 1.5;
  }));
  SDL_Window* window = FindSdlWindow("kova present test");
  ASSERT_NE(window, nullptr);
  SDL_Event connected{};
  connected.type = SDL_DISPLAYEVENT;
  connected.display.event = SDL_DISPLAYEVENT_CONNECTED;
  connected.display.display = 1;
  SDL_Event orientation = connected;
  orientation.display.event = SDL_DISPLAYEVENT_ORIENTATION;
  SDL_Event moved{};
  moved.type = SDL_WINDOWEVENT;
  moved.window.windowID = SDL_GetWindowID(window);
  moved.window.event = SDL_WINDOWEVENT_DISPLAY_CHANGED;
  SDL_Event minimised = moved;
  minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
  for (SDL_Event event : {connected, orientation, moved, minimised}) {
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    sdltest::PumpMessages();
    EXPECT_FALSE(IsSurfaceLost(presentation.primary)) << "event " << event.type;
  }
  // The picture drawn before the events is still what the window shows.
  EXPECT_TRUE(WaitUntil([&] {
    const std::vector<double> light = presentation.LineLight();
    return *std::min_element(light.begin(), light.end()) > 1.5;
  })) << "the lines are no longer on the screen";
  EXPECT_TRUE(FillSurface(presentation.primary, 0)) << "the surface takes drawing";
  RestoreSurface(presentation.primary);
}

// The renderer presents in step with the display's refresh where its driver offers that: the
// OpenGL one of Mesa under Xvfb, and SDL's software renderer, which keeps the step itself.
TEST_F(SdlPresent, PresentationWaitsForTheDisplaysRefreshWhereTheDriverOffersIt) {
  for (const char* driver : {"opengl", "software"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_RENDER_DRIVER", driver, 1);
    Presentation presentation("640x480");
    unsetenv("SDL_RENDER_DRIVER");
    SDL_Window* window = FindSdlWindow("kova present test");
    ASSERT_NE(window, nullptr);
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(window), &info), 0);
    EXPECT_STREQ(info.name, driver);
    EXPECT_NE(info.flags & SDL_RENDERER_PRESENTVSYNC, 0u);
  }
}

TEST(SdlWindowSize, KovaWindowValuesAreOneOrWidthByHeight) {
  struct Case {
    const char* value;
    bool windowed, understood;
    int width, height;
  } const cases[] = {
      {nullptr, false, true, 0, 0},
      {"", false, true, 0, 0},
      {"1", true, true, 0, 0},
      {"800x600", true, true, 800, 600},
      {"1024X768", true, true, 1024, 768},
      {"16384x1", true, true, 16384, 1},
      {"0", false, false, 0, 0},
      {"yes", false, false, 0, 0},
      {"800x", false, false, 0, 0},
      {"x600", false, false, 0, 0},
      {"800x600x", false, false, 0, 0},
      {"0x600", false, false, 0, 0},
      {"-800x600", false, false, 0, 0},
      {"800x+600", false, false, 0, 0},
      {" 800x600", false, false, 0, 0},
      {"16385x600", false, false, 0, 0},
      {"99999999999x1", false, false, 0, 0},
      {"800*600", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    const WindowRequest request = ParseWindowRequest(c.value);
    EXPECT_EQ(request.windowed, c.windowed);
    EXPECT_EQ(request.understood, c.understood);
    EXPECT_EQ(request.width, c.width);
    EXPECT_EQ(request.height, c.height);
  }
}

TEST(SdlWindowSize, TheFittingWindowIsAWholeMultipleElseTheLargestFourByThree) {
  struct Case {
    int usableWidth, usableHeight, width, height;
  } const cases[] = {
      {1280, 1024, 1280, 960},
      {1920, 1080, 1280, 960},
      {1920, 1040, 1280, 960},
      {2560, 1440, 1920, 1440},
      {3840, 2160, 2560, 1920},
      {1366, 768, 640, 480},
      {640, 480, 640, 480},
      {639, 480, 639, 479},
      {800, 400, 533, 399},
      {600, 1000, 600, 450},
      {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.usableWidth << " x " << c.usableHeight);
    int width = 0;
    int height = 0;
    FitWindowSize(c.usableWidth, c.usableHeight, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

}  // namespace
