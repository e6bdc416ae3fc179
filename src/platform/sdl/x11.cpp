// The X11 side of the desktop: the main window's WM_CLASS, aspect hint and frame, and the list
// of top-level windows (EnumWindows with GetClassName and GetWindowText).
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/sdl/sdl_host.h"

namespace {

constexpr int kClientSearchDepth = 3;  // window-manager frames nest the client a level or two
// How long a window manager may take to announce the frame it will put around a window.
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(500);

// Xlib's default handler ends the process on a protocol error. With this one installed, a request
// on a vanished window merely fails, and the readers below see that in its return value.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// Asks for zero bytes of the property, so only its type comes back; a type of None means the
// window lacks it.
bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type,
                                  &format, &items, &remaining, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type != None;
}

// The application's own window inside a top-level window: the one a window manager marked
// with WM_STATE, searched below frames; without a window manager, the window itself.
Window FindClientWindow(Display* display, Window window, Atom wmState, int depth) {
  if (HasProperty(display, window, wmState)) return window;
  // The depth falls by one per level: starting at 3, the top-level window and three levels below
  // it are examined. None tells the caller that no marked window was found.
  if (depth == 0) return None;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return None;
  Window found = None;
  // Depth first, ending at the first match, so later siblings are not queried.
  for (unsigned int i = 0; i < count && found == None; ++i) {
    found = FindClientWindow(display, children[i], wmState, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::string ReadClassName(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return {};
  // Copied before the frees below, because Xlib allocates both strings and the caller must release
  // them.
  std::string name = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return name;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME, converted to UTF-8. Empty
// when neither can be read.
std::string ReadTitle(Display* display, Window window, Atom netWmName, Atom utf8String) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so 1024 reads at most 4096 bytes and a longer title is cut
  // there.
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format,
                         &items, &remaining, &data) == Success &&
      type == utf8String && format == 8 && data != nullptr) {
    std::string title(reinterpret_cast<char*>(data), items);
    XFree(data);
    return title;
  }
  if (data != nullptr) XFree(data);
  XTextProperty property{};
  if (!XGetWMName(display, window, &property) || property.value == nullptr) return {};
  std::string title;
  char** list = nullptr;
  int count = 0;
  // A positive result counts characters that could not be converted, yet the list is still usable;
  // only negative values are errors.
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && count > 0 &&
      list != nullptr) {
    title = list[0];
  }
  if (list != nullptr) XFreeStringList(list);
  XFree(property.value);
  return title;
}

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), when the window manager has set
// them.
bool ReadFrameExtents(Display* display, Window window, Atom extents, WindowFrame* frame) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type,
                                        &format, &items, &remaining, &data) == Success &&
                     type == XA_CARDINAL && format == 32 && items == 4;
  if (found) {
    const long* sides = reinterpret_cast<const long*>(data);
    *frame = WindowFrame{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                         static_cast<int>(sides[2]), static_cast<int>(sides[3])};
  }
  if (data != nullptr) XFree(data);
  return found;
}

// The window manager's _NET_SUPPORTED list holds the atom.
bool ManagerSupports(Display* display, Atom atom) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  bool supported = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display),
                         XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM,
                         &type, &format, &items, &remaining, &data) == Success &&
      type == XA_ATOM && format == 32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items && !supported; ++i)
      supported = atoms[i] == atom;
  }
  if (data != nullptr) XFree(data);
  return supported;
}

}  // namespace

WindowFrame X11WindowFrame(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  Display* display = info.info.x11.display;
  const Window xwindow = info.info.x11.window;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  WindowFrame frame;
  if (ReadFrameExtents(display, xwindow, extents, &frame)) return frame;
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!ManagerSupports(display, request)) return {};
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xwindow;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  for (auto deadline = std::chrono::steady_clock::now() + kFrameExtentsWait;
       std::chrono::steady_clock::now() < deadline;) {
    if (ReadFrameExtents(display, xwindow, extents, &frame)) return frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

void SetX11WindowClass(SDL_Window* window, const std::string& className) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo requires the caller's SDL version in the structure before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // XClassHint takes non-const pointers, hence the local copy. It serves as both instance and
  // class name.
  std::string name = className;
  XClassHint hint{};
  hint.res_name = name.data();
  hint.res_class = name.data();
  XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
  XFlush(info.info.x11.display);
}

void SetX11WindowAspect(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) return;
  long supplied = 0;
  XGetWMNormalHints(info.info.x11.display, info.info.x11.window, hints, &supplied);
  hints->flags |= PAspect;
  hints->min_aspect.x = hints->max_aspect.x = width;
  hints->min_aspect.y = hints->max_aspect.y = height;
  XSetWMNormalHints(info.info.x11.display, info.info.x11.window, hints);
  XFree(hints);
  XFlush(info.info.x11.display);
}

std::vector<TopLevelWindow> ListTopLevelWindows() {
  std::vector<TopLevelWindow> list;
  if (!EnsureVideo()) return list;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return list;
  // A connection of its own, apart from SDL's, closed before returning.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return list;
  // Windows may vanish while they are read; their errors must not end the process.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  Atom wmState = XInternAtom(display, "WM_STATE", False);
  Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    // XQueryTree lists bottom to top; EnumWindows goes from the top.
    for (unsigned int i = count; i-- > 0;) {
      Window client = FindClientWindow(display, children[i], wmState, kClientSearchDepth);
      // Without a marked client, the top-level window's own properties are read.
      if (client == None) client = children[i];
      TopLevelWindow window{ReadClassName(display, client),
                            ReadTitle(display, client, netWmName, utf8String)};
      if (!window.className.empty() || !window.title.empty()) list.push_back(window);
    }
    if (children != nullptr) XFree(children);
  }
  // Errors arrive asynchronously, so wait for outstanding ones while IgnoreXError is still
  // installed; the handler is shared by the whole process.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return list;
}
