// Windows and messages on Win32: the main window's class with the resource icons, the
// message loop, posting, the window procedure's translation, message boxes, the list of
// top-level windows, the pointer and the screen size.
#include <array>
#include <vector>

#include "platform/win32/win32_host.h"

namespace {

constexpr int kLargeIconId = 107;
constexpr int kSmallIconId = 108;
constexpr int kWindowTextBuffer = 256;  // GetClassName and GetWindowText buffers

// The procedures of the registered classes; the system registers one.
struct RegisteredClass {
  std::wstring name;
  WindowProcedure procedure = nullptr;
};
std::vector<RegisteredClass> Classes;

int MainShowCommand = SW_SHOWDEFAULT;
bool MainWindowShown = false;

struct NamedMessage {
  MessageKind kind;
  UINT code;
};
constexpr std::array<NamedMessage, 13> kNamedMessages = {{
    {MessageKind::Destroy, WM_DESTROY},
    {MessageKind::ActivateApp, WM_ACTIVATEAPP},
    {MessageKind::KeyDown, WM_KEYDOWN},
    {MessageKind::KeyUp, WM_KEYUP},
    {MessageKind::Char, WM_CHAR},
    {MessageKind::SysKeyDown, WM_SYSKEYDOWN},
    {MessageKind::SysKeyUp, WM_SYSKEYUP},
    {MessageKind::SysChar, WM_SYSCHAR},
    {MessageKind::SysCommand, WM_SYSCOMMAND},
    {MessageKind::Command, WM_COMMAND},
    {MessageKind::InitDialog, WM_INITDIALOG},
    {MessageKind::Paint, WM_PAINT},
    {MessageKind::Quit, WM_QUIT},
}};

WindowProcedure ProcedureOfClass(HWND window) {
  std::array<wchar_t, kWindowTextBuffer> name{};
  const int length = GetClassNameW(window, name.data(), kWindowTextBuffer);
  for (const RegisteredClass& registered : Classes) {
    if (registered.name.compare(0, std::wstring::npos, name.data(), length) == 0) {
      return registered.procedure;
    }
  }
  return nullptr;
}

// Every message of a window of our classes goes through the system's procedure.
LRESULT CALLBACK ClassWindowProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
  const WindowProcedure procedure = ProcedureOfClass(window);
  if (procedure == nullptr) return DefWindowProcW(window, code, wParam, lParam);
  return static_cast<LRESULT>(procedure(Handle(window), KindOfMessage(code), wParam, lParam));
}

std::string WindowText(HWND window, int (*read)(HWND, wchar_t*, int)) {
  std::array<wchar_t, kWindowTextBuffer> text{};
  const int length = read(window, text.data(), kWindowTextBuffer);
  return Utf8FromWide(text.data(), length);
}

int ReadClassName(HWND window, wchar_t* text, int size) {
  return GetClassNameW(window, text, size);
}

int ReadWindowTitle(HWND window, wchar_t* text, int size) {
  return GetWindowTextW(window, text, size);
}

BOOL CALLBACK AddTopLevelWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<TopLevelWindow>*>(list)->push_back(
      {WindowText(window, ReadClassName), WindowText(window, ReadWindowTitle)});
  return TRUE;  // always on to the last window
}

}  // namespace

HINSTANCE ProgramInstance() {
  return GetModuleHandleW(nullptr);
}

void SetMainShowCommand(int showCommand) {
  MainShowCommand = showCommand;
}

MessageKind KindOfMessage(UINT code) {
  for (const NamedMessage& named : kNamedMessages) {
    if (named.code == code) return named.kind;
  }
  return static_cast<MessageKind>(kRawMessage | code);
}

UINT CodeOfMessage(MessageKind kind) {
  const auto value = static_cast<uint32_t>(kind);
  if ((value & kRawMessage) != 0) return value & ~kRawMessage;
  for (const NamedMessage& named : kNamedMessages) {
    if (named.kind == kind) return named.code;
  }
  return WM_NULL;
}

Message MessageFromMsg(const MSG& msg) {
  return {Handle(msg.hwnd), KindOfMessage(msg.message), static_cast<uint64_t>(msg.wParam),
          static_cast<int64_t>(msg.lParam)};
}

MSG MsgFromMessage(const Message& message) {
  MSG msg{};
  msg.hwnd = Hwnd(message.window);
  msg.message = CodeOfMessage(message.kind);
  msg.wParam = static_cast<WPARAM>(message.wParam);
  msg.lParam = static_cast<LPARAM>(message.lParam);
  msg.time = GetMessageTime();
  const DWORD position = GetMessagePos();
  msg.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  return msg;
}

