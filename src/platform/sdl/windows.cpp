// The main window, the message loop over SDL's events, posted messages, the cursor and
// message boxes. SDL's video belongs to the main thread; only PostMessage is called from
// others.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_host.h"

DesktopWindows Windows;
PostedMessageQueue PostedMessages;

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
void FitIntoUsableArea(PlatformWindow& window) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window.sdlWindow));
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
  const WindowFrame frame = X11WindowFrame(window.sdlWindow);
  const int inside = usable.w - frame.left - frame.right;
  const int insideHeight = usable.h - frame.top - frame.bottom;
  int width = 0;
  int height = 0;
  FitWindowSize(inside, insideHeight, &width, &height);
  SDL_SetWindowSize(window.sdlWindow, width, height);
  window.positionSet = true;
  window.x = usable.x + frame.left + (inside - width) / 2;
  window.y = usable.y + frame.top + (insideHeight - height) / 2;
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

const WindowClass* FindClass(const std::string& name) {
  for (const WindowClass& windowClass : Windows.classes) {
    if (windowClass.name == name) return &windowClass;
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
  for (const auto& window : Windows.windows) {
    if (window->alive && window->sdlId == sdlId) return window.get();
  }
  return nullptr;
}

WindowHandle AddWindow(std::unique_ptr<PlatformWindow> window) {
  WindowHandle handle = window.get();
  std::lock_guard lock(PostedMessages.mutex);
  Windows.windows.push_back(std::move(window));
  return handle;
}

void QueueInputMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  Windows.inputMessages.push_back(Message{window, kind, wParam, lParam});
}

void Wake() {
  if (!VideoStarted || PostedMessages.wakeEventType == 0) return;
  SDL_Event event{};
  event.type = PostedMessages.wakeEventType;
  SDL_PushEvent(&event);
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
      if (Windows.mainWindow != nullptr) {
        QueueInputMessage(Windows.mainWindow, MessageKind::SysCommand, kSysCommandClose, 0);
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
      if (Windows.mainWindow != nullptr) ReleaseWindowTextures(*Windows.mainWindow);
      break;
    default:
      break;
  }
}

