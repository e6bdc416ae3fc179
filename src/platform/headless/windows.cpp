// Windows, messages, dialogs, message boxes and the top-level window list of the headless
// host. Window records stay until the reset, so a destroyed window's handle still answers
// (with failure), as a stale window handle does on Win32.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>

#include "platform/headless/headless_internal.h"

namespace {

// Dialog geometry: 2 pixels per dialog unit both ways (the System font's 8 x 16 cell), a
// 3-pixel frame round the client area and an 18-pixel caption bar.
constexpr int kPixelsPerDialogUnit = 2;
constexpr int kDialogFrame = 3;
constexpr int kDialogCaption = 18;
constexpr uint64_t kReturnKey = 0x0D;  // VK_RETURN
// The same value results when PostQuitMessage is given -1, since the int is widened to 64 bits;
// HeadlessMessageLoopStalled tells the two cases apart.
constexpr uint64_t kStalledExitCode = ~uint64_t{0};
constexpr auto kStallWait = std::chrono::seconds(5);

// Owns the records. Handles are plain pointers to them and stay valid as the vector grows, because
// growth moves the unique_ptrs and not the windows. Entries are only appended until ResetWindows,
// so the order is the order of creation.
std::vector<std::unique_ptr<PlatformWindow>> Windows;  // every window since the reset
std::map<std::string, WindowProcedure> WindowClasses;
std::atomic<PlatformWindow*> LatestMainWindow{nullptr};
std::vector<TopLevelWindow> OtherWindows;
std::vector<HeadlessMessageBox> MessageBoxes;
std::map<uint32_t, std::vector<uint32_t>> DialogScripts;  // resource id: commands left
int ScreenWidthPixels = 1024;
int ScreenHeightPixels = 768;
// Works like the Win32 display count: the pointer is visible from 0 upwards. Two hides bring it to
// -2, and then two shows are needed before it is visible again.
int CursorCounter = 0;
std::vector<bool> CursorCalls;

// The message queue: the one structure that several threads touch.
std::mutex QueueMutex;
// Waited on with QueueMutex held; signalled by each post, by the quit request and by
// WakeMessageWaiters.
std::condition_variable QueueChanged;
std::deque<Message> Queue;
// A history, not a queue: entries stay after the message has been taken, and quit requests are
// logged here although they never enter Queue.
std::vector<Message> PostedLog;
// Quit is a flag and not a queue entry, so it can be delivered after everything already queued,
// whatever the order of posting.
bool QuitPosted = false;
int QuitCode = 0;
bool Stalled = false;

// Reads through the pointer, so a non-null handle must belong to a record created since the last
// reset.
bool IsWindow(WindowHandle window) {
  return window != nullptr && window->alive.load();
}
bool IsDialog(WindowHandle window) {
  return IsWindow(window) && window->isDialog;
}

// The common path to a window's code for sent, dispatched and internal messages. A null or
// destroyed window swallows the message and yields 0; a dialog's bool result becomes 1 or 0.
int64_t CallProcedure(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (!IsWindow(window)) return 0;
  if (window->isDialog) {
    return window->dialogProcedure(window, kind, wParam, lParam) ? 1 : 0;
  }
  return window->procedure(window, kind, wParam, lParam);
}

// The oldest dialog still open, or null.
WindowHandle OpenDialog() {
  for (auto& window : Windows) {
    if (IsDialog(window.get())) return window.get();
  }
  return nullptr;
}

// The next scripted click for an open dialog (kIdOk once the script is used up).
bool TakeScriptedCommand(Message* message) {
  // Touches only main-thread state, so the callers run it without QueueMutex.
  WindowHandle dialog = OpenDialog();
  if (dialog == nullptr) return false;
  // With a script of {5, 2}, successive calls deliver 5, then 2, then kIdOk for as long as the
  // dialog stays open. The script belongs to the resource id, so dialogs made from the same
  // template use it up together.
  uint32_t command = kIdOk;
  auto script = DialogScripts.find(dialog->resourceId);
  if (script != DialogScripts.end() && !script->second.empty()) {
    command = script->second.front();
    script->second.erase(script->second.begin());
  }
  // Recorded when the command is handed out, before any procedure has seen it.
  dialog->commandsDelivered.push_back(command);
  *message = {dialog, MessageKind::Command, command, 0};
  return true;
}

// The caller must hold QueueMutex.
bool TakeQueued(Message* message) {
  if (Queue.empty()) return false;
  *message = Queue.front();
  Queue.pop_front();
  return true;
}

// Copies everything, so the record is a snapshot that later changes to the dialog do not reach.
HeadlessDialogRecord RecordOf(PlatformWindow& dialog) {
  HeadlessDialogRecord record;
  record.handle = &dialog;
  record.resourceId = dialog.resourceId;
  record.parent = dialog.parent;
  record.caption = dialog.title;
  record.controls = dialog.controls;
  record.alive = dialog.alive.load();
  record.shown = dialog.shown;
  record.paints = dialog.paints;
  record.rect = dialog.rect;
  record.commandsDelivered = dialog.commandsDelivered;
  return record;
}

// Owned dialogs go first, as on Win32; each window receives Destroy while it still exists.
void DestroyWithOwned(WindowHandle window) {
  // Set before anything else so that a procedure calling DestroyWindow on this window from its
  // Destroy handler gets false instead of starting a second round.
  window->destroying = true;
  // Indexed, with the size read again each time, because a procedure called during the recursion
  // may create windows and so reallocate the vector, which would invalidate iterators.
  for (size_t i = 0; i < Windows.size(); i++) {
    PlatformWindow* other = Windows[i].get();
    if (IsDialog(other) && other->parent == window && !other->destroying) {
      DestroyWithOwned(other);
    }
  }
  CallProcedure(window, MessageKind::Destroy, 0, 0);
  // Cleared only after the Destroy call: CallProcedure drops messages for a window that is no
  // longer alive.
  window->alive = false;
  if (LatestMainWindow.load() == window) LatestMainWindow = nullptr;
}

}  // namespace

