// Windows, messages, dialogs, message boxes and the top-level window list of the headless
// host: the model's windows with nothing to show, scripted clicks for open dialogs, a log of
// everything posted, and a message loop that gives up when nothing can ever arrive.
#include <chrono>
#include <map>

#include "platform/headless/headless_internal.h"

std::condition_variable QueueChanged;

namespace {

constexpr auto kStallWait = std::chrono::seconds(5);
constexpr auto kWaitStep = std::chrono::milliseconds(100);

// Beside each window record of the model: its controls' texts so far and the scripted
// commands delivered to it.
struct DialogLog {
  std::vector<std::vector<std::string>> history;
  std::vector<uint32_t> commandsDelivered;
};
std::array<DialogLog, kMaxWindows> DialogLogs;

std::vector<TopLevelWindow> OtherWindows;
std::vector<HeadlessMessageBox> MessageBoxes;
std::map<uint32_t, std::vector<uint32_t>> DialogScripts;  // resource id: commands left
int ScreenWidthPixels = 1024;
int ScreenHeightPixels = 768;
std::vector<bool> CursorCalls;

// With the model queue's mutex.
std::vector<Message> PostedLog;
bool Stalled = false;
std::chrono::steady_clock::time_point StallDeadline;

bool Known(WindowHandle window) {
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    if (&Model.windows[i] == window) return true;
  }
  return false;
}

// The oldest dialog still open, or null.
WindowHandle OpenDialog() {
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    if (IsLiveDialog(&Model.windows[i])) return &Model.windows[i];
  }
  return nullptr;
}

HeadlessDialogRecord RecordOf(PlatformWindow& dialog) {
  const DialogLog& log = DialogLogs[WindowIndex(&dialog)];
  HeadlessDialogRecord record;
  record.handle = &dialog;
  record.resourceId = dialog.resourceId;
  record.parent = dialog.parent;
  record.caption = dialog.title;
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    const DialogControl& control = dialog.controls[i].control;
    record.controls.push_back({control.id, control.kind, control.text, log.history[i]});
  }
  record.alive = dialog.alive.load();
  record.shown = dialog.shown;
  record.paints = dialog.paints;
  record.rect = dialog.rect;
  record.commandsDelivered = log.commandsDelivered;
  return record;
}

}  // namespace

void ResetWindows() {
  {
    std::lock_guard lock(Model.queue.mutex);
    PostedLog.clear();
    Stalled = false;
  }
  DialogLogs = {};
  OtherWindows.clear();
  MessageBoxes.clear();
  DialogScripts.clear();
  ScreenWidthPixels = 1024;
  ScreenHeightPixels = 768;
  CursorCalls.clear();
}

// ---------------------------------------------------------------------------------------
// The model's windows: nothing to show.

bool HostCreateWindow(WindowHandle window, const WindowClass*) {
  DialogLog& log = DialogLogs[WindowIndex(window)];
  log = {};
  for (const DialogControlState& control : window->controls)
    log.history.push_back({control.control.text});
  return true;
}

void HostShowWindow(WindowHandle) {}
void HostPaintWindow(WindowHandle, bool) {}
void HostReadWindowRect(WindowHandle) {}
void HostMoveWindow(WindowHandle) {}
void HostDestroyWindow(WindowHandle) {}

void HostWindowChanged(WindowHandle window, int control) {
  if (control >= 0) {
    DialogLogs[WindowIndex(window)].history[control].push_back(
        window->controls[control].control.text);
  }
}

void HostShowCursor(bool show) {
  CursorCalls.push_back(show);
}

int ScreenWidth() {
  return ScreenWidthPixels;
}
int ScreenHeight() {
  return ScreenHeightPixels;
}

void HeadlessSetScreenSize(int width, int height) {
  ScreenWidthPixels = width;
  ScreenHeightPixels = height;
}

HeadlessWindowInfo HeadlessGetWindowInfo(WindowHandle window) {
  HeadlessWindowInfo info;
  if (!Known(window)) return info;
  info.exists = true;
  info.alive = window->alive.load();
  info.isDialog = window->isDialog;
  info.className = window->className;
  info.title = window->title;
  info.rect = window->rect;
  info.shown = window->shown;
  info.paints = window->paints;
  return info;
}

