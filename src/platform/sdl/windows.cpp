// The model's windows on SDL: the main window, SDL's events turned into messages, the wake
// of a waiting message loop, the pointer and message boxes. SDL's video belongs to the main
// thread; only the wake comes from others.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_host.h"

std::array<SdlWindow, kMaxWindows> SdlWindows;

namespace {

// How long GetMessage sleeps between looks at the drawing thread's screens: the drawing
// thread hands screens over without waking anybody, so the main thread polls.
constexpr uint32_t kPresentPollMilliseconds = 2;

constexpr uint64_t kSysCommandClose = 0xF060;  // SC_CLOSE

// How long a closed dialog's owner waits for the keyboard focus before the application
// counts as deactivated; room for SDL's 200 ms delay and a slow window manager.
constexpr uint32_t kFocusHandOverMs = 1000;

// The picture's size, whose whole multiples the fitting window takes.
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

// Video drivers that show nothing, used only when SDL_VIDEODRIVER names them.
constexpr const char* kUnseenDrivers[] = {"offscreen", "dummy", "evdev"};

bool VideoStarted = false;
std::string VideoFailure;  // why no driver started, one "driver: error" per driver tried
std::atomic<uint32_t> WakeEventType{0};  // the SDL user event that wakes GetMessage

bool AppActive = false;  // one of our windows has the keyboard focus
// The owner of a dialog just destroyed, which counts as focused until the system's focus
// reaches it or the deadline passes (SDL reports a focus change 200 ms late).
WindowHandle FocusHandOver = nullptr;
uint32_t FocusHandOverDeadline = 0;

bool IsUnseenDriver(const char* name) {
  for (const char* unseen : kUnseenDrivers) {
    if (std::strcmp(name, unseen) == 0) return true;
  }
  return false;
}

// SDL's video on the driver SDL_VIDEODRIVER names, else on the first of SDL's own drivers
// that opens a display that shows something.
bool StartVideoDriver() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named != nullptr && named[0] != '\0') {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    VideoFailure = std::string(named) + ": " + SDL_GetError();
    return false;
  }
  VideoFailure.clear();
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || IsUnseenDriver(driver)) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (!VideoFailure.empty()) VideoFailure += "; ";
    VideoFailure += std::string(driver) + ": " + SDL_GetError();
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (VideoFailure.empty()) VideoFailure = "no video driver";
  return false;
}

// A window dimension of KOVA_WINDOW: 1 to 16384 in decimal digits, the text moved past it.
bool ReadDimension(const char** text, int* value) {
  constexpr int kLargest = 16384;
  *value = 0;
  const char* start = *text;
  for (; **text >= '0' && **text <= '9'; ++*text) {
    *value = *value * 10 + (**text - '0');
    if (*value > kLargest) return false;
  }
  return *text != start && *value >= 1;
}

// The main window's size and flags as KOVA_WINDOW asks; the full screen by default. A window
// that is to fit the usable area is sized by FitIntoUsableArea once its frame is known.
uint32_t ChooseMainWindowSize(int* x, int* y, int* width, int* height, bool* fit) {
  const char* value = std::getenv("KOVA_WINDOW");
  const WindowRequest request = ParseWindowRequest(value);
  if (!request.understood) {
    std::fprintf(stderr, "kova: KOVA_WINDOW=%s is neither 1 nor WIDTHxHEIGHT; full screen\n",
                 value);
  }
  *fit = false;
  if (!request.windowed) {
    *width = *width > 0 ? *width : kPictureWidth;
    *height = *height > 0 ? *height : kPictureHeight;
    return SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  *x = SDL_WINDOWPOS_CENTERED;
  *y = SDL_WINDOWPOS_CENTERED;
  *fit = request.width == 0;
  *width = *fit ? kPictureWidth : request.width;
  *height = *fit ? kPictureHeight : request.height;
  return SDL_WINDOW_RESIZABLE;
}

// KOVA_WINDOW=1: the window's size from the usable area of its display less the frame the
// window manager puts around it, so that the whole window with its title bar fits; centred
// there once shown.
void FitIntoUsableArea(WindowHandle window) {
  SDL_Window* sdlWindow = SdlPart(window).window;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(sdlWindow));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
  const WindowFrame frame = X11WindowFrame(sdlWindow);
  const int inside = usable.w - frame.left - frame.right;
  const int insideHeight = usable.h - frame.top - frame.bottom;
  int width = 0;
  int height = 0;
  FitWindowSize(inside, insideHeight, &width, &height);
  SDL_SetWindowSize(sdlWindow, width, height);
  SdlPart(window).positionSet = true;
  const int x = usable.x + frame.left + (inside - width) / 2;
  const int y = usable.y + frame.top + (insideHeight - height) / 2;
  window->rect = {x, y, x + width, y + height};
}

