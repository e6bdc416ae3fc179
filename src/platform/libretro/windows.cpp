// The model's windows in the core: the frontend's picture is the main window, and there is
// nothing else to show; a message box becomes a message on the frontend's screen and in its
// log. Messages are taken by the core between frames (core.cpp), never waited for. The input
// devices need nothing of the host: the core puts the frontend's input into the model.
#include <algorithm>

#include "platform/libretro/libretro_host.h"

bool HostCreateWindow(WindowHandle, const WindowClass*) {
  return true;
}

void HostShowWindow(WindowHandle) {}
void HostPaintWindow(WindowHandle, bool) {}
void HostWindowChanged(WindowHandle, int) {}
void HostReadWindowRect(WindowHandle) {}
void HostMoveWindow(WindowHandle) {}
void HostDestroyWindow(WindowHandle) {}
void HostShowCursor(bool) {}

int ScreenWidth() {
  return kScreenWidth;
}
int ScreenHeight() {
  return kScreenHeight;
}

void HostPollEvents() {}

bool HostDeliverEvents() {
  return false;
}

// Nothing arrives while a frontend's call waits: the core never waits for a message.
bool HostWaitForEvents() {
  return false;
}

void HostMessagePosted(const Message&) {}

// The frontend owns the mouse and polls the keys: nothing to do when the devices are used.
void HostMouseAcquired(bool) {}
void HostKeyboardRead(uint64_t) {}

void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  ShowFrontendMessage(caption + ": " + line, RETRO_LOG_ERROR);
}

std::vector<TopLevelWindow> ListTopLevelWindows() {
  return MainWindowList();
}
