// Windows, the message queue and dialogs. Window records are handed out in order and kept
// until the reset, so a destroyed window's handle stays distinct and answers with failure,
// as a stale window handle does on Win32.
#include "platform/model/model.h"

namespace {

constexpr uint64_t kSysCommandClose = 0xF060;  // SC_CLOSE
constexpr uint8_t kVkTab = 0x09;
constexpr uint8_t kVkReturn = 0x0D;
constexpr uint8_t kVkSpace = 0x20;
constexpr uint8_t kLeftShift = 0x2A;  // DirectInput codes
constexpr uint8_t kRightShift = 0x36;

// The next record in its start state, not yet alive; null once every record was handed out.
WindowHandle NewWindow() {
  const size_t index = Model.windowCount.load();
  if (index >= kMaxWindows) return nullptr;
  PlatformWindow* window = &Model.windows[index];
  std::destroy_at(window);
  std::construct_at(window);
  Model.windowCount.store(index + 1);
  return window;
}

bool IsButton(const DialogControlState& control) {
  return control.control.kind == ControlKind::PushButtonMultiline;
}

bool Focusable(const DialogControlState& control) {
  return control.control.kind == ControlKind::EditCentredReadOnly || IsButton(control);
}

bool Contains(const Rect& rect, int x, int y) {
  return x >= rect.left && y >= rect.top && x < rect.right && y < rect.bottom;
}

// Owned dialogs go first, as on Win32; each window receives Destroy while it still exists.
void DestroyWithOwned(WindowHandle window) {
  window->destroying = true;
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    PlatformWindow* other = &Model.windows[i];
    if (IsLiveDialog(other) && other->parent == window && !other->destroying) {
      DestroyWithOwned(other);
    }
  }
  SendMessage(window, MessageKind::Destroy, 0, 0);
  window->alive.store(false);
  if (Model.mainWindow.load() == window) Model.mainWindow.store(nullptr);
  HostDestroyWindow(window);
}

// A queued message, posted ones first; messages for a window destroyed since they were queued
// are dropped, as Win32 does.
bool TakeMessage(Message* message) {
  for (;;) {
    Message taken;
    bool found = false;
    {
      std::lock_guard lock(Model.queue.mutex);
      if (!Model.queue.posted.empty()) {
        taken = Model.queue.posted.front();
        Model.queue.posted.pop_front();
        found = true;
      }
    }
    if (!found && !Model.queue.input.empty()) {
      taken = Model.queue.input.front();
      Model.queue.input.pop_front();
      found = true;
    }
    if (!found) return false;
    if (taken.window != nullptr && !IsLiveWindow(taken.window)) continue;
    *message = taken;
    return true;
  }
}

bool TakeQuit(Message* message) {
  std::lock_guard lock(Model.queue.mutex);
  if (!Model.queue.quitPosted) return false;
  Model.queue.quitPosted = false;
  *message = {nullptr, MessageKind::Quit,
              static_cast<uint64_t>(static_cast<int64_t>(Model.queue.exitCode)), 0};
  return true;
}

bool ShiftDown() {
  return ((Model.input.keys[kLeftShift].load(std::memory_order_relaxed) |
           Model.input.keys[kRightShift].load(std::memory_order_relaxed)) &
          kKeyDown) != 0;
}

}  // namespace

bool IsLiveWindow(WindowHandle window) {
  return PointsIntoRecords(Model.windows, window) && window->alive.load(std::memory_order_acquire);
}

bool IsLiveDialog(WindowHandle window) {
  return IsLiveWindow(window) && window->isDialog;
}

bool AcceptableWindow(WindowHandle window) {
  return window == nullptr || (IsLiveWindow(window) && !window->isDialog);
}

size_t WindowIndex(WindowHandle window) {
  return static_cast<size_t>(window - Model.windows.data());
}

void QueueInputMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  Model.queue.input.push_back({window, kind, wParam, lParam});
}

// ---------------------------------------------------------------------------------------
// Main window.

void RegisterWindowClass(const WindowClass& windowClass) {
  for (const WindowClass& known : Model.classes) {
    if (known.name == windowClass.name) return;  // as RegisterClassEx: the first one stays
  }
  Model.classes.push_back(windowClass);
}

WindowHandle CreateMainWindow(const std::string& className, const std::string& title, int x, int y,
                              int width, int height) {
  if (InjectedFailure(PlatformCall::CreateMainWindow)) return nullptr;
  const WindowClass* windowClass = nullptr;
  for (const WindowClass& known : Model.classes) {
    if (known.name == className) windowClass = &known;
  }
  if (windowClass == nullptr || windowClass->procedure == nullptr) return nullptr;
  WindowHandle window = NewWindow();
  if (window == nullptr) return nullptr;
  window->className = className;
  window->title = title;
  window->rect = {x, y, x + width, y + height};
  window->procedure = windowClass->procedure;
  if (!HostCreateWindow(window, windowClass)) return nullptr;
  window->alive.store(true, std::memory_order_release);
  Model.mainWindow.store(window);
  return window;
}

void ShowWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return;
  window->shown = true;
  HostShowWindow(window);
}

void UpdateWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return;
  window->paints++;
  const bool handled = SendMessage(window, MessageKind::Paint, 0, 0) != 0;
  HostPaintWindow(window, handled);
}

bool DestroyWindow(WindowHandle window) {
  if (InjectedFailure(PlatformCall::DestroyWindow) || !IsLiveWindow(window)) return false;
  if (window->destroying) return false;
  DestroyWithOwned(window);
  return true;
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  if (InjectedFailure(PlatformCall::SetWindowText) || !IsLiveWindow(window)) return false;
  window->title = text;
  HostWindowChanged(window, -1);
  return true;
}

bool GetWindowRect(WindowHandle window, Rect* rect) {
  if (InjectedFailure(PlatformCall::GetWindowRect) || !IsLiveWindow(window) || rect == nullptr) {
    return false;
  }
  HostReadWindowRect(window);
  *rect = window->rect;
  return true;
}

bool SetWindowPosition(WindowHandle window, int x, int y) {
  if (InjectedFailure(PlatformCall::SetWindowPosition) || !IsLiveWindow(window)) return false;
  Rect& rect = window->rect;
  rect = {x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  HostMoveWindow(window);
  return true;
}

void ShowSystemCursor(bool show) {
  Model.cursorCounter += show ? 1 : -1;
  HostShowCursor(show);
}

// ---------------------------------------------------------------------------------------
// Messages: the posted ones in order, then the host's, then the quit.

bool GetMessage(Message* message) {
  HostPollEvents();
  for (;;) {
    if (TakeMessage(message) || (HostDeliverEvents() && TakeMessage(message))) {
      return message->kind != MessageKind::Quit;
    }
    if (TakeQuit(message)) return false;
    if (!HostWaitForEvents()) {
      *message = {nullptr, MessageKind::Quit, ~uint64_t{0}, 0};
      return false;
    }
  }
}

bool PeekMessage(Message* message) {
  HostPollEvents();
  if (TakeMessage(message) || (HostDeliverEvents() && TakeMessage(message))) return true;
  return TakeQuit(message);  // PeekMessage hands out WM_QUIT like any other message
}

// Key presses become characters: letters by the shift key, digits, space and the control
// keys as they are.
void TranslateMessage(const Message& message) {
  if (message.kind != MessageKind::KeyDown && message.kind != MessageKind::SysKeyDown) return;
  const uint64_t key = message.wParam;
  uint64_t character = 0;
  if (key >= 'A' && key <= 'Z') {
    character = ShiftDown() ? key : key - 'A' + 'a';
  } else if ((key >= '0' && key <= '9') || key == ' ' || key == 0x0D || key == 0x1B ||
             key == 0x08 || key == 0x09) {
    character = key;
  }
  if (character == 0) return;
  const MessageKind kind =
      message.kind == MessageKind::KeyDown ? MessageKind::Char : MessageKind::SysChar;
  Model.queue.input.push_front({message.window, kind, character, message.lParam});
}

int64_t DispatchMessage(const Message& message) {
  if (message.kind == MessageKind::Quit) return 0;
  return SendMessage(message.window, message.kind, message.wParam, message.lParam);
}

// SC_CLOSE becomes WM_CLOSE, whose default destroys the window; the rest has no default.
int64_t DefWindowProc(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t) {
  if (kind == MessageKind::SysCommand && (wParam & 0xFFF0) == kSysCommandClose) {
    DestroyWindow(window);
  }
  return 0;
}

bool PostMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (InjectedFailure(PlatformCall::PostMessage)) return false;
  if (window != nullptr && !IsLiveWindow(window)) return false;
  std::lock_guard lock(Model.queue.mutex);
  Model.queue.posted.push_back({window, kind, wParam, lParam});
  HostMessagePosted(Model.queue.posted.back());
  return true;
}

int64_t SendMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (!IsLiveWindow(window)) return 0;
  if (window->isDialog) return window->dialogProcedure(window, kind, wParam, lParam) ? 1 : 0;
  return window->procedure(window, kind, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  std::lock_guard lock(Model.queue.mutex);
  Model.queue.quitPosted = true;
  Model.queue.exitCode = exitCode;
  HostMessagePosted(
      {nullptr, MessageKind::Quit, static_cast<uint64_t>(static_cast<int64_t>(exitCode)), 0});
}