WindowHandle HeadlessMainWindow() {
  return Model.mainWindow.load();
}

bool HeadlessSystemCursorVisible() {
  return Model.cursorCounter >= 0;
}
std::vector<bool> HeadlessCursorCalls() {
  return CursorCalls;
}

// ---------------------------------------------------------------------------------------
// Messages. While a dialog is open, a poll that finds nothing queued clicks its next
// scripted button.

void HostPollEvents() {
  std::lock_guard lock(Model.queue.mutex);
  StallDeadline = std::chrono::steady_clock::now() + kStallWait;
}

bool HostDeliverEvents() {
  WindowHandle dialog = OpenDialog();
  if (dialog == nullptr) return false;
  uint32_t command = kIdOk;
  auto script = DialogScripts.find(dialog->resourceId);
  if (script != DialogScripts.end() && !script->second.empty()) {
    command = script->second.front();
    script->second.erase(script->second.begin());
  }
  DialogLogs[WindowIndex(dialog)].commandsDelivered.push_back(command);
  QueueInputMessage(dialog, MessageKind::Command, command, 0);
  return true;
}

// Nothing can arrive once no machine thread has run for 5 s of real time and nothing was
// posted: the loop then ends, so that a broken test ends too.
bool HostWaitForEvents() {
  std::unique_lock lock(Model.queue.mutex);
  if (!Model.queue.posted.empty() || Model.queue.quitPosted) return true;
  const auto now = std::chrono::steady_clock::now();
  if (HeadlessThreadsRunning() > 0) {
    StallDeadline = now + kStallWait;
  } else if (now >= StallDeadline) {
    Stalled = true;
    return false;
  }
  QueueChanged.wait_for(lock, kWaitStep);
  return true;
}

void HostMessagePosted(const Message& message) {
  PostedLog.push_back(message);
  QueueChanged.notify_all();
}

std::vector<Message> HeadlessPostedMessages() {
  std::lock_guard lock(Model.queue.mutex);
  return PostedLog;
}

size_t HeadlessQueuedMessageCount() {
  std::lock_guard lock(Model.queue.mutex);
  return Model.queue.posted.size() + Model.queue.input.size();
}

bool HeadlessMessageLoopStalled() {
  std::lock_guard lock(Model.queue.mutex);
  return Stalled;
}

void HeadlessDeactivate() {
  WindowHandle main = Model.mainWindow.load();
  if (main == nullptr) return;
  std::lock_guard lock(Model.queue.mutex);
  Model.queue.posted.push_back({main, MessageKind::ActivateApp, 0, 0});
  HostMessagePosted(Model.queue.posted.back());
}

// ---------------------------------------------------------------------------------------
// Dialogs.

void HeadlessScriptDialog(uint32_t resourceId, std::vector<uint32_t> commandIds) {
  DialogScripts[resourceId] = std::move(commandIds);
}

std::vector<HeadlessDialogRecord> HeadlessDialogs() {
  std::vector<HeadlessDialogRecord> records;
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    if (Model.windows[i].isDialog) records.push_back(RecordOf(Model.windows[i]));
  }
  return records;
}

std::string HeadlessDialogItemText(uint32_t resourceId, uint32_t controlId) {
  std::string text;
  for (size_t i = 0; i < Model.windowCount.load(); ++i) {
    const PlatformWindow& window = Model.windows[i];
    if (!window.isDialog || window.resourceId != resourceId) continue;
    for (const DialogControlState& control : window.controls) {
      if (control.control.id == controlId) text = control.control.text;
    }
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Message boxes and the top-level windows.

void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  // Records the box and returns at once, so the caller is never held up waiting for a click.
  MessageBoxes.push_back({caption, text});
}

std::vector<HeadlessMessageBox> HeadlessMessageBoxes() {
  return MessageBoxes;
}

void HeadlessSetTopLevelWindows(const std::vector<TopLevelWindow>& windows) {
  OtherWindows = windows;
}

std::vector<TopLevelWindow> ListTopLevelWindows() {
  std::vector<TopLevelWindow> list = OtherWindows;
  for (const TopLevelWindow& window : MainWindowList())
    list.push_back(window);
  return list;
}