// Queue and log change under one lock, so both hold posted messages in the same order. The window
// is not checked here; PostMessage does that for its callers.
void PostInternal(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  std::lock_guard lock(QueueMutex);
  Queue.push_back({window, kind, wParam, lParam});
  PostedLog.push_back({window, kind, wParam, lParam});
  QueueChanged.notify_all();
}

// Adds no message; it makes GetMessage go round its loop and look again at the quit flag and the
// number of running threads. Taking the lock keeps the signal from falling between that check and
// the wait.
void WakeMessageWaiters() {
  std::lock_guard lock(QueueMutex);
  QueueChanged.notify_all();
}

void ResetWindows() {
  {
    std::lock_guard lock(QueueMutex);
    Queue.clear();
    PostedLog.clear();
    QuitPosted = false;
    QuitCode = 0;
    Stalled = false;
  }
  // Frees the records without sending Destroy, and every handle given out before becomes invalid.
  Windows.clear();
  WindowClasses.clear();
  LatestMainWindow = nullptr;
  OtherWindows.clear();
  MessageBoxes.clear();
  DialogScripts.clear();
  ScreenWidthPixels = 1024;
  ScreenHeightPixels = 768;
  CursorCounter = 0;
  CursorCalls.clear();
}

// ---------------------------------------------------------------------------------------
// Main window.

void RegisterWindowClass(const WindowClass& windowClass) {
  // As RegisterClassEx: a second class of the same name is refused.
  WindowClasses.emplace(windowClass.name, windowClass.procedure);
}

// The procedure receives no message during creation. Null is returned for an injected failure, an
// unregistered class name or a class without a procedure.
WindowHandle CreateMainWindow(const std::string& className, const std::string& title, int x, int y,
                              int width, int height) {
  if (InjectedFailure(HeadlessCall::CreateMainWindow)) return nullptr;
  auto windowClass = WindowClasses.find(className);
  if (windowClass == WindowClasses.end() || windowClass->second == nullptr) return nullptr;
  auto window = std::make_unique<PlatformWindow>();
  window->className = className;
  window->title = title;
  // Stored as edges, with right and bottom exclusive: x 100 and width 640 give left 100 and right
  // 740.
  window->rect = {x, y, x + width, y + height};
  window->procedure = windowClass->second;
  Windows.push_back(std::move(window));
  LatestMainWindow = Windows.back().get();
  return Windows.back().get();
}

void ShowWindow(WindowHandle window) {
  if (IsWindow(window)) window->shown = true;
}

// Counts the paint and calls the procedure at once, past the queue, whether or not the window has
// been shown.
void UpdateWindow(WindowHandle window) {
  if (!IsWindow(window)) return;
  window->paints++;
  CallProcedure(window, MessageKind::Paint, 0, 0);
}

bool DestroyWindow(WindowHandle window) {
  if (InjectedFailure(HeadlessCall::DestroyWindow) || !IsWindow(window)) return false;
  // Still alive but already being destroyed, which happens when the call comes from inside a
  // Destroy handler.
  if (window->destroying) return false;
  DestroyWithOwned(window);
  return true;
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  if (InjectedFailure(HeadlessCall::SetWindowText) || !IsWindow(window)) return false;
  window->title = text;
  return true;
}

bool GetWindowRect(WindowHandle window, Rect* rect) {
  if (InjectedFailure(HeadlessCall::GetWindowRect) || !IsWindow(window) || rect == nullptr) {
    return false;
  }
  *rect = window->rect;
  return true;
}

