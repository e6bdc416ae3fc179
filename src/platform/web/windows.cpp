// Windows, messages, dialogs and message boxes on the page. The main window is the canvas;
// a dialog is an element drawn over it whose buttons post their commands; a message box is
// a page dialog that the program waits on, and a line on the console. GetMessage and
// PeekMessage wait for animation frames, which is where the machine runs.
#include <emscripten.h>

#include <algorithm>

#include "platform/web/web_host.h"

WebWindows Windows;

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// Dialog units to pixels for the System font (8 x 16 average character cell).
constexpr int kDialogUnitX = 2;
constexpr int kDialogUnitY = 2;

EM_JS(void, PageShowCanvas, (int show), { Module.kovaPage.showCanvas(!!show); });
EM_JS(void, PageShowCursor, (int show), { Module.kovaPage.showCursor(!!show); });
EM_JS(void, PageSetTitle, (const char* title), { document.title = UTF8ToString(title); });
EM_JS(void, PageCreateDialog, (int id, int width, int height),
      { Module.kovaPage.createDialog(id, width, height); });
EM_JS(void, PageAddControl,
      (int dialog, int control, int kind, int x, int y, int width, int height, const char* text), {
        Module.kovaPage.addControl(dialog, control, kind, x, y, width, height, UTF8ToString(text));
      });
EM_JS(void, PageSetControlText, (int dialog, int control, const char* text),
      { Module.kovaPage.setControlText(dialog, control, UTF8ToString(text)); });
EM_JS(void, PageShowDialog, (int dialog), { Module.kovaPage.showDialog(dialog); });
EM_JS(void, PageRemoveDialog, (int dialog), { Module.kovaPage.removeDialog(dialog); });
// Waits until the player closes the box; the page goes on drawing meanwhile.
EM_ASYNC_JS(void, PageMessageBox, (const char* caption, const char* text),
            { await Module.kovaPage.messageBox(UTF8ToString(caption), UTF8ToString(text)); });

WindowHandle NewWindow() {
  Windows.windows.push_back(std::make_unique<PlatformWindow>());
  WindowHandle window = Windows.windows.back().get();
  window->id = static_cast<int>(Windows.windows.size());
  return window;
}

WindowHandle WindowWithId(int id) {
  if (id <= 0 || id > static_cast<int>(Windows.windows.size())) return nullptr;
  WindowHandle window = Windows.windows[id - 1].get();
  return window->alive ? window : nullptr;
}

bool TakeMessage(Message* message) {
  if (!Windows.messages.empty()) {
    *message = Windows.messages.front();
    Windows.messages.pop_front();
    return true;
  }
  if (Windows.quitPosted) {
    Windows.quitPosted = false;
    *message = Message{nullptr, MessageKind::Quit, static_cast<uint64_t>(Windows.exitCode), 0};
    return true;
  }
  return false;
}

// The open dialog that takes Enter, if any: the newest live one.
WindowHandle OpenDialog() {
  for (auto it = Windows.windows.rbegin(); it != Windows.windows.rend(); ++it) {
    if ((*it)->alive && (*it)->isDialog) return it->get();
  }
  return nullptr;
}

}  // namespace

// The page's buttons and keys: a click on a dialog's button, Enter for the open dialog.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaDialogCommand(int dialogId, int controlId) {
  WindowHandle dialog = WindowWithId(dialogId);
  if (dialog != nullptr && dialog->isDialog) {
    PostMessage(dialog, MessageKind::Command, static_cast<uint32_t>(controlId), 0);
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaDialogEnter() {
  WindowHandle dialog = OpenDialog();
  if (dialog != nullptr) PostMessage(dialog, MessageKind::Command, kIdOk, 0);
}

// The page hidden (another tab, the window minimised) is the application losing activation.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaActivate(int active) {
  if (Windows.mainWindow != nullptr && Windows.mainWindow->alive) {
    PostMessage(Windows.mainWindow, MessageKind::ActivateApp, active != 0 ? 1 : 0, 0);
  }
}

bool IsLiveWindow(WindowHandle window) {
  return window != nullptr && window->alive;
}

void RegisterWindowClass(const WindowClass& windowClass) {
  Windows.classes.push_back(windowClass);
}

WindowHandle CreateMainWindow(const std::string& className, const std::string& title, int x, int y,
                              int width, int height) {
  auto found = std::find_if(Windows.classes.begin(), Windows.classes.end(),
                            [&](const WindowClass& c) { return c.name == className; });
  if (found == Windows.classes.end()) return nullptr;
  WindowHandle window = NewWindow();
  window->className = className;
  window->title = title;
  window->rect = {x, y, x + width, y + height};
  window->procedure = found->procedure;
  if (Windows.mainWindow == nullptr) Windows.mainWindow = window;
  PageSetTitle(title.c_str());
  return window;
}

void ShowWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return;
  if (window->isDialog) {
    PageShowDialog(window->id);
  } else {
    PageShowCanvas(1);
  }
}

