#include <array>

#include "app/app.h"
#include "machine/machine.h"

std::string OtherInstanceTitle;

namespace {

// GetClassName and GetWindowText read into 256-character buffers.
constexpr size_t kWindowTextCharacters = 255;

// Titles that mark a running instance of this game or of its sister game.
constexpr std::array<const char*, 4> kInstanceTitles = {"青松白雲", "_青松白雲_", "翠竹紅梅",
                                                        "_翠竹紅梅_"};

// The first `characters` UTF-8 characters of `text`.
std::string Truncated(const std::string& text, size_t characters) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool startsCharacter = (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
    // Cuts only where a new character begins, so a multi-byte one is never split. With a limit of
    // 1, "青松" (three bytes each) counts one character at byte 0 and is cut at byte 3.
    if (startsCharacter && count++ == characters) return text.substr(0, i);
  }
  return text;
}

bool IsInstanceTitle(const std::string& title) {
  for (const char* instanceTitle : kInstanceTitles) {
    if (title == instanceTitle) return true;
  }
  return false;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

int64_t MainWindowProcedure(WindowHandle window, MessageKind kind, uint64_t wParam,
                            int64_t lParam) {
  switch (kind) {
    case MessageKind::Destroy:
      PostQuitMessage(0);
      return 0;
    case MessageKind::ActivateApp:
      // Losing activation ends the run the way Escape does.
      if (MachineRunning.load(std::memory_order_relaxed) != 0 && wParam == 0) {
        MachineRunning.store(0, std::memory_order_relaxed);
      }
      return 0;
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::Char:
    case MessageKind::SysKeyDown:
    case MessageKind::SysKeyUp:
    case MessageKind::SysChar:
    case MessageKind::SysCommand:
      // Keys reach the game through the input devices only; the window cannot be closed,
      // moved, sized or minimised.
      return 0;
    case MessageKind::Command:
      // Only the low 16 bits are compared; whatever the upper bits carry is ignored.
      if ((wParam & 0xFFFF) == ExitCommand) {
        ShutDown();
        DestroyWindow(window);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(window, kind, wParam, lParam);
}

void RegisterMainWindowClass() {
  WindowClass windowClass;
  // NoOtherInstance looks for this same class name, so the two must stay equal. It has no test for
  // this process's own window.
  windowClass.name = kWindowClassName;
  windowClass.procedure = MainWindowProcedure;
  windowClass.icon = LargeIcon();
  windowClass.smallIcon = SmallIcon();
  RegisterWindowClass(windowClass);
}

bool NoOtherInstance() {
  bool found = false;
  for (const TopLevelWindow& window : ListTopLevelWindows()) {
    const std::string className = Truncated(window.className, kWindowTextCharacters);
    const std::string title = Truncated(window.title, kWindowTextCharacters);
    if (className == kWindowClassName || IsInstanceTitle(title)) {
      OtherInstanceTitle = title;  // the last match is the one reported
      found = true;
    }
  }
  return !found;
}

std::string RunningMessage() {
  return "\"" + OtherInstanceTitle + "\" 正在執行中\n\nApplication is running";
}

std::string CommandLineArguments(const std::string& commandLine) {
  size_t i = 0;
  while (i < commandLine.size() && IsBlank(commandLine[i]))
    ++i;
  if (i < commandLine.size() && commandLine[i] == '"') {
    // Up to the closing quote; two quotes in a row are a quote of the path.
    for (++i; i < commandLine.size(); ++i) {
      if (commandLine[i] != '"') continue;
      if (i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
        ++i;
      } else {
        ++i;
        break;
      }
    }
  } else {
    while (i < commandLine.size() && !IsBlank(commandLine[i]))
      ++i;
  }
  while (i < commandLine.size() && IsBlank(commandLine[i]))
    ++i;
  return commandLine.substr(i);
}

void ParseCommandLine(const std::string& text) {
  // MouseMode keeps its earlier value when no option is found; ModeChosen tells the two cases
  // apart. The last option wins, so "-k -m" ends with MouseMode 1.
  ModeChosen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-' && text[i] != '/') continue;
    if (i + 1 == text.size()) break;
    // Because of this, "--k" chooses nothing: the second '-' is taken as the option and the 'k' is
    // then plain text.
    const char option = text[++i];  // consumed whatever it is, even '-' or '/'
    if (option == 'K' || option == 'k') {
      MouseMode = 0;
      ModeChosen = true;
    } else if (option == 'M' || option == 'm') {
      MouseMode = 1;
      ModeChosen = true;
    }
  }
}

void CentreOnScreen(WindowHandle window) {
  Rect rect;
  GetWindowRect(window, &rect);
  // A window wider than the screen gets a negative x and overhangs both sides equally: 800 on 640
  // gives -80.
  const int x = (ScreenWidth() - (rect.right - rect.left)) / 2;
  const int y = (ScreenHeight() - (rect.bottom - rect.top)) / 2;
  SetWindowPosition(window, x, y);
}
