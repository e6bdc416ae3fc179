// The model's windows on the page. The main window is the canvas; a dialog is an element
// drawn over it whose buttons post their commands; a message box is a page dialog that the
// program waits on. GetMessage and PeekMessage wait for animation frames, which is where the
// machine runs.
#include <emscripten.h>

#include "platform/web/web_host.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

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

// The page's name for a dialog's element.
int PageId(WindowHandle window) {
  return static_cast<int>(WindowIndex(window)) + 1;
}

WindowHandle DialogWithPageId(int id) {
  if (id <= 0 || static_cast<size_t>(id) > Model.windowCount.load()) return nullptr;
  WindowHandle window = &Model.windows[id - 1];
  return IsLiveDialog(window) ? window : nullptr;
}

// The open dialog that takes Enter, if any: the newest live one.
WindowHandle NewestDialog() {
  for (size_t i = Model.windowCount.load(); i-- > 0;) {
    if (IsLiveDialog(&Model.windows[i])) return &Model.windows[i];
  }
  return nullptr;
}

void RunOneFrame() {
  WaitForAnimationFrame();
  RunAnimationFrame();
}

}  // namespace

// The page's buttons and keys: a click on a dialog's button, Enter for the open dialog.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaDialogCommand(int dialogId, int controlId) {
  WindowHandle dialog = DialogWithPageId(dialogId);
  if (dialog != nullptr) {
    PostMessage(dialog, MessageKind::Command, static_cast<uint32_t>(controlId), 0);
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaDialogEnter() {
  WindowHandle dialog = NewestDialog();
  if (dialog != nullptr) PostMessage(dialog, MessageKind::Command, kIdOk, 0);
}

// The page hidden (another tab, the window minimised) is the application losing activation.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaActivate(int active) {
  WindowHandle main = Model.mainWindow.load();
  if (main != nullptr) PostMessage(main, MessageKind::ActivateApp, active != 0 ? 1 : 0, 0);
}

// A dialog's element holds its client area: the page draws its own frame.
bool HostCreateWindow(WindowHandle window, const WindowClass*) {
  if (!window->isDialog) {
    PageSetTitle(window->title.c_str());
    return true;
  }
  const int id = PageId(window);
  PageCreateDialog(id, window->rect.right - 2 * kDialogFrame,
                   window->rect.bottom - 2 * kDialogFrame - kDialogCaption);
  for (const DialogControlState& control : window->controls) {
    const Rect& rect = control.rect;
    PageAddControl(id, static_cast<int>(control.control.id), static_cast<int>(control.control.kind),
                   rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   control.control.text.c_str());
  }
  return true;
}

void HostShowWindow(WindowHandle window) {
  if (window->isDialog) {
    PageShowDialog(PageId(window));
  } else {
    PageShowCanvas(1);
  }
}

void HostPaintWindow(WindowHandle, bool) {}
void HostReadWindowRect(WindowHandle) {}
void HostMoveWindow(WindowHandle) {}

void HostWindowChanged(WindowHandle window, int control) {
  if (window == Model.mainWindow.load()) PageSetTitle(window->title.c_str());
  if (control < 0) return;
  const DialogControl& changed = window->controls[control].control;
  PageSetControlText(PageId(window), static_cast<int>(changed.id), changed.text.c_str());
}

void HostDestroyWindow(WindowHandle window) {
  if (window->isDialog) {
    PageRemoveDialog(PageId(window));
  } else {
    PageShowCanvas(0);
  }
}

void HostShowCursor(bool) {
  PageShowCursor(Model.cursorCounter >= 0 ? 1 : 0);
}

int ScreenWidth() {
  return kScreenWidth;
}
int ScreenHeight() {
  return kScreenHeight;
}

// Nothing waiting: the caller polls or waits, so the page draws and takes input first.
void HostPollEvents() {}

bool HostDeliverEvents() {
  RunOneFrame();
  return true;
}

bool HostWaitForEvents() {
  RunOneFrame();
  return true;
}

void HostMessagePosted(const Message&) {}

// The box stays on the page until the player closes it, and the program waits for that, as
// a message box makes it wait on Windows. Every box comes from the start-up or the end of a
// run, outside the machine's turns.
void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  if (HoldMessageBoxes) return;
  PageMessageBox(caption.c_str(), text.c_str());
}

std::vector<TopLevelWindow> ListTopLevelWindows() {
  return MainWindowList();
}