void UpdateWindow(WindowHandle window) {
  if (IsLiveWindow(window) && window->procedure != nullptr) {
    window->procedure(window, MessageKind::Paint, 0, 0);
  }
}

bool DestroyWindow(WindowHandle window) {
  if (!IsLiveWindow(window)) return false;
  if (window->isDialog) {
    PageRemoveDialog(window->id);
    window->alive = false;
    return true;
  }
  for (auto& other : Windows.windows) {  // its dialogs go with it
    if (other->alive && other->parent == window) DestroyWindow(other.get());
  }
  window->procedure(window, MessageKind::Destroy, 0, 0);
  window->alive = false;
  if (Windows.mainWindow == window) PageShowCanvas(0);
  return true;
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  if (!IsLiveWindow(window)) return false;
  window->title = text;
  if (window == Windows.mainWindow) PageSetTitle(text.c_str());
  return true;
}

bool GetWindowRect(WindowHandle window, Rect* rect) {
  if (!IsLiveWindow(window) || rect == nullptr) return false;
  *rect = window->rect;
  return true;
}

bool SetWindowPosition(WindowHandle window, int x, int y) {
  if (!IsLiveWindow(window)) return false;
  window->rect = {x, y, x + window->rect.right - window->rect.left,
                  y + window->rect.bottom - window->rect.top};
  return true;
}

int ScreenWidth() {
  return kScreenWidth;
}
int ScreenHeight() {
  return kScreenHeight;
}

bool GetMessage(Message* message) {
  while (!TakeMessage(message)) {
    WaitForAnimationFrame();
    RunAnimationFrame();
  }
  return message->kind != MessageKind::Quit;
}

bool PeekMessage(Message* message) {
  if (TakeMessage(message)) return true;
  // Nothing waiting: the caller polls, so let the page draw and take input first.
  WaitForAnimationFrame();
  RunAnimationFrame();
  return TakeMessage(message);
}

void TranslateMessage(const Message&) {}

int64_t DispatchMessage(const Message& message) {
  WindowHandle window = message.window;
  if (!IsLiveWindow(window)) return 0;
  if (window->isDialog) {
    window->dialogProcedure(window, message.kind, message.wParam, message.lParam);
    return 0;
  }
  return window->procedure(window, message.kind, message.wParam, message.lParam);
}

int64_t DefWindowProc(WindowHandle, MessageKind, uint64_t, int64_t) {
  return 0;
}

bool PostMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (!IsLiveWindow(window)) return false;
  Windows.messages.push_back({window, kind, wParam, lParam});
  return true;
}

int64_t SendMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  return DispatchMessage({window, kind, wParam, lParam});
}

void PostQuitMessage(int exitCode) {
  Windows.quitPosted = true;
  Windows.exitCode = exitCode;
}

void ShowSystemCursor(bool show) {
  PageShowCursor(show ? 1 : 0);
}

WindowHandle CreateDialog(const DialogTemplate& dialogTemplate, WindowHandle parent,
                          DialogProcedure procedure) {
  if (procedure == nullptr) return nullptr;
  WindowHandle dialog = NewWindow();
  dialog->isDialog = true;
  dialog->dialogProcedure = procedure;
  dialog->parent = parent;
  const int width = dialogTemplate.width * kDialogUnitX;
  const int height = dialogTemplate.height * kDialogUnitY;
  dialog->rect = {0, 0, width, height};
  PageCreateDialog(dialog->id, width, height);
  for (const DialogControl& control : dialogTemplate.controls) {
    PageAddControl(dialog->id, static_cast<int>(control.id), static_cast<int>(control.kind),
                   control.x * kDialogUnitX, control.y * kDialogUnitY, control.width * kDialogUnitX,
                   control.height * kDialogUnitY, control.text.c_str());
  }
  procedure(dialog, MessageKind::InitDialog, 0, 0);
  return dialog;
}

bool SetDialogItemText(WindowHandle dialog, uint32_t controlId, const std::string& text) {
  if (!IsLiveWindow(dialog) || !dialog->isDialog) return false;
  PageSetControlText(dialog->id, static_cast<int>(controlId), text.c_str());
  return true;
}

bool IsDialogMessage(WindowHandle dialog, const Message& message) {
  if (!IsLiveWindow(dialog) || message.window != dialog) return false;
  dialog->dialogProcedure(dialog, message.kind, message.wParam, message.lParam);
  return true;
}

// The box stays on the page until the player closes it, and the program waits for that, as
// a message box makes it wait on Windows. Every box comes from the start-up or the end of a
// run, outside the machine's turns.
void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  if (HoldMessageBoxes) return;
  PageMessageBox(caption.c_str(), text.c_str());
}

std::vector<TopLevelWindow> ListTopLevelWindows() {
  std::vector<TopLevelWindow> list;
  for (auto& window : Windows.windows) {
    if (window->alive && !window->isDialog) list.push_back({window->className, window->title});
  }
  return list;
}