// With the display's refresh where the driver offers it, else without.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  constexpr uint32_t kTried[] = {
      SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED,
      SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE};
  for (uint32_t flags : kTried) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
  }
  return nullptr;
}

void SetIcon(SDL_Window* window, const WindowClass& windowClass) {
  const IconImage& icon =
      windowClass.icon.pixels.empty() ? windowClass.smallIcon : windowClass.icon;
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.pixels.size() < static_cast<size_t>(icon.width) * static_cast<size_t>(icon.height)) {
    return;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.pixels.data()), icon.width,
                                         icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

WindowHandle FindWindowBySdlId(uint32_t sdlId) {
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    if (IsLiveWindow(&Model.windows[i]) && SdlWindows[i].id == sdlId) return &Model.windows[i];
  }
  return nullptr;
}

WindowHandle MainWindow() {
  return Model.mainWindow.load();
}

// The keyboard message's lParam: repeat count 1, scan code, extended-key bit, context code
// (Alt down), previous key state and transition state.
int64_t KeyMessageParameter(const SDL_KeyboardEvent& event, uint8_t directInputCode) {
  int64_t parameter = 1;
  parameter |= static_cast<int64_t>(directInputCode & 0x7F) << 16;
  if (directInputCode & 0x80) parameter |= int64_t{1} << 24;
  if (event.keysym.mod & KMOD_ALT) parameter |= int64_t{1} << 29;
  if (event.repeat || event.type == SDL_KEYUP) parameter |= int64_t{1} << 30;
  if (event.type == SDL_KEYUP) parameter |= int64_t{1} << 31;
  return parameter;
}

void QueueKeyMessage(const SDL_KeyboardEvent& event) {
  WindowHandle window = FindWindowBySdlId(event.windowID);
  if (window == nullptr) return;
  uint8_t virtualKey = VirtualKeyFromScancode(event.keysym.scancode);
  if (virtualKey == 0) return;
  constexpr uint8_t kVkMenu = 0x12;
  constexpr uint8_t kVkF10 = 0x79;
  bool system = (event.keysym.mod & KMOD_ALT) != 0 || virtualKey == kVkMenu || virtualKey == kVkF10;
  MessageKind kind = event.type == SDL_KEYDOWN
                         ? (system ? MessageKind::SysKeyDown : MessageKind::KeyDown)
                         : (system ? MessageKind::SysKeyUp : MessageKind::KeyUp);
  uint8_t directInputCode = DirectInputCodeFromScancode(event.keysym.scancode);
  QueueInputMessage(window, kind, virtualKey, KeyMessageParameter(event, directInputCode));
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  WindowHandle window = FindWindowBySdlId(event.windowID);
  if (window == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      QueueInputMessage(window, MessageKind::SysCommand, kSysCommandClose, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (window->isDialog) {
        PaintDialog(window);
      } else {
        RenderMainWindow();
      }
      break;
    default:
      break;
  }
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      if (MainWindow() != nullptr) {
        QueueInputMessage(MainWindow(), MessageKind::SysCommand, kSysCommandClose, 0);
      }
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKeyEvent(event.key);
      QueueKeyMessage(event.key);
      break;
    case SDL_MOUSEMOTION: {
      HandleMouseMotion(event.motion);
      WindowHandle window = FindWindowBySdlId(event.motion.windowID);
      if (window != nullptr && window->isDialog) HandleDialogMouseMotion(window, event.motion);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HandleMouseButton(event.button);
      WindowHandle window = FindWindowBySdlId(event.button.windowID);
      if (window != nullptr && window->isDialog) HandleDialogMouseButton(window, event.button);
      break;
    }
    case SDL_MOUSEWHEEL:
      HandleMouseWheel(event.wheel);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (MainWindow() != nullptr) ReleaseWindowTextures(SdlPart(MainWindow()));
      break;
    default:
      break;
  }
}

