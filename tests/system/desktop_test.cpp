// The real kova.exe on the Linux desktop as players meet it (the test runs under xvfb-run):
// no display, the end signals, data files in any letter case, the window sizes KOVA_WINDOW
// asks for under a window manager, and the fade-in seen from the first second on.
#include "desktop_support.h"

#include <X11/Xatom.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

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
  // The software renderer: an OpenGL one would load Mesa's EGL, which SDL unloads at the end
  // with allocations the leak check of the sanitizer builds can no longer place.
  const pid_t game = Start(
      directory, {"-k"},
      {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software"});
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
  // The board saves its battery RAM as it starts (its magic in the first bytes) and again as
  // it first reads its settings: wait until those saves are over, however slow the machine,
  // since the shutdown would save it anew.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  struct stat before {};
  for (;;) {
    const std::vector<uint8_t> ram = BatteryRam(directory.File("KOVA.DAT"));
    struct stat settled {};
    if (ram.size() == kBatteryBytes && ram[0] == 'K' && ram[1] == 'T' &&
        stat(directory.File("KOVA.DAT").c_str(), &before) == 0) {
      std::this_thread::sleep_for(300ms);
      if (stat(directory.File("KOVA.DAT").c_str(), &settled) == 0 &&
          settled.st_ino == before.st_ino)
        break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the board's saves never settled";
    std::this_thread::sleep_for(20ms);
  }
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

// Openbox on the test's display while it lives, through a connection of its own. It counts as
// running once it owns the window manager's selection and names that same window as its check
// window: a check window left by an earlier one that has ended names a window nobody owns the
// selection with, and a client mapped before the new one redirects the maps is never shown.
class WindowManager {
 public:
  WindowManager()
      : display_(XOpenDisplay(nullptr)),
        selection_(display_ != nullptr ? XInternAtom(display_, "WM_S0", False) : 0) {
    if (display_ == nullptr) return;
    pid_ = Spawn({"openbox", "--sm-disable"}, {}, "/dev/null");
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !Running() && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(20ms);
    }
  }
  ~WindowManager() {
    if (display_ == nullptr) return;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      WaitForEnd(pid_, 5s);
    }
    XCloseDisplay(display_);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool Running() {
    if (display_ == nullptr) return false;
    XSync(display_, False);
    const Window owner = XGetSelectionOwner(display_, selection_);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const bool found =
        XGetWindowProperty(display_, DefaultRootWindow(display_),
                           XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &items, &remaining, &data) == Success &&
        items == 1;
    const bool same = found && owner != 0 && *reinterpret_cast<Window*>(data) == owner;
    if (data != nullptr) XFree(data);
    return same;
  }

 private:
  Display* display_;
  Atom selection_;
  pid_t pid_ = -1;
};

// The tests of window sizes share one window manager, started before the first and ended
// after the last, so that none meets one that is still starting or going.
class ManagedDesktopTest : public DesktopTest {
 protected:
  static void SetUpTestSuite() { manager = std::make_unique<WindowManager>(); }
  static void TearDownTestSuite() { manager.reset(); }
  void SetUp() override {
    DesktopTest::SetUp();
    ASSERT_TRUE(manager != nullptr && manager->Running()) << "openbox did not start";
  }

  static inline std::unique_ptr<WindowManager> manager;
};

// The four numbers of a CARDINAL property (_NET_WORKAREA, _NET_FRAME_EXTENTS), if it is set.
bool ReadFour(Display* display, Window window, const char* name, long four[4]) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4, False,
                         XA_CARDINAL, &type, &format, &items, &remaining, &data) == Success &&
      items == 4;
  if (found) std::copy_n(reinterpret_cast<long*>(data), 4, four);
  if (data != nullptr) XFree(data);
  return found;
}

// The usable area the window manager announces: x, y, width, height.
bool UsableArea(Display* display, long area[4]) {
  return ReadFour(display, DefaultRootWindow(display), "_NET_WORKAREA", area);
}

// Panels along the top and bottom of the screen, as a desktop's task bars: a dock window whose
// struts the window manager takes off the usable area while it lives. (Openbox takes at most
// half the screen for one edge.) The window itself is one pixel in the corner, where it never
// hides the game's window, which is read back through the screen.
class Panels {
 public:
  Panels(Display* display, int top, int bottom) : display_(display) {
    const int width = DisplayWidth(display_, DefaultScreen(display_));
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
    // left, right, top, bottom, then the start and end of each edge's extent
    long strut[12] = {0, 0, top, bottom, 0, 0, 0, 0, 0, width - 1, 0, width - 1};
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
    XMapWindow(display_, window_);
    XSync(display_, False);
    WaitForUsableHeight(DisplayHeight(display_, DefaultScreen(display_)) - top - bottom);
  }
  ~Panels() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
    WaitForUsableHeight(DisplayHeight(display_, DefaultScreen(display_)));
  }
  Panels(const Panels&) = delete;
  Panels& operator=(const Panels&) = delete;

  bool WaitForUsableHeight(long height) {
    long area[4] = {};
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
      if (UsableArea(display_, area) && area[3] == height) return true;
    }
    return false;
  }

 private:
  Display* display_;
  Window window_ = 0;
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