bool SetWindowPosition(WindowHandle window, int x, int y) {
  if (InjectedFailure(HeadlessCall::SetWindowPosition) || !IsWindow(window)) return false;
  Rect& rect = window->rect;
  // The new value is built in full before it is assigned, so the size comes from the old edges:
  // {10, 20, 110, 70} moved to (0, 0) becomes {0, 0, 100, 50}.
  rect = {x, y, x + rect.right - rect.left, y + rect.bottom - rect.top};
  return true;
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
  for (auto& known : Windows) {
    // Compares addresses before reading through the handle, so a null or unknown handle just
    // leaves the defaults in place.
    if (known.get() != window) continue;
    info.exists = true;
    info.alive = window->alive.load();
    info.isDialog = window->isDialog;
    info.className = window->className;
    info.title = window->title;
    info.rect = window->rect;
    info.shown = window->shown;
    info.paints = window->paints;
  }
  return info;
}

WindowHandle HeadlessMainWindow() {
  return LatestMainWindow.load();
}

// ---------------------------------------------------------------------------------------
// Messages.

bool GetMessage(Message* message) {
  {
    std::lock_guard lock(QueueMutex);
    if (TakeQueued(message)) return true;
  }
  // Scripted clicks come after real messages but before waiting and quitting. While a dialog is
  // open this yields a command whenever the queue is empty, so the code below is reached only when
  // none is open.
  if (TakeScriptedCommand(message)) return true;
  std::unique_lock lock(QueueMutex);
  auto deadline = std::chrono::steady_clock::now() + kStallWait;
  for (;;) {
    // Looked at again because another thread may have posted after the first lock was released,
    // and after each wake-up.
    if (TakeQueued(message)) return true;
    // The flag stays set, so a further call with an empty queue reports Quit again; PeekMessage
    // clears it instead.
    if (QuitPosted) {
      *message = {nullptr, MessageKind::Quit, static_cast<uint64_t>(QuitCode), 0};
      return false;
    }
    auto now = std::chrono::steady_clock::now();
    if (HeadlessThreadsRunning() > 0) {
      // A running thread may still post, so the five seconds count from the last time one was seen
      // running.
      deadline = now + kStallWait;
    } else if (now >= deadline) {
      // Nothing is left that could post, so the loop is ended as if by Quit rather than hanging
      // for good.
      Stalled = true;
      *message = {nullptr, MessageKind::Quit, kStalledExitCode, 0};
      return false;
    }
    // The limit of 100 ms makes the thread count and the deadline get checked even if nobody
    // signals.
    QueueChanged.wait_for(lock, std::chrono::milliseconds(100));
  }
}

// Uses the same order as GetMessage, queue then script then quit, but returns false at once when
// there is nothing.
bool PeekMessage(Message* message) {
  {
    std::lock_guard lock(QueueMutex);
    if (TakeQueued(message)) return true;
  }
  if (TakeScriptedCommand(message)) return true;
  std::lock_guard lock(QueueMutex);
  if (!QuitPosted) return false;
  // PeekMessage hands out WM_QUIT like any other message.
  *message = {nullptr, MessageKind::Quit, static_cast<uint64_t>(QuitCode), 0};
  // Handed out once: the next call with nothing queued returns false.
  QuitPosted = false;
  return true;
}

void TranslateMessage(const Message&) {}

int64_t DispatchMessage(const Message& message) {
  if (message.kind == MessageKind::Quit) return 0;
  return CallProcedure(message.window, message.kind, message.wParam, message.lParam);
}

int64_t DefWindowProc(WindowHandle, MessageKind, uint64_t, int64_t) {
  return 0;
}

bool PostMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (InjectedFailure(HeadlessCall::PostMessage)) return false;
  // A null window is accepted and the message queued; dispatching it then does nothing and yields
  // 0.
  if (window != nullptr && !window->alive.load()) return false;
  PostInternal(window, kind, wParam, lParam);
  return true;
}

// Runs on the calling thread and leaves no trace in the queue or the posted log.
int64_t SendMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  return CallProcedure(window, kind, wParam, lParam);
}

// A second call before delivery replaces the exit code, while the log keeps both requests.
void PostQuitMessage(int exitCode) {
  std::lock_guard lock(QueueMutex);
  QuitPosted = true;
  QuitCode = exitCode;
  PostedLog.push_back({nullptr, MessageKind::Quit, static_cast<uint64_t>(exitCode), 0});
  QueueChanged.notify_all();
}

std::vector<Message> HeadlessPostedMessages() {
  std::lock_guard lock(QueueMutex);
  return PostedLog;
}

