// The real kova.exe on an X server (the test runs under xvfb-run), driven by xdotool: it
// starts in keyboard play on the showcase ROM set, shows the frame picture with its texts and
// the board's colour bars in GameRect, takes M held then C as Key In, and ends on Escape held
// with exit code 0 and KOVA.DAT written.
#include "desktop_support.h"

#include <cstdlib>

#include "romset/romset.h"
#include "support/programs.h"

namespace {

using namespace std::chrono_literals;
using desktop::FindWindowOfClass;
using desktop::Spawn;

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;
constexpr size_t kBatteryBytes = 8192;

struct Rgb {
  int red, green, blue;
};

bool Near(const Rgb& a, const Rgb& b, int tolerance = 24) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

// Runs xdotool with the arguments and waits for it.
bool Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(command, {});
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The screen, and where the game's 640 x 480 picture lies on it: the window's area with the
// picture's aspect kept, centred.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  int left = 0, top = 0, scaledWidth = 0, scaledHeight = 0;

  // The screen pixel at the centre of picture pixel (x, y).
  Rgb Picture(int x, int y) const {
    const int sx = left + (2 * x + 1) * scaledWidth / (2 * kPictureWidth);
    const int sy = top + (2 * y + 1) * scaledHeight / (2 * kPictureHeight);
    return pixels[sy * width + sx];
  }
};

Screenshot CaptureWindow(Display* display, Window window) {
  Screenshot shot;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return shot;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      shot.pixels.push_back({static_cast<int>((pixel & image->red_mask) >> 16),
                             static_cast<int>((pixel & image->green_mask) >> 8),
                             static_cast<int>(pixel & image->blue_mask)});
    }
  }
  XDestroyImage(image);
  shot.scaledWidth = shot.width;
  shot.scaledHeight = shot.height;
  if (int64_t{shot.width} * kPictureHeight <= int64_t{shot.height} * kPictureWidth) {
    shot.scaledHeight = static_cast<int>(int64_t{shot.width} * kPictureHeight / kPictureWidth);
  } else {
    shot.scaledWidth = static_cast<int>(int64_t{shot.height} * kPictureWidth / kPictureHeight);
  }
  shot.left = (shot.width - shot.scaledWidth) / 2;
  shot.top = (shot.height - shot.scaledHeight) / 2;
  return shot;
}

// Picture pixels of the rectangle near the colour.
int CountNear(const Screenshot& shot, int x0, int y0, int x1, int y1, const Rgb& colour) {
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      count += Near(shot.Picture(x, y), colour, 40);
  }
  return count;
}

TEST(XvfbTest, TheGameStartsShowsItsScreenTakesKeysAndEndsOnEscape) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X server: run under xvfb-run";
  XSetErrorHandler(desktop::IgnoreXErrors);  // the game's windows come and go while searched

  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-xvfb-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  const std::filesystem::path romset =
      std::filesystem::path(KOVA_BINARY_DIR) / "tests" / "system" / "romset";
  for (const char* name : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"}) {
    std::filesystem::copy_file(romset / name, directory / name);
  }
  // The program must be named KOVA.EXE and finds its data beside its own path.
  std::filesystem::create_symlink(KOVA_GAME, directory / "kova.exe");

  const pid_t game = Spawn({(directory / "kova.exe").string(), "-k"}, {"SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(game, 0);
  desktop::Reaper reaper{game};  // a failed check must not leave the game running

  Window window = 0;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       window == 0 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(100ms);
    window = FindWindowOfClass(display, DefaultRootWindow(display), "ZUX-PC-GAME");
  }
  ASSERT_NE(window, 0u) << "no window of class ZUX-PC-GAME";

  // Past the fade-in (32 frames), the bars are on the screen in GameRect.
  const Rgb bars[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  Screenshot shot;
  bool barsShown = false;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !barsShown && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(250ms);
    shot = CaptureWindow(display, window);
    if (shot.pixels.empty()) continue;
    barsShown = true;
    for (int bar = 0; bar < 4; ++bar) {
      for (int y : {100, 280, 460}) {
        barsShown = barsShown && Near(shot.Picture(64 + 128 * bar + 63, y), bars[bar]);
      }
    }
  }
  EXPECT_TRUE(barsShown) << "the board's colour bars are not in GameRect";

  // The frame picture around it: the navy title bar with the white slogan, the grey menu strip
  // with its black texts, the help panel's yellow labels and cyan captions.
  EXPECT_GT(CountNear(shot, 200, 6, 600, 24, {0, 0, 128}), 2000);
  EXPECT_GT(CountNear(shot, 28, 5, 300, 25, {255, 255, 255}), 50);
  EXPECT_GT(CountNear(shot, 18, 31, 400, 54, {0, 0, 0}), 50);
  EXPECT_GT(CountNear(shot, 18, 31, 400, 54, {192, 192, 192}), 2000);
  EXPECT_GT(CountNear(shot, 6, 342, 58, 361, {255, 255, 0}), 20);
  EXPECT_GT(CountNear(shot, 582, 342, 634, 361, {255, 255, 0}), 20);
  EXPECT_GT(CountNear(shot, 6, 361, 58, 380, {0, 255, 255}), 20);
  EXPECT_GT(CountNear(shot, 582, 455, 634, 474, {0, 255, 255}), 20);

  // M held, then C: Key In. The board saves its battery RAM when it first sees it.
  EXPECT_TRUE(Xdotool({"keydown", "m"}));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(Xdotool({"keydown", "c"}));
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(Xdotool({"keyup", "c"}));
  EXPECT_TRUE(Xdotool({"keyup", "m"}));
  std::this_thread::sleep_for(200ms);

  EXPECT_TRUE(Xdotool({"keydown", "Escape"}));
  const desktop::Ending ending = desktop::WaitForEnd(game, 30s);
  reaper.waited = true;
  Xdotool({"keyup", "Escape"});
  EXPECT_EQ(ending.status, 0);

  std::vector<uint8_t> ram = ReadFileBytes(directory / "KOVA.DAT");
  ASSERT_EQ(ram.size(), kBatteryBytes);
  for (uint8_t& byte : ram)
    byte = NvramSubstitution[byte];
  EXPECT_EQ(ram[0], 'K');
  EXPECT_EQ(ram[1], 'T');
  EXPECT_EQ(ram[3], 0xF7) << "the board never saw Key In alone";

  XCloseDisplay(display);
  std::filesystem::remove_all(directory);
}

}  // namespace
