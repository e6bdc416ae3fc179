// Helpers for the SDL desktop's tests under Xvfb: screenshots of the X display, xdotool,
// a recording window procedure and waiting on conditions while the message loop runs.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace sdltest {

inline constexpr const char* kClassName = "ZUX-PC-GAME";

// Every message the main window's procedure received.
inline std::vector<Message> Received;

inline int64_t RecordingProcedure(WindowHandle window, MessageKind kind, uint64_t wParam,
                                  int64_t lParam) {
  Received.push_back(Message{window, kind, wParam, lParam});
  return 0;
}

inline bool ReceivedMessage(MessageKind kind, uint64_t wParam) {
  for (const Message& message : Received) {
    if (message.kind == kind && message.wParam == wParam) return true;
  }
  return false;
}

inline void RegisterTestClass() {
  WindowClass windowClass;
  windowClass.name = kClassName;
  windowClass.procedure = RecordingProcedure;
  windowClass.icon.width = 2;
  windowClass.icon.height = 2;
  windowClass.icon.pixels = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};
  RegisterWindowClass(windowClass);
}

// Runs the message loop as the system's dialog loop does, optionally for a dialog.
inline void PumpMessages(WindowHandle dialog = nullptr) {
  Message message;
  while (PeekMessage(&message)) {
    if (dialog != nullptr && IsDialogMessage(dialog, message)) continue;
    TranslateMessage(message);
    DispatchMessage(message);
  }
}

// Pumps messages until `condition` holds; false after the timeout.
inline bool WaitUntil(const std::function<bool()>& condition, WindowHandle dialog = nullptr,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    PumpMessages(dialog);
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

inline bool Xdotool(const std::string& arguments) {
  std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The whole X screen as 0x00RRGGBB pixels.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Screenshot TakeScreenshot() {
  Screenshot shot;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return shot;
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  XImage* image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image != nullptr) {
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        shot.pixels[static_cast<size_t>(y) * shot.width + x] =
            static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return shot;
}

inline uint32_t Rgb(const PaletteEntry& entry) {
  return static_cast<uint32_t>(entry.red) << 16 | static_cast<uint32_t>(entry.green) << 8 |
         entry.blue;
}

// Another client's top-level window with a class and a title, kept mapped while it lives.
class ForeignWindow {
 public:
  ForeignWindow(const std::string& className, const std::string& title) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 64, 64, 0, 0, 0);
    std::string name = className;
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(display_, window_, &hint);
    Atom netWmName = XInternAtom(display_, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    XChangeProperty(display_, window_, netWmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~ForeignWindow() {
    if (display_ == nullptr) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  // Takes the keyboard focus away from whoever has it.
  void Focus() {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
};

}  // namespace sdltest
