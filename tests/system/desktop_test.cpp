// The real kova.exe on the Linux desktop as players meet it (the test runs under xvfb-run):
// no display, the end signals, data files in any letter case, the window sizes KOVA_WINDOW
// asks for under a window manager, and the fade-in seen from the first second on.
#include "desktop_support.h"

#include <X11/Xatom.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "romset/romset.h"
#include "support/programs.h"

namespace desktop {
namespace {

constexpr size_t kBatteryBytes = 8192;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

std::vector<uint8_t> BatteryRam(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  for (uint8_t& byte : bytes)
    byte = NvramSubstitution[byte];
  return bytes;
}

class DesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: run under xvfb-run";
    XSetErrorHandler(IgnoreXErrors);  // the game's windows come and go while searched
  }
  void TearDown() override {
    if (display != nullptr) XCloseDisplay(display);
  }

  // The game started in `directory` with the arguments and environment changes.
  pid_t Start(const GameDirectory& directory, const std::vector<std::string>& arguments,
              std::vector<std::string> changes = {}) {
    changes.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<std::string> command = {directory.File("kova.exe").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return Spawn(command, changes, directory.File("errors.txt").string());
  }

  Display* display = nullptr;
};

// ---------------------------------------------------------------------------------------
// No display.

TEST_F(DesktopTest, WithoutADisplayTheGameEndsAtOnceWithAMessageAndSavesNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> changes;
  } const cases[] = {
      {"nothing", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
      {"unreachable", {"DISPLAY=:4711", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}},
      {"named", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDirectory directory(std::string("nodisplay-") + c.name);
    const pid_t game = Start(directory, {"-k"}, c.changes);
    ASSERT_GT(game, 0);
    const Ending ending = WaitForEnd(game, 10s);
    EXPECT_TRUE(ending.ended) << "still running after 10 s";
    EXPECT_EQ(ending.status, 1);
    const std::string errors = ReadText(directory.File("errors.txt"));
    EXPECT_NE(errors.find("kova: no display"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(directory.File("KOVA.DAT")));
  }
}

TEST_F(DesktopTest, AnOffScreenDriverRunsTheGameWhenNamedAndASignalEndsIt) {
  GameDirectory directory("offscreen");
  const pid_t game =
      Start(directory, {"-k"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"});
  ASSERT_GT(game, 0);
  Reaper reaper{game};
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(waitpid(game, nullptr, WNOHANG), 0) << "the named driver runs the game";
  kill(game, SIGTERM);
  const Ending ending = WaitForEnd(game, 10s);
  reaper.waited = true;
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ReadFileBytes(directory.File("KOVA.DAT")).size(), kBatteryBytes);
}

// ---------------------------------------------------------------------------------------
// End signals.

// Each end signal ends a running game as losing activation does: the fade-out, the shutdown
// and the save. The last case also finds its data files in lower case and saves the battery
// RAM under the name it was found with.
TEST_F(DesktopTest, EachEndSignalEndsTheRunNormallyAndSavesTheBatteryRam) {
  struct Case {
    int signal;
    std::vector<std::string> names;  // of the program, graphics and sample files
    std::string battery;             // the battery-RAM file, present before the run if not
  } const cases[] = {
      {SIGINT, {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"}, "KOVA.DAT"},
      {SIGTERM, {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"}, "KOVA.DAT"},
      {SIGHUP, {"kova.bxp", "Kova.Exp", "kova.cce"}, "kova.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    GameDirectory directory("signal-" + std::to_string(c.signal), c.names);
    if (c.battery != "KOVA.DAT") {
      std::ofstream(directory.File(c.battery), std::ios::binary)
          << std::string(kBatteryBytes, '\0');
    }
    const pid_t game = Start(directory, {"-k"});
    ASSERT_GT(game, 0);
    Reaper reaper{game};
    ASSERT_NE(WaitForWindowOfClass(display, "ZUX-PC-GAME"), 0u)
        << ReadText(directory.File("errors.txt"));
    std::this_thread::sleep_for(1s);
    kill(game, c.signal);
    const Ending ending = WaitForEnd(game, 10s);
    reaper.waited = true;
    EXPECT_TRUE(ending.ended);
    EXPECT_EQ(ending.status, 0);
    const std::vector<uint8_t> ram = BatteryRam(directory.File(c.battery));
    ASSERT_EQ(ram.size(), kBatteryBytes);
    EXPECT_EQ(ram[0], 'K') << "the board's own battery RAM, saved at the shutdown";
    EXPECT_EQ(ram[1], 'T');
    const std::vector<std::string> names = directory.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "KOVA.DAT"), c.battery == "KOVA.DAT" ? 1 : 0);
    const std::string errors = ReadText(directory.File("errors.txt"));
    EXPECT_NE(errors.find("kova: ending on a signal"), std::string::npos) << errors;
  }
}

TEST_F(DesktopTest, ASecondSignalDuringTheEndEndsAtOnceAndLeavesTheBatteryRamFile) {
  GameDirectory directory("second-signal");
  const pid_t game = Start(directory, {"-k"});
  ASSERT_GT(game, 0);
  Reaper reaper{game};
  ASSERT_NE(WaitForWindowOfClass(display, "ZUX-PC-GAME"), 0u)
      << ReadText(directory.File("errors.txt"));
  std::this_thread::sleep_for(1s);
  // The board has saved its battery RAM by now; the shutdown would save it anew.
  struct stat before {};
  ASSERT_EQ(stat(directory.File("KOVA.DAT").c_str(), &before), 0);
  const std::vector<uint8_t> saved = ReadFileBytes(directory.File("KOVA.DAT"));
  kill(game, SIGTERM);
  std::this_thread::sleep_for(40ms);  // the fade-out takes at least 224 ms
  kill(game, SIGTERM);
  // Status 128 + 15 is the signal handler's own exit, never the end sequence's.
  const Ending ending = WaitForEnd(game, 10s);
  reaper.waited = true;
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.status, 128 + SIGTERM) << ReadText(directory.File("errors.txt"));
  struct stat after {};
  ASSERT_EQ(stat(directory.File("KOVA.DAT").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "KOVA.DAT was replaced";
  EXPECT_TRUE(ReadFileBytes(directory.File("KOVA.DAT")) == saved) << "KOVA.DAT was changed";
  EXPECT_NE(ReadText(directory.File("errors.txt")).find("kova: ended at once on a second signal"),
            std::string::npos);
}

TEST_F(DesktopTest, ASignalWhileThePlayModeDialogIsOpenEndsTheGameNormally) {
  GameDirectory directory("signal-dialog");
  const pid_t game = Start(directory, {});
  ASSERT_GT(game, 0);
  Reaper reaper{game};
  ASSERT_NE(WaitForWindowOfClass(display, "#32770"), 0u)
      << "the play-mode dialog: " << ReadText(directory.File("errors.txt"));
  kill(game, SIGINT);
  const Ending ending = WaitForEnd(game, 15s);
  reaper.waited = true;
  EXPECT_TRUE(ending.ended);
  EXPECT_EQ(ending.status, 0);
  EXPECT_EQ(ReadFileBytes(directory.File("KOVA.DAT")).size(), kBatteryBytes);
}

// ---------------------------------------------------------------------------------------
// Window sizes, under a window manager.

// Openbox on the test's display while it lives.
class WindowManager {
 public:
  explicit WindowManager(Display* display) : display_(display) {
    pid_ = Spawn({"openbox", "--sm-disable"}, {}, "/dev/null");
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !Running(check) && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(20ms);
    }
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    WaitForEnd(pid_, 5s);
  }
  bool Running() { return Running(XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False)); }

 private:
  bool Running(Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &remaining, &data) == Success &&
        items == 1;
    if (data != nullptr) XFree(data);
    return found;
  }

  Display* display_;
  pid_t pid_ = -1;
};

struct Size {
  int width = 0;
  int height = 0;
};

Size WindowSize(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  return {attributes.width, attributes.height};
}

// The largest green in the picture's colour bar, through the window's picture area.
bool BarsShown(Display* display, Window window) {
  const Size size = WindowSize(display, window);
  int width = size.width;
  int height = size.height;
  if (int64_t{width} * kPictureHeight <= int64_t{height} * kPictureWidth) {
    height = static_cast<int>(int64_t{width} * kPictureHeight / kPictureWidth);
  } else {
    width = static_cast<int>(int64_t{height} * kPictureWidth / kPictureHeight);
  }
  const int left = (size.width - width) / 2;
  const int top = (size.height - height) / 2;
  // The four bars (red, green, blue, white) at the picture's columns 127, 255, 383, 511.
  const unsigned long bars[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (int bar = 0; bar < 4; ++bar) {
    for (int y : {100, 280, 460}) {
      const int x = left + (2 * (64 + 128 * bar + 63) + 1) * width / (2 * kPictureWidth);
      const int row = top + (2 * y + 1) * height / (2 * kPictureHeight);
      XImage* image = XGetImage(display, window, x, row, 1, 1, AllPlanes, ZPixmap);
      if (image == nullptr) return false;
      const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
      XDestroyImage(image);
      const auto near = [](unsigned long a, unsigned long b) {
        for (int shift : {0, 8, 16}) {
          if (std::abs(static_cast<int>((a >> shift) & 0xFF) -
                       static_cast<int>((b >> shift) & 0xFF)) > 40) {
            return false;
          }
        }
        return true;
      };
      if (!near(pixel, bars[bar])) return false;
    }
  }
  return true;
}

bool WaitForBars(Display* display, Window window) {
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       std::chrono::steady_clock::now() < deadline;) {
    if (BarsShown(display, window)) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST_F(DesktopTest, KovaWindowAsksForAWindowThatFitsTheScreenOrHasTheGivenSize) {
  WindowManager manager(display);
  ASSERT_TRUE(manager.Running()) << "openbox did not start";
  struct Case {
    const char* value;
    Size size;      // the window's inside
    bool windowed;  // else the full screen, with a message for a value not understood
  } const cases[] = {
      {"1", {1280, 960}, true},
      {"800x600", {800, 600}, true},
      {"1024X768", {1024, 768}, true},
      {"big", {1280, 1024}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    GameDirectory directory("window");
    const pid_t game = Start(directory, {"-k"}, {std::string("KOVA_WINDOW=") + c.value});
    ASSERT_GT(game, 0);
    Reaper reaper{game};
    const Window window = WaitForWindowOfClass(display, "ZUX-PC-GAME");
    ASSERT_NE(window, 0u) << ReadText(directory.File("errors.txt"));
    EXPECT_TRUE(WaitForBars(display, window)) << "the picture with its aspect kept";
    const Size size = WindowSize(display, window);
    EXPECT_EQ(size.width, c.size.width);
    EXPECT_EQ(size.height, c.size.height);
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, window, &hints, &supplied));
    if (c.windowed) {
      EXPECT_TRUE(hints.flags & PAspect);
      EXPECT_EQ(hints.min_aspect.x * 480, hints.min_aspect.y * 640);
      EXPECT_EQ(hints.max_aspect.x * 480, hints.max_aspect.y * 640);
      EXPECT_FALSE((hints.flags & PMaxSize) && hints.max_width == size.width &&
                   hints.max_height == size.height)
          << "the window can be resized";
    } else {
      EXPECT_NE(ReadText(directory.File("errors.txt")).find("KOVA_WINDOW=big"), std::string::npos);
    }
    kill(game, SIGTERM);
    EXPECT_EQ(WaitForEnd(game, 10s).status, 0);
    reaper.waited = true;
  }
}

TEST_F(DesktopTest, AResizedWindowKeepsThePicturesAspect) {
  WindowManager manager(display);
  ASSERT_TRUE(manager.Running()) << "openbox did not start";
  GameDirectory directory("resize");
  const pid_t game = Start(directory, {"-k"}, {"KOVA_WINDOW=800x600"});
  ASSERT_GT(game, 0);
  Reaper reaper{game};
  const Window window = WaitForWindowOfClass(display, "ZUX-PC-GAME");
  ASSERT_NE(window, 0u) << ReadText(directory.File("errors.txt"));
  ASSERT_TRUE(WaitForBars(display, window));
  XResizeWindow(display, window, 1100, 500);
  XSync(display, False);
  Size size;
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
    size = WindowSize(display, window);
    if (size.width != 800 || size.height != 600) break;
  }
  EXPECT_FALSE(size.width == 800 && size.height == 600) << "the window took a new size";
  EXPECT_TRUE(WaitForBars(display, window)) << size.width << " x " << size.height;
  kill(game, SIGTERM);
  EXPECT_EQ(WaitForEnd(game, 10s).status, 0);
  reaper.waited = true;
}

// ---------------------------------------------------------------------------------------
// The first second.

// The fade-in takes 32 frames; with frames about 17 ms apart from the start it lasts about
// half a second, and a look every few milliseconds sees most of its steps. (A run that went
// through thousands of frames in its first second would show two or three.)
TEST_F(DesktopTest, TheFadeInIsSeenStepByStep) {
  GameDirectory directory("fade-in");
  const pid_t game = Start(directory, {"-k"}, {"KOVA_WINDOW=640x480"});
  ASSERT_GT(game, 0);
  Reaper reaper{game};
  const Window window = WaitForWindowOfClass(display, "ZUX-PC-GAME");
  ASSERT_NE(window, 0u) << ReadText(directory.File("errors.txt"));
  // The navy title bar of the frame picture: its brightest blue in a small block.
  std::set<unsigned long> levels;
  unsigned long last = 0;
  for (auto deadline = std::chrono::steady_clock::now() + 4s;
       std::chrono::steady_clock::now() < deadline;) {
    XImage* image = XGetImage(display, window, 200, 8, 64, 8, AllPlanes, ZPixmap);
    if (image == nullptr) continue;
    unsigned long blue = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 64; ++x)
        blue = std::max(blue, XGetPixel(image, x, y) & 0xFF);
    }
    XDestroyImage(image);
    levels.insert(blue);
    last = blue;
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_GE(last, 120u) << "faded in to the navy bar";
  const auto between = std::count_if(
      levels.begin(), levels.end(), [&](unsigned long level) { return level > 0 && level < last; });
  EXPECT_GE(between, 16) << "most steps of the fade-in seen";
  kill(game, SIGTERM);
  EXPECT_EQ(WaitForEnd(game, 10s).status, 0);
  reaper.waited = true;
}

}  // namespace
}  // namespace desktop