// The icons are resources 107 and 108 of the executable, made at build time from the same
// pictures that the class carries in memory.
void RegisterWindowClass(const WindowClass& windowClass) {
  const HINSTANCE instance = ProgramInstance();
  Classes.push_back({WideFromUtf8(windowClass.name), windowClass.procedure});
  WNDCLASSEXW description{};
  description.cbSize = sizeof(description);
  description.style = CS_HREDRAW | CS_VREDRAW;
  description.lpfnWndProc = ClassWindowProcedure;
  description.hInstance = instance;
  description.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kLargeIconId));
  description.hIconSm = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(kSmallIconId), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  description.lpszClassName = Classes.back().name.c_str();
  RegisterClassExW(&description);
}

WindowHandle CreateMainWindow(const std::string& className, const std::string& title, int x, int y,
                              int width, int height) {
  RECT rect = {x, y, x + width, y + height};
  AdjustWindowRect(&rect, WS_POPUP, FALSE);
  const HWND window =
      CreateWindowExW(0, WideFromUtf8(className).c_str(), WideFromUtf8(title).c_str(), WS_POPUP,
                      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                      nullptr, ProgramInstance(), nullptr);
  return Handle(window);
}

void ShowWindow(WindowHandle window) {
  const bool dialog = GetParent(Hwnd(window)) != nullptr;
  int command = SW_SHOW;
  if (!dialog && !MainWindowShown) {
    command = MainShowCommand;
    MainWindowShown = true;
  }
  ::ShowWindow(Hwnd(window), command);
}

// Paints the window and its controls once, now.
void UpdateWindow(WindowHandle window) {
  ::UpdateWindow(Hwnd(window));
  RedrawWindow(Hwnd(window), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool DestroyWindow(WindowHandle window) {
  return ::DestroyWindow(Hwnd(window)) != FALSE;
}

bool SetWindowText(WindowHandle window, const std::string& text) {
  return SetWindowTextW(Hwnd(window), WideFromUtf8(text).c_str()) != FALSE;
}

bool GetWindowRect(WindowHandle window, Rect* rect) {
  if (rect == nullptr) return false;
  RECT windowRect{};
  if (!::GetWindowRect(Hwnd(window), &windowRect)) return false;
  *rect = {windowRect.left, windowRect.top, windowRect.right, windowRect.bottom};
  return true;
}

bool SetWindowPosition(WindowHandle window, int x, int y) {
  return SetWindowPos(Hwnd(window), nullptr, x, y, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

int ScreenWidth() {
  return GetSystemMetrics(SM_CXSCREEN);
}

int ScreenHeight() {
  return GetSystemMetrics(SM_CYSCREEN);
}

bool GetMessage(Message* message) {
  MSG msg{};
  const BOOL result = GetMessageW(&msg, nullptr, 0, 0);
  *message = MessageFromMsg(msg);
  return result > 0;  // 0 for WM_QUIT, -1 for an error: both end the loop
}

bool PeekMessage(Message* message) {
  MSG msg{};
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  *message = MessageFromMsg(msg);
  return true;
}

void TranslateMessage(const Message& message) {
  const MSG msg = MsgFromMessage(message);
  ::TranslateMessage(&msg);
}

int64_t DispatchMessage(const Message& message) {
  const MSG msg = MsgFromMessage(message);
  return DispatchMessageW(&msg);
}

int64_t DefWindowProc(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  return DefWindowProcW(Hwnd(window), CodeOfMessage(kind), static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam));
}

bool PostMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  return PostMessageW(Hwnd(window), CodeOfMessage(kind), static_cast<WPARAM>(wParam),
                      static_cast<LPARAM>(lParam)) != FALSE;
}

int64_t SendMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  return SendMessageW(Hwnd(window), CodeOfMessage(kind), static_cast<WPARAM>(wParam),
                      static_cast<LPARAM>(lParam));
}

void PostQuitToThread(int exitCode) {
  ::PostQuitMessage(exitCode);
}

void ShowSystemCursor(bool show) {
  ShowCursor(show ? TRUE : FALSE);
}

// Written to standard error first, so that whoever started the program reads the text while
// the box waits for its OK.
void ShowErrorMessageBox(const std::string& text, const std::string& caption) {
  WriteStandardError(caption + ": " + text + "\n");
  MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(),
              MB_OK | MB_ICONERROR);
}

std::vector<TopLevelWindow> ListTopLevelWindows() {
  std::vector<TopLevelWindow> windows;
  EnumWindows(AddTopLevelWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}