bool HasInputFocus(WindowHandle window) {
  SDL_Window* sdlWindow = SdlPart(window).window;
  return IsLiveWindow(window) && sdlWindow != nullptr &&
         (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// A closed dialog's owner holds the activation while the system's focus travels to it, as
// destroying a dialog activates its owner at once on the system the game was written for.
bool FocusHandOverPending() {
  WindowHandle owner = FocusHandOver;
  if (owner == nullptr) return false;
  const bool expired = static_cast<int32_t>(SDL_GetTicks() - FocusHandOverDeadline) >= 0;
  if (!IsLiveWindow(owner) || HasInputFocus(owner) || expired) {
    FocusHandOver = nullptr;
    return false;
  }
  return true;
}

// WM_ACTIVATEAPP: the application is active while one of its windows has the keyboard
// focus. Focus moving between our own windows is no change.
void UpdateActivation() {
  bool active = FocusHandOverPending();
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    if (HasInputFocus(&Model.windows[i])) active = true;
  }
  if (ReceivedEndSignal() != 0) active = false;  // the end signal counts as deactivation
  if (active == AppActive) return;
  AppActive = active;
  FeedForeground(active);
  if (MainWindow() != nullptr) {
    QueueInputMessage(MainWindow(), MessageKind::ActivateApp, active ? 1 : 0, 0);
  }
}

// After an end signal the main window hears of the deactivation again and again, so that
// a signal that came while start-up was still under way ends the run once it has begun; an
// open dialog is answered with OK once, as nobody is left to answer it.
void RepeatEndDeactivation() {
  if (ReceivedEndSignal() == 0) return;
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    if (!IsLiveDialog(&Model.windows[i]) || SdlWindows[i].endAnswered) continue;
    SdlWindows[i].endAnswered = true;
    QueueInputMessage(&Model.windows[i], MessageKind::Command, kIdOk, 0);
  }
  if (MainWindow() == nullptr) return;
  for (const Message& message : Model.queue.input) {
    if (message.kind == MessageKind::ActivateApp && message.wParam == 0) return;
  }
  QueueInputMessage(MainWindow(), MessageKind::ActivateApp, 0, 0);
}

void PumpEvents() {
  if (!VideoStarted) return;
  UpdateRelativeMouse();
  SDL_Event event;
  while (SDL_PollEvent(&event))
    HandleEvent(event);
  UpdateActivation();
  RepeatEndDeactivation();
  PresentMainWindow(true);
}

// The first display's desktop mode; 0 x 0 without a display.
SDL_DisplayMode DesktopMode() {
  SDL_DisplayMode mode{};
  if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return SDL_DisplayMode{};
  return mode;
}

}  // namespace