bool HasInputFocus(const PlatformWindow& window) {
  return window.alive && window.sdlWindow != nullptr &&
         (SDL_GetWindowFlags(window.sdlWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// A closed dialog's owner holds the activation while the system's focus travels to it, as
// destroying a dialog activates its owner at once on the system the game was written for.
bool FocusHandOverPending() {
  WindowHandle owner = Windows.focusHandOver;
  if (owner == nullptr) return false;
  const bool expired = static_cast<int32_t>(SDL_GetTicks() - Windows.focusHandOverDeadline) >= 0;
  if (!owner->alive || HasInputFocus(*owner) || expired) {
    Windows.focusHandOver = nullptr;
    return false;
  }
  return true;
}

// WM_ACTIVATEAPP: the application is active while one of its windows has the keyboard
// focus. Focus moving between our own windows is no change.
void UpdateActivation() {
  bool active = FocusHandOverPending();
  for (const auto& window : Windows.windows) {
    if (HasInputFocus(*window)) active = true;
  }
  if (ReceivedEndSignal() != 0) active = false;  // the end signal counts as deactivation
  if (active == Windows.appActive) return;
  Windows.appActive = active;
  AppActiveForInput.store(active, std::memory_order_relaxed);
  if (!active) ClearInputState();
  if (Windows.mainWindow != nullptr) {
    QueueInputMessage(Windows.mainWindow, MessageKind::ActivateApp, active ? 1 : 0, 0);
  }
}

// After an end signal the main window hears of the deactivation again and again, so that
// a signal that came while start-up was still under way ends the run once it has begun; an
// open dialog is answered with OK once, as nobody is left to answer it.
void RepeatEndDeactivation() {
  if (ReceivedEndSignal() == 0) return;
  for (const auto& window : Windows.windows) {
    if (!window->alive || !window->isDialog || window->dialog->endAnswered) continue;
    window->dialog->endAnswered = true;
    QueueInputMessage(window.get(), MessageKind::Command, kIdOk, 0);
  }
  if (Windows.mainWindow == nullptr) return;
  for (const Message& message : Windows.inputMessages) {
    if (message.kind == MessageKind::ActivateApp && message.wParam == 0) return;
  }
  QueueInputMessage(Windows.mainWindow, MessageKind::ActivateApp, 0, 0);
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

bool TakeMessage(Message* message) {
  for (;;) {
    Message taken;
    bool found = false;
    {
      std::lock_guard lock(PostedMessages.mutex);
      if (!PostedMessages.messages.empty()) {
        taken = PostedMessages.messages.front();
        PostedMessages.messages.pop_front();
        found = true;
      }
    }
    if (!found && !Windows.inputMessages.empty()) {
      taken = Windows.inputMessages.front();
      Windows.inputMessages.pop_front();
      found = true;
    }
    if (!found) {
      std::lock_guard lock(PostedMessages.mutex);
      if (!PostedMessages.quitPosted) return false;
      PostedMessages.quitPosted = false;
      taken = Message{nullptr, MessageKind::Quit,
                      static_cast<uint64_t>(static_cast<int64_t>(PostedMessages.exitCode)), 0};
      found = true;
    }
    // Messages for a window destroyed since they were queued are dropped, as Win32 does.
    if (taken.window != nullptr && !IsLiveWindow(taken.window)) continue;
    *message = taken;
    return true;
  }
}

void MarkDead(WindowHandle window) {
  std::lock_guard lock(PostedMessages.mutex);
  window->alive = false;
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
  PostedMessages.wakeEventType = SDL_RegisterEvents(1);
  if (PostedMessages.wakeEventType == static_cast<uint32_t>(-1)) PostedMessages.wakeEventType = 0;
  SDL_StopTextInput();
  SDL_ShowCursor(Windows.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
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

bool IsLiveWindow(WindowHandle window) {
  if (window == nullptr) return false;
  std::lock_guard lock(PostedMessages.mutex);
  for (const auto& candidate : Windows.windows) {
    if (candidate.get() == window) return candidate->alive;
  }
  return false;
}

void RegisterWindowClass(const WindowClass& windowClass) {
  for (WindowClass& existing : Windows.classes) {
    if (existing.name == windowClass.name) {
      existing = windowClass;
      return;
    }
  }
  Windows.classes.push_back(windowClass);
}

WindowHandle CreateMainWindow(const std::string& className, const std::string& title, int x, int y,
                              int width, int height) {
  const WindowClass* windowClass = FindClass(className);
  if (windowClass == nullptr || windowClass->procedure == nullptr) return nullptr;
  if (Windows.mainWindow != nullptr) return nullptr;  // one main window at a time
  if (!EnsureVideo()) {
    std::fprintf(stderr, "kova: no display: %s\n", VideoStartFailure().c_str());
    return nullptr;
  }
  // The game window covers the desktop unless KOVA_WINDOW asks for a window; the requested
  // rectangle only matters in that the system asks for the whole screen.
  bool fit = false;
  const uint32_t flags = SDL_WINDOW_HIDDEN | ChooseMainWindowSize(&x, &y, &width, &height, &fit);
  SDL_Window* sdlWindow = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
  if (sdlWindow == nullptr) {
    std::fprintf(stderr, "kova: cannot create the window: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = CreateRenderer(sdlWindow);
  if (renderer == nullptr) {
    std::fprintf(stderr, "kova: cannot create a renderer: %s\n", SDL_GetError());
    SDL_DestroyWindow(sdlWindow);
    return nullptr;
  }
  // After the renderer: an OpenGL renderer makes SDL create the X window anew.
  SetX11WindowClass(sdlWindow, className);
  if ((flags & SDL_WINDOW_RESIZABLE) != 0) {
    SetX11WindowAspect(sdlWindow, kPictureWidth, kPictureHeight);
  }
  SetIcon(sdlWindow, *windowClass);
  auto window = std::make_unique<PlatformWindow>();
  window->sdlWindow = sdlWindow;
  window->sdlId = SDL_GetWindowID(sdlWindow);
  window->title = title;
  window->procedure = windowClass->procedure;
  window->renderer = renderer;
  if (fit) FitIntoUsableArea(*window);
  Windows.mainWindow = AddWindow(std::move(window));
  return Windows.mainWindow;
}

void ShowWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return;
  SDL_ShowWindow(window->sdlWindow);
  // SDL forgets a position given while the window was hidden.
  // SDL places the window's frame from the borders it has heard of, which come with the events.
  if (window->positionSet) {
    SDL_PumpEvents();
    SDL_SetWindowPosition(window->sdlWindow, window->x, window->y);
  }
  SDL_RaiseWindow(window->sdlWindow);
  SDL_SetWindowInputFocus(window->sdlWindow);
  if (window->isDialog) {
    PaintDialog(window);
  } else {
    RenderMainWindow();
  }
}

void UpdateWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return;
  if (window->isDialog) {
    if (!window->dialog->procedure(window, MessageKind::Paint, 0, 0)) PaintDialog(window);
  } else {
    window->procedure(window, MessageKind::Paint, 0, 0);
    PresentMainWindow(false);
  }
}

bool DestroyWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return false;
  if (window->isDialog) {
    window->dialog->procedure(window, MessageKind::Destroy, 0, 0);
    MarkDead(window);
    WindowHandle parent = window->dialog->parent;
    SDL_DestroyWindow(window->sdlWindow);
    window->sdlWindow = nullptr;
    // Destroying a dialog activates its owner, so the game window gets the keyboard back.
    if (IsLiveWindow(parent) && (SDL_GetWindowFlags(parent->sdlWindow) & SDL_WINDOW_SHOWN)) {
      SDL_RaiseWindow(parent->sdlWindow);
      SDL_SetWindowInputFocus(parent->sdlWindow);
      if (Windows.appActive) {
        Windows.focusHandOver = parent;
        Windows.focusHandOverDeadline = SDL_GetTicks() + kFocusHandOverMs;
      }
    }
    return true;
  }
  window->procedure(window, MessageKind::Destroy, 0, 0);
  MarkDead(window);
  if (Windows.mainWindow == window) {
    Windows.mainWindow = nullptr;
    SDL_SetRelativeMouseMode(SDL_FALSE);
  }
  ReleaseWindowTextures(*window);
  SDL_DestroyRenderer(window->renderer);
  SDL_DestroyWindow(window->sdlWindow);
  window->renderer = nullptr;
  window->sdlWindow = nullptr;
  return true;
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  if (!IsLiveWindow(window)) return false;
  window->title = text;
  SDL_SetWindowTitle(window->sdlWindow, text.c_str());
  if (window->isDialog && (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN)) {
    PaintDialog(window);
  }
  return true;
}

bool GetWindowRect(WindowHandle window, Rect* rect) {
  if (!IsLiveWindow(window) || rect == nullptr) return false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SDL_GetWindowPosition(window->sdlWindow, &x, &y);
  SDL_GetWindowSize(window->sdlWindow, &width, &height);
  *rect = Rect{x, y, x + width, y + height};
  return true;
}

bool SetWindowPosition(WindowHandle window, int x, int y) {
  if (!IsLiveWindow(window)) return false;
  window->positionSet = true;
  window->x = x;
  window->y = y;
  SDL_SetWindowPosition(window->sdlWindow, x, y);
  return true;
}

int ScreenWidth() {
  return DesktopMode().w;
}

int ScreenHeight() {
  return DesktopMode().h;
}

bool GetMessage(Message* message) {
  for (;;) {
    PumpEvents();
    if (TakeMessage(message)) return message->kind != MessageKind::Quit;
    if (VideoStarted) {
      SDL_WaitEventTimeout(nullptr, kPresentPollMilliseconds);
    } else {
      SDL_Delay(kPresentPollMilliseconds);
    }
  }
}

bool PeekMessage(Message* message) {
  PumpEvents();
  return TakeMessage(message);
}

void TranslateMessage(const Message& message) {
  if (message.kind != MessageKind::KeyDown && message.kind != MessageKind::SysKeyDown) return;
  uint64_t key = message.wParam;
  bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
  uint64_t character = 0;
  if (key >= 'A' && key <= 'Z') {
    character = shift ? key : key - 'A' + 'a';
  } else if ((key >= '0' && key <= '9') || key == ' ' || key == 0x0D || key == 0x1B ||
             key == 0x08 || key == 0x09) {
    character = key;
  }
  if (character == 0) return;
  MessageKind kind =
      message.kind == MessageKind::KeyDown ? MessageKind::Char : MessageKind::SysChar;
  Windows.inputMessages.push_front(Message{message.window, kind, character, message.lParam});
}

int64_t DispatchMessage(const Message& message) {
  if (message.kind == MessageKind::Quit || !IsLiveWindow(message.window)) return 0;
  return SendMessage(message.window, message.kind, message.wParam, message.lParam);
}

int64_t DefWindowProc(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  (void)lParam;
  // SC_CLOSE becomes WM_CLOSE, whose default destroys the window.
  if (kind == MessageKind::SysCommand && (wParam & 0xFFF0) == kSysCommandClose) {
    DestroyWindow(window);
  }
  return 0;
}

bool PostMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  {
    std::lock_guard lock(PostedMessages.mutex);
    if (window != nullptr) {
      bool live = false;
      for (const auto& candidate : Windows.windows) {
        if (candidate.get() == window) live = candidate->alive;
      }
      if (!live) return false;
    }
    PostedMessages.messages.push_back(Message{window, kind, wParam, lParam});
  }
  Wake();
  return true;
}

int64_t SendMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (!IsLiveWindow(window)) return 0;
  if (window->isDialog) return window->dialog->procedure(window, kind, wParam, lParam) ? 1 : 0;
  return window->procedure(window, kind, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  {
    std::lock_guard lock(PostedMessages.mutex);
    PostedMessages.quitPosted = true;
    PostedMessages.exitCode = exitCode;
  }
  Wake();
}

void ShowSystemCursor(bool show) {
  Windows.cursorCount += show ? 1 : -1;
  if (VideoStarted) SDL_ShowCursor(Windows.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
  // Transient for the game window when there is one, so that the box is not hidden behind
  // a full-screen window while the program waits for its OK. SDL shows the box from a
  // forked child on X11, which is safe because no other thread of ours ever calls Xlib.
  SDL_Window* parent = Windows.mainWindow != nullptr ? Windows.mainWindow->sdlWindow : nullptr;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), parent);
}