// The window and the frame the window manager put around it, in screen pixels.
struct Placement {
  long left = 0, top = 0, right = 0, bottom = 0;
};

Placement FramePlacement(Display* display, Window window) {
  const Size size = WindowSize(display, window);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  long frame[4] = {};  // left, right, top, bottom
  ReadFour(display, window, "_NET_FRAME_EXTENTS", frame);
  return {x - frame[0], y - frame[2], x + size.width + frame[1], y + size.height + frame[3]};
}

TEST_F(ManagedDesktopTest, KovaWindowAsksForAWindowThatFitsTheScreenOrHasTheGivenSize) {
  // On the 1600 x 1200 screen, with panels taking rows off the usable area; the fitting window
  // keeps its frame and title bar inside what the panels leave.
  struct Case {
    const char* value;
    int top, bottom;  // the panels' heights, 0 for none
    Size size;        // the window's inside; 0 x 0: the largest 4:3 size inside the frame
    bool windowed;    // else the full screen, with a message for a value not understood
  } const cases[] = {
      {"1", 0, 0, {1280, 960}, true},   // twice the picture
      {"1", 300, 0, {640, 480}, true},  // 1600 x 900 usable: once
      {"1", 400, 400, {0, 0}, true},    // 1600 x 400 usable: no whole multiple fits
      {"800x600", 0, 0, {800, 600}, true}, {"1024X768", 0, 0, {1024, 768}, true},
      {"big", 0, 0, {1600, 1200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << ", panels " << c.top << " and " << c.bottom);
    std::unique_ptr<Panels> panels;
    if (c.top + c.bottom > 0) panels = std::make_unique<Panels>(display, c.top, c.bottom);
    long usable[4] = {};
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !(UsableArea(display, usable) && usable[3] == 1200 - c.top - c.bottom) &&
         std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(usable[3], 1200 - c.top - c.bottom) << "the usable area, the panels' struts taken";
    GameDirectory directory("window");
    const pid_t game = Start(directory, {"-k"}, {std::string("KOVA_WINDOW=") + c.value});
    ASSERT_GT(game, 0);
    Reaper reaper{game};
    const Window window = WaitForWindowOfClass(display, "ZUX-PC-GAME");
    ASSERT_NE(window, 0u) << ReadText(directory.File("errors.txt"));
    EXPECT_TRUE(WaitForBars(display, window)) << "the picture with its aspect kept";
    const Size size = WindowSize(display, window);
    const Placement placed = FramePlacement(display, window);
    if (c.size.width > 0) {
      EXPECT_EQ(size.width, c.size.width);
      EXPECT_EQ(size.height, c.size.height);
    } else {
      const long across =
          std::min(usable[2] - (placed.right - placed.left - size.width),
                   (usable[3] - (placed.bottom - placed.top - size.height)) * 4 / 3);
      EXPECT_EQ(size.width, across);
      EXPECT_EQ(size.height, across * 3 / 4);
    }
    if (std::strcmp(c.value, "1") == 0) {
      EXPECT_GE(placed.left, usable[0]);
      EXPECT_GE(placed.top, usable[1]);
      EXPECT_LE(placed.right, usable[0] + usable[2]);
      EXPECT_LE(placed.bottom, usable[1] + usable[3]);
    }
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

TEST_F(ManagedDesktopTest, AResizedWindowKeepsThePicturesAspect) {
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
// half a second, and a look every few milliseconds sees most of its steps. A run that went
// through thousands of frames in its first second would show two or three, over a few
// milliseconds; fewer than 100 frames a second make its 31 steps last 310 ms at least.
TEST_F(DesktopTest, TheFadeInIsSeenStepByStep) {
  GameDirectory directory("fade-in");
  // No leak check at the end of this run, which ends as the signal tests' runs do and is
  // checked there: with Mesa's threads busy drawing, the sanitizer's end-of-run scan has been
  // seen to crash in its own thread-stopping code ("Tracer caught signal 11") and exit 1.
  const pid_t game =
      Start(directory, {"-k"}, {"KOVA_WINDOW=640x480", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_GT(game, 0);
  Reaper reaper{game};
  const Window window = WaitForWindowOfClass(display, "ZUX-PC-GAME");
  ASSERT_NE(window, 0u) << ReadText(directory.File("errors.txt"));
  // The navy title bar of the frame picture: its brightest blue in a small block, and when
  // each level was first seen.
  std::map<unsigned long, std::chrono::steady_clock::time_point> levels;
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
    levels.emplace(blue, std::chrono::steady_clock::now());
    last = blue;
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_GE(last, 120u) << "faded in to the navy bar";
  std::vector<std::chrono::steady_clock::time_point> seen;
  for (const auto& [level, when] : levels) {
    if (level > 0 && level <= last) seen.push_back(when);
  }
  EXPECT_GE(seen.size(), 17u) << "most steps of the fade-in seen";
  if (!seen.empty()) {
    const auto [first, full] = std::minmax_element(seen.begin(), seen.end());
    EXPECT_GE(*full - *first, 310ms) << "fewer than 100 frames a second from the start";
  }
  kill(game, SIGTERM);
  EXPECT_EQ(WaitForEnd(game, 10s).status, 0) << ReadText(directory.File("errors.txt"));
  reaper.waited = true;
}

}  // namespace
}  // namespace desktop