bool EnsureVideo() {
  if (VideoStarted) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");         // the desktop's own end the run
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");  // a close request arrives once
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Dialogs draw into plain window surfaces; a texture behind them would make SDL create
  // their X windows anew, losing class and position.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!StartVideoDriver()) return false;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  const uint32_t wake = SDL_RegisterEvents(1);
  WakeEventType.store(wake == static_cast<uint32_t>(-1) ? 0 : wake);
  SDL_StopTextInput();
  SDL_ShowCursor(Model.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
  FeedForeground(false);  // until one of our windows has the focus
  VideoStarted = true;
  return true;
}

const std::string& VideoStartFailure() {
  return VideoFailure;
}

WindowRequest ParseWindowRequest(const char* value) {
  WindowRequest request;
  if (value == nullptr || value[0] == '\0') return request;
  if (std::strcmp(value, "1") == 0) {
    request.windowed = true;
    return request;
  }
  int width = 0;
  int height = 0;
  const char* text = value;
  const bool widthRead = ReadDimension(&text, &width) && (*text == 'x' || *text == 'X');
  if (widthRead) ++text;
  request.understood = widthRead && ReadDimension(&text, &height) && *text == '\0';
  if (!request.understood) return request;
  request.windowed = true;
  request.width = width;
  request.height = height;
  return request;
}

void FitWindowSize(int usableWidth, int usableHeight, int* width, int* height) {
  const int multiple = std::min(usableWidth / kPictureWidth, usableHeight / kPictureHeight);
  if (multiple >= 1) {
    *width = multiple * kPictureWidth;
    *height = multiple * kPictureHeight;
    return;
  }
  // Smaller than the picture: the largest 4:3 size inside, at least a pixel.
  const int64_t widest = std::min<int64_t>(usableWidth, int64_t{usableHeight} * 4 / 3);
  *width = static_cast<int>(std::max<int64_t>(1, widest));
  *height = static_cast<int>(std::max<int64_t>(1, widest * 3 / 4));
}

SdlWindow& SdlPart(WindowHandle window) {
  return SdlWindows[WindowIndex(window)];
}

// ---------------------------------------------------------------------------------------
// The model's windows.

// One main window at a time: the game window, covering the desktop unless KOVA_WINDOW asks
// for a window; the rectangle asked for only matters in that the system asks for the whole
// screen.
bool HostCreateWindow(WindowHandle window, const WindowClass* windowClass) {
  SdlWindow& part = SdlPart(window);
  part = {};
  if (windowClass == nullptr) return CreateDialogWindow(window);
  if (MainWindow() != nullptr) return false;
  if (!EnsureVideo()) {
    std::fprintf(stderr, "kova: no display: %s\n", VideoStartFailure().c_str());
    return false;
  }
  int x = window->rect.left;
  int y = window->rect.top;
  int width = window->rect.right - window->rect.left;
  int height = window->rect.bottom - window->rect.top;
  bool fit = false;
  const uint32_t flags = SDL_WINDOW_HIDDEN | ChooseMainWindowSize(&x, &y, &width, &height, &fit);
  SDL_Window* sdlWindow = SDL_CreateWindow(window->title.c_str(), x, y, width, height, flags);
  if (sdlWindow == nullptr) {
    std::fprintf(stderr, "kova: cannot create the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_Renderer* renderer = CreateRenderer(sdlWindow);
  if (renderer == nullptr) {
    std::fprintf(stderr, "kova: cannot create a renderer: %s\n", SDL_GetError());
    SDL_DestroyWindow(sdlWindow);
    return false;
  }
  // After the renderer: an OpenGL renderer makes SDL create the X window anew.
  SetX11WindowClass(sdlWindow, window->className);
  if ((flags & SDL_WINDOW_RESIZABLE) != 0) {
    SetX11WindowAspect(sdlWindow, kPictureWidth, kPictureHeight);
  }
  SetIcon(sdlWindow, *windowClass);
  part.window = sdlWindow;
  part.id = SDL_GetWindowID(sdlWindow);
  part.renderer = renderer;
  if (fit) FitIntoUsableArea(window);
  return true;
}

void HostShowWindow(WindowHandle window) {
  SdlWindow& part = SdlPart(window);
  SDL_ShowWindow(part.window);
  // SDL forgets a position given while the window was hidden, and places the window's frame
  // from the borders it has heard of, which come with the events.
  if (part.positionSet) {
    SDL_PumpEvents();
    SDL_SetWindowPosition(part.window, window->rect.left, window->rect.top);
  }
  SDL_RaiseWindow(part.window);
  SDL_SetWindowInputFocus(part.window);
  HostPaintWindow(window, false);
}

void HostPaintWindow(WindowHandle window, bool handled) {
  if (window->isDialog) {
    if (!handled) PaintDialog(window);
  } else {
    PresentMainWindow(false);
  }
}

void HostWindowChanged(WindowHandle window, int) {
  SDL_Window* sdlWindow = SdlPart(window).window;
  SDL_SetWindowTitle(sdlWindow, window->title.c_str());
  if (window->isDialog && (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN)) {
    PaintDialog(window);
  }
}

void HostReadWindowRect(WindowHandle window) {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(SdlPart(window).window, &x, &y);
  SDL_GetWindowSize(SdlPart(window).window, &width, &height);
  window->rect = Rect{x, y, x + width, y + height};
}

void HostMoveWindow(WindowHandle window) {
  SdlWindow& part = SdlPart(window);
  part.positionSet = true;
  SDL_SetWindowPosition(part.window, window->rect.left, window->rect.top);
}

// Destroying a dialog activates its owner, so the game window gets the keyboard back.
void HostDestroyWindow(WindowHandle window) {
  SdlWindow& part = SdlPart(window);
  if (window->isDialog) {
    SDL_DestroyWindow(part.window);
    part.window = nullptr;
    WindowHandle parent = window->parent;
    if (!IsLiveWindow(parent)) return;
    SDL_Window* owner = SdlPart(parent).window;
    if ((SDL_GetWindowFlags(owner) & SDL_WINDOW_SHOWN) == 0) return;
    SDL_RaiseWindow(owner);
    SDL_SetWindowInputFocus(owner);
    if (AppActive) {
      FocusHandOver = parent;
      FocusHandOverDeadline = SDL_GetTicks() + kFocusHandOverMs;
    }
    return;
  }
  if (MainWindow() == nullptr) SDL_SetRelativeMouseMode(SDL_FALSE);
  ReleaseWindowTextures(part);
  SDL_DestroyRenderer(part.renderer);
  SDL_DestroyWindow(part.window);
  part.renderer = nullptr;
  part.window = nullptr;
}

void HostShowCursor(bool) {
  if (VideoStarted) SDL_ShowCursor(Model.cursorCounter >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

int ScreenWidth() {
  return DesktopMode().w;
}

int ScreenHeight() {
  return DesktopMode().h;
}

// ---------------------------------------------------------------------------------------
// The message loop: SDL's events, and between them a wait that a post cuts short.

void HostPollEvents() {
  PumpEvents();
}

bool HostDeliverEvents() {
  return false;
}

bool HostWaitForEvents() {
  if (VideoStarted) {
    SDL_WaitEventTimeout(nullptr, kPresentPollMilliseconds);
  } else {
    SDL_Delay(kPresentPollMilliseconds);
  }
  PumpEvents();
  return true;
}

void HostMessagePosted(const Message&) {
  const uint32_t type = WakeEventType.load();
  if (type == 0) return;
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  // Transient for the game window when there is one, so that the box is not hidden behind
  // a full-screen window while the program waits for its OK. SDL shows the box from a
  // forked child on X11, which is safe because no other thread of ours ever calls Xlib.
  SDL_Window* parent = MainWindow() != nullptr ? SdlPart(MainWindow()).window : nullptr;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent);
}