// ---------------------------------------------------------------------------------------
// Dialogs: controls laid out in pixels, the focus on the first control that takes it.

WindowHandle CreateDialog(const DialogTemplate& dialogTemplate, WindowHandle parent,
                          DialogProcedure procedure) {
  if (InjectedFailure(PlatformCall::CreateDialog) || procedure == nullptr) return nullptr;
  if (parent != nullptr && !IsLiveWindow(parent)) return nullptr;
  WindowHandle dialog = NewWindow();
  if (dialog == nullptr) return nullptr;
  dialog->isDialog = true;
  dialog->dialogProcedure = procedure;
  dialog->parent = parent;
  dialog->resourceId = dialogTemplate.resourceId;
  dialog->rect = {0, 0, dialogTemplate.width * kPixelsPerDialogUnit + 2 * kDialogFrame,
                  dialogTemplate.height * kPixelsPerDialogUnit + 2 * kDialogFrame + kDialogCaption};
  for (const DialogControl& control : dialogTemplate.controls) {
    const int left = control.x * kPixelsPerDialogUnit;
    const int top = control.y * kPixelsPerDialogUnit;
    dialog->controls.push_back({control,
                                {left, top, left + control.width * kPixelsPerDialogUnit,
                                 top + control.height * kPixelsPerDialogUnit}});
  }
  MoveDialogFocus(dialog, false);
  if (!HostCreateWindow(dialog, nullptr)) return nullptr;
  dialog->alive.store(true, std::memory_order_release);
  SendMessage(dialog, MessageKind::InitDialog, 0, 0);
  return dialog;
}

bool SetDialogItemText(WindowHandle dialog, uint32_t controlId, const std::string& text) {
  if (InjectedFailure(PlatformCall::SetDialogItemText) || !IsLiveDialog(dialog)) return false;
  if (controlId == 0) return false;
  for (size_t i = 0; i < dialog->controls.size(); ++i) {
    if (dialog->controls[i].control.id != controlId) continue;
    dialog->controls[i].control.text = text;
    HostWindowChanged(dialog, static_cast<int>(i));
    return true;
  }
  return false;
}

// Enter presses the focused push button, else OK; Space the focused push button; Tab moves
// the focus (Shift+Tab back); the dialog's other keys go nowhere; the rest reaches the
// dialog procedure.
bool IsDialogMessage(WindowHandle dialog, const Message& message) {
  if (!IsLiveDialog(dialog) || message.window != dialog) return false;
  const DialogProcedure procedure = dialog->dialogProcedure;
  switch (message.kind) {
    case MessageKind::KeyDown: {
      const bool onButton = dialog->focused >= 0 && IsButton(dialog->controls[dialog->focused]);
      const uint32_t focusedId = onButton ? dialog->controls[dialog->focused].control.id : 0;
      if (message.wParam == kVkReturn) {
        procedure(dialog, MessageKind::Command, onButton ? focusedId : kIdOk, 0);
      } else if (message.wParam == kVkSpace && onButton) {
        procedure(dialog, MessageKind::Command, focusedId, 0);
      } else if (message.wParam == kVkTab) {
        MoveDialogFocus(dialog, ShiftDown());
        HostWindowChanged(dialog, -1);
      }
      return true;
    }
    case MessageKind::KeyUp:
    case MessageKind::Char:
    case MessageKind::SysKeyDown:
    case MessageKind::SysKeyUp:
    case MessageKind::SysChar:
      return true;
    default:
      procedure(dialog, message.kind, message.wParam, message.lParam);
      return true;
  }
}

int DialogButtonAt(WindowHandle dialog, int x, int y) {
  if (!IsLiveDialog(dialog)) return -1;
  const int clientX = x - kDialogFrame;
  const int clientY = y - kDialogFrame - kDialogCaption;
  for (size_t i = 0; i < dialog->controls.size(); ++i) {
    const DialogControlState& control = dialog->controls[i];
    if (IsButton(control) && Contains(control.rect, clientX, clientY)) return static_cast<int>(i);
  }
  return -1;
}

void MoveDialogFocus(WindowHandle dialog, bool backwards) {
  const int count = static_cast<int>(dialog->controls.size());
  if (count == 0) return;
  int index = dialog->focused < 0 ? (backwards ? 0 : count - 1) : dialog->focused;
  for (int step = 0; step < count; ++step) {
    index = (index + (backwards ? count - 1 : 1)) % count;
    if (Focusable(dialog->controls[index])) {
      dialog->focused = index;
      return;
    }
  }
}

std::vector<TopLevelWindow> MainWindowList() {
  std::vector<TopLevelWindow> list;
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    PlatformWindow& window = Model.windows[i];
    if (IsLiveWindow(&window) && !window.isDialog) list.push_back({window.className, window.title});
  }
  return list;
}