// Counts waiting messages only, without a pending quit or the scripted clicks still to come.
size_t HeadlessQueuedMessageCount() {
  std::lock_guard lock(QueueMutex);
  return Queue.size();
}

bool HeadlessMessageLoopStalled() {
  std::lock_guard lock(QueueMutex);
  return Stalled;
}

void HeadlessDeactivate() {
  WindowHandle main = LatestMainWindow.load();
  // Goes round PostMessage, so a failure injected for that call does not stop the deactivation.
  if (main != nullptr) PostInternal(main, MessageKind::ActivateApp, 0, 0);
}

void ShowSystemCursor(bool show) {
  CursorCounter += show ? 1 : -1;
  CursorCalls.push_back(show);
}

bool HeadlessSystemCursorVisible() {
  return CursorCounter >= 0;
}
std::vector<bool> HeadlessCursorCalls() {
  return CursorCalls;
}

// ---------------------------------------------------------------------------------------
// Dialogs.

WindowHandle CreateDialog(const DialogTemplate& dialogTemplate, WindowHandle parent,
                          DialogProcedure procedure) {
  if (InjectedFailure(HeadlessCall::CreateDialog) || procedure == nullptr) return nullptr;
  if (parent != nullptr && !IsWindow(parent)) return nullptr;
  auto dialog = std::make_unique<PlatformWindow>();
  dialog->isDialog = true;
  dialog->resourceId = dialogTemplate.resourceId;
  dialog->parent = parent;
  dialog->dialogProcedure = procedure;
  // A template of 100 by 50 units becomes 206 by 124 pixels: 200 + 6 across, 100 + 6 + 18 down.
  dialog->rect = {0, 0, dialogTemplate.width * kPixelsPerDialogUnit + 2 * kDialogFrame,
                  dialogTemplate.height * kPixelsPerDialogUnit + 2 * kDialogFrame + kDialogCaption};
  for (const DialogControl& control : dialogTemplate.controls) {
    // The history starts with the template's text, so one successful SetDialogItemText leaves two
    // entries.
    dialog->controls.push_back({control.id, control.kind, control.text, {control.text}});
  }
  Windows.push_back(std::move(dialog));
  // Taken before InitDialog is sent, because the procedure may create further windows and
  // Windows.back() would then be another one. The record is already listed, so the procedure can
  // set item texts.
  WindowHandle handle = Windows.back().get();
  CallProcedure(handle, MessageKind::InitDialog, 0, 0);
  return handle;
}

bool SetDialogItemText(WindowHandle dialog, uint32_t controlId, const std::string& text) {
  if (InjectedFailure(HeadlessCall::SetDialogItemText) || !IsDialog(dialog)) return false;
  // 0 marks controls without an identifier, so it must not match the first of them.
  if (controlId == 0) return false;
  for (HeadlessControlRecord& control : dialog->controls) {
    if (control.id != controlId) continue;
    control.text = text;
    control.history.push_back(text);
    return true;
  }
  return false;
}

bool IsDialogMessage(WindowHandle dialog, const Message& message) {
  // False tells the message loop that the message is not for this dialog and still has to be
  // dispatched.
  if (!IsDialog(dialog) || message.window != dialog) return false;
  if (message.kind == MessageKind::KeyDown && message.wParam == kReturnKey) {
    CallProcedure(dialog, MessageKind::Command, kIdOk, 0);  // Enter presses OK
    return true;
  }
  CallProcedure(dialog, message.kind, message.wParam, message.lParam);
  return true;
}

// Replaces what was left of an earlier script for this id, also for a dialog that is already open.
void HeadlessScriptDialog(uint32_t resourceId, std::vector<uint32_t> commandIds) {
  DialogScripts[resourceId] = std::move(commandIds);
}

std::vector<HeadlessDialogRecord> HeadlessDialogs() {
  std::vector<HeadlessDialogRecord> records;
  for (auto& window : Windows) {
    if (window->isDialog) records.push_back(RecordOf(*window));
  }
  return records;
}

std::string HeadlessDialogItemText(uint32_t resourceId, uint32_t controlId) {
  std::string text;
  for (auto& window : Windows) {
    if (!window->isDialog || window->resourceId != resourceId) continue;
    for (const HeadlessControlRecord& control : window->controls) {
      // No early exit: the last match wins, so the text comes from the newest dialog with this id,
      // destroyed or not. It is empty when nothing matches.
      if (control.id == controlId) text = control.text;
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
  // The configured windows come first, followed by the live main windows in order of creation,
  // shown or not.
  std::vector<TopLevelWindow> list = OtherWindows;
  for (auto& window : Windows) {
    if (IsWindow(window.get()) && !window->isDialog) {
      list.push_back({window->className, window->title});
    }
  }
  return list;
}
