// Modeless dialogs from templates in dialog units: a borderless SDL window that draws its own
// modal frame, caption bar and controls in the classic look, and operates its push buttons
// with the mouse and the dialog keys through IsDialogMessage: Enter and Space press the
// focused push button, Enter elsewhere presses OK, Escape does nothing (the dialogs have no
// cancel) and Tab moves the focus.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace {

// The System font's dialog base units are 8 x 16 pixels per 4 x 8 units: 2 pixels a unit.
constexpr int kPixelsPerUnit = 2;
constexpr int kFrame = 3;     // DS_MODALFRAME: raised edge and a line of face colour
constexpr int kCaption = 18;  // the caption bar under the top frame
constexpr int kCaptionTextLeft = 5;
constexpr int kFocusInset = 4;
constexpr const char* kDialogClass = "#32770";  // the window class of Win32's dialogs

constexpr uint8_t kVkTab = 0x09;
constexpr uint8_t kVkReturn = 0x0D;
constexpr uint8_t kVkSpace = 0x20;

struct Rgb {
  uint8_t red, green, blue;
};
constexpr Rgb kFace{212, 208, 200};
constexpr Rgb kHighlight{255, 255, 255};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kDarkShadow{64, 64, 64};
constexpr Rgb kCaptionColour{10, 36, 106};
constexpr Rgb kCaptionText{255, 255, 255};
constexpr Rgb kWindowText{0, 0, 0};
constexpr Rgb kEditBackground{255, 255, 255};

bool Focusable(ControlKind kind) {
  return kind == ControlKind::EditCentredReadOnly || kind == ControlKind::PushButtonMultiline;
}

bool IsButton(const DialogControlState& control) {
  return control.control.kind == ControlKind::PushButtonMultiline;
}

bool Contains(const SDL_Rect& rect, int x, int y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.w && y < rect.y + rect.h;
}

// The client area's origin inside the window.
constexpr int kClientLeft = kFrame;
constexpr int kClientTop = kFrame + kCaption;

int ButtonAt(const DialogState& dialog, int windowX, int windowY) {
  int x = windowX - kClientLeft;
  int y = windowY - kClientTop;
  for (size_t i = 0; i < dialog.controls.size(); ++i) {
    if (IsButton(dialog.controls[i]) && Contains(dialog.controls[i].rect, x, y)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

class Painter {
 public:
  explicit Painter(SDL_Surface* canvas) : canvas_(canvas) {}

  void Fill(const SDL_Rect& rect, Rgb colour) {
    SDL_FillRect(canvas_, &rect,
                 SDL_MapRGB(canvas_->format, colour.red, colour.green, colour.blue));
  }

  // A one-pixel frame: `topLeft` on the top and left lines, `bottomRight` on the others.
  void Frame(const SDL_Rect& rect, Rgb topLeft, Rgb bottomRight) {
    Fill({rect.x, rect.y, rect.w, 1}, topLeft);
    Fill({rect.x, rect.y, 1, rect.h}, topLeft);
    Fill({rect.x, rect.y + rect.h - 1, rect.w, 1}, bottomRight);
    Fill({rect.x + rect.w - 1, rect.y, 1, rect.h}, bottomRight);
  }

  void Raised(const SDL_Rect& rect) {
    Frame(rect, kHighlight, kDarkShadow);
    Frame(Inset(rect, 1), kFace, kShadow);
  }

  void Sunken(const SDL_Rect& rect) {
    Frame(rect, kShadow, kHighlight);
    Frame(Inset(rect, 1), kDarkShadow, kFace);
  }

  void DottedFrame(const SDL_Rect& rect) {
    for (int x = rect.x; x < rect.x + rect.w; x += 2) {
      Fill({x, rect.y, 1, 1}, kWindowText);
      Fill({x, rect.y + rect.h - 1, 1, 1}, kWindowText);
    }
    for (int y = rect.y; y < rect.y + rect.h; y += 2) {
      Fill({rect.x, y, 1, 1}, kWindowText);
      Fill({rect.x + rect.w - 1, y, 1, 1}, kWindowText);
    }
  }

  void Text(const std::string& text, int x, int y, Rgb colour, const SDL_Rect& clip) {
    SDL_Surface* rendered =
        RenderDialogText(text, SDL_Color{colour.red, colour.green, colour.blue, 255});
    if (rendered == nullptr) return;
    SDL_SetClipRect(canvas_, &clip);
    SDL_Rect at{x, y, rendered->w, rendered->h};
    SDL_BlitSurface(rendered, nullptr, canvas_, &at);
    SDL_SetClipRect(canvas_, nullptr);
    SDL_FreeSurface(rendered);
  }

  static SDL_Rect Inset(const SDL_Rect& rect, int by) {
    return {rect.x + by, rect.y + by, std::max(0, rect.w - 2 * by), std::max(0, rect.h - 2 * by)};
  }

 private:
  SDL_Surface* canvas_;
};

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

// The text broken into lines at its line breaks and, where a line is wider than `width`,
// between words; every Chinese character may start a line.
std::vector<std::string> WrapText(const std::string& text, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? end : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    for (size_t i = 0; i < paragraph.size();) {
      size_t j = i + 1;
      auto byte = [&](size_t k) { return static_cast<uint8_t>(paragraph[k]); };
      if (paragraph[i] == ' ') {
        while (j < paragraph.size() && paragraph[j] == ' ')
          ++j;
      } else if (byte(i) < 0x80) {
        while (j < paragraph.size() && paragraph[j] != ' ' && byte(j) < 0x80)
          ++j;
      } else {
        while (j < paragraph.size() && (byte(j) & 0xC0) == 0x80)
          ++j;
      }
      std::string token = paragraph.substr(i, j - i);
      if (!line.empty() && token[0] != ' ' && DialogTextWidth(line + token) > width) {
        lines.push_back(TrimRight(line));
        line = token;
      } else {
        line += token;
      }
      i = j;
    }
    lines.push_back(TrimRight(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Lines centred horizontally in `box`, from its top or centred vertically.
void DrawLines(Painter& painter, const std::string& text, const SDL_Rect& box, bool middle,
               int offset) {
  std::vector<std::string> lines = WrapText(text, box.w);
  int lineHeight = DialogLineSkip();
  int y = box.y;
  if (middle) y += (box.h - lineHeight * static_cast<int>(lines.size())) / 2;
  for (const std::string& line : lines) {
    int x = box.x + (box.w - DialogTextWidth(line)) / 2;
    painter.Text(line, x + offset, y + offset, kWindowText, box);
    y += lineHeight;
  }
}

void DrawControl(Painter& painter, const DialogState& dialog, size_t index) {
  const DialogControlState& state = dialog.controls[index];
  SDL_Rect rect = state.rect;
  rect.x += kClientLeft;
  rect.y += kClientTop;
  const std::string& text = state.control.text;
  switch (state.control.kind) {
    case ControlKind::StaticCentred:
      DrawLines(painter, text, rect, false, 0);
      break;
    case ControlKind::StaticCentredFramed:
      // The modal frame outside, the sunken client edge inside it.
      painter.Raised(rect);
      painter.Sunken(Painter::Inset(rect, 2));
      DrawLines(painter, text, Painter::Inset(rect, 4), false, 0);
      break;
    case ControlKind::EditCentredReadOnly:
      painter.Sunken(rect);
      painter.Fill(Painter::Inset(rect, 2), kEditBackground);
      DrawLines(painter, text, Painter::Inset(rect, 2), true, 0);
      break;
    case ControlKind::PushButtonMultiline: {
      bool down = dialog.pressed == static_cast<int>(index) && dialog.pressedInside;
      if (down) {
        painter.Frame(rect, kDarkShadow, kDarkShadow);
        painter.Frame(Painter::Inset(rect, 1), kShadow, kShadow);
      } else {
        painter.Raised(rect);
      }
      DrawLines(painter, text, Painter::Inset(rect, 2), true, down ? 1 : 0);
      if (dialog.focused == static_cast<int>(index)) {
        painter.DottedFrame(Painter::Inset(rect, kFocusInset));
      }
      break;
    }
  }
}

void MoveFocus(DialogState& dialog, bool backwards) {
  int count = static_cast<int>(dialog.controls.size());
  if (count == 0) return;
  int index = dialog.focused < 0 ? (backwards ? 0 : count - 1) : dialog.focused;
  for (int step = 0; step < count; ++step) {
    index = (index + (backwards ? count - 1 : 1)) % count;
    if (Focusable(dialog.controls[index].control.kind)) {
      dialog.focused = index;
      return;
    }
  }
}

bool IsShown(WindowHandle window) {
  return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
}

}  // namespace

WindowHandle CreateDialog(const DialogTemplate& dialogTemplate, WindowHandle parent,
                          DialogProcedure procedure) {
  if (procedure == nullptr || dialogTemplate.width <= 0 || dialogTemplate.height <= 0) {
    return nullptr;
  }
  if (parent != nullptr && !IsLiveWindow(parent)) return nullptr;
  if (!EnsureVideo()) return nullptr;
  LoadFonts();  // the face is found on the main thread, before any drawing thread runs
  int width = dialogTemplate.width * kPixelsPerUnit + 2 * kFrame;
  int height = dialogTemplate.height * kPixelsPerUnit + 2 * kFrame + kCaption;
  SDL_Window* sdlWindow =
      SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (sdlWindow == nullptr) return nullptr;
  SetX11WindowClass(sdlWindow, kDialogClass);
  if (parent != nullptr) SDL_SetWindowModalFor(sdlWindow, parent->sdlWindow);

  auto dialog = std::make_unique<DialogState>();
  dialog->procedure = procedure;
  dialog->parent = parent;
  for (const DialogControl& control : dialogTemplate.controls) {
    SDL_Rect rect{control.x * kPixelsPerUnit, control.y * kPixelsPerUnit,
                  control.width * kPixelsPerUnit, control.height * kPixelsPerUnit};
    dialog->controls.push_back(DialogControlState{control, rect});
  }
  MoveFocus(*dialog, false);  // the first control that takes the focus

  auto window = std::make_unique<PlatformWindow>();
  window->isDialog = true;
  window->sdlWindow = sdlWindow;
  window->sdlId = SDL_GetWindowID(sdlWindow);
  window->dialog = std::move(dialog);
  WindowHandle handle = window.get();
  {
    std::lock_guard lock(PostedMessages.mutex);
    Windows.windows.push_back(std::move(window));
  }
  procedure(handle, MessageKind::InitDialog, 0, 0);
  return handle;
}

bool SetDialogItemText(WindowHandle dialog, uint32_t controlId, const std::string& text) {
  if (!IsLiveWindow(dialog) || !dialog->isDialog || controlId == 0) return false;
  for (DialogControlState& control : dialog->dialog->controls) {
    if (control.control.id != controlId) continue;
    control.control.text = text;
    if (IsShown(dialog)) PaintDialog(dialog);
    return true;
  }
  return false;
}

bool IsDialogMessage(WindowHandle dialog, const Message& message) {
  if (!IsLiveWindow(dialog) || !dialog->isDialog || message.window != dialog) return false;
  DialogState& state = *dialog->dialog;
  DialogProcedure procedure = state.procedure;
  if (message.kind == MessageKind::KeyDown) {
    bool onButton = state.focused >= 0 && IsButton(state.controls[state.focused]);
    uint32_t focusedId = onButton ? state.controls[state.focused].control.id : 0;
    switch (message.wParam) {
      case kVkReturn:  // the focused push button, else the default button
        procedure(dialog, MessageKind::Command, onButton ? focusedId : kIdOk, 0);
        return true;  // the procedure may have destroyed the dialog
      case kVkSpace:
        if (onButton) procedure(dialog, MessageKind::Command, focusedId, 0);
        return true;
      case kVkTab:
        MoveFocus(state, (SDL_GetModState() & KMOD_SHIFT) != 0);
        PaintDialog(dialog);
        return true;
      default:
        return true;
    }
  }
  switch (message.kind) {
    case MessageKind::KeyUp:
    case MessageKind::Char:
    case MessageKind::SysKeyDown:
    case MessageKind::SysKeyUp:
    case MessageKind::SysChar:
      return true;  // the dialog's keys go nowhere else
    default:
      procedure(dialog, message.kind, message.wParam, message.lParam);
      return true;
  }
}

void PaintDialog(WindowHandle dialog) {
  if (dialog == nullptr || !dialog->alive || dialog->sdlWindow == nullptr) return;
  SDL_Surface* canvas = SDL_GetWindowSurface(dialog->sdlWindow);
  if (canvas == nullptr) return;
  Painter painter(canvas);
  SDL_Rect whole{0, 0, canvas->w, canvas->h};
  painter.Fill(whole, kFace);
  painter.Raised(whole);
  SDL_Rect caption{kFrame, kFrame, canvas->w - 2 * kFrame, kCaption - 1};
  painter.Fill(caption, kCaptionColour);
  const int y = caption.y + (caption.h - DialogTextHeight()) / 2;
  painter.Text(dialog->title, caption.x + kCaptionTextLeft, y, kCaptionText, caption);
  for (size_t i = 0; i < dialog->dialog->controls.size(); ++i) {
    DrawControl(painter, *dialog->dialog, i);
  }
  SDL_UpdateWindowSurface(dialog->sdlWindow);
}

// A click is a press and a release on the same button; it reaches the dialog procedure as
// Command with the button's identifier, through the message queue.
void HandleDialogMouseButton(WindowHandle dialog, const SDL_MouseButtonEvent& event) {
  if (event.button != SDL_BUTTON_LEFT) return;
  DialogState& state = *dialog->dialog;
  int button = ButtonAt(state, event.x, event.y);
  if (event.state == SDL_PRESSED) {
    if (button < 0) return;
    state.pressed = button;
    state.pressedInside = true;
    state.focused = button;
    PaintDialog(dialog);
    return;
  }
  if (state.pressed < 0) return;
  bool clicked = button == state.pressed;
  uint32_t id = state.controls[state.pressed].control.id;
  state.pressed = -1;
  state.pressedInside = false;
  PaintDialog(dialog);
  if (clicked) Windows.inputMessages.push_back(Message{dialog, MessageKind::Command, id, 0});
}

void HandleDialogMouseMotion(WindowHandle dialog, const SDL_MouseMotionEvent& event) {
  DialogState& state = *dialog->dialog;
  if (state.pressed < 0) return;
  bool inside = ButtonAt(state, event.x, event.y) == state.pressed;
  if (inside == state.pressedInside) return;
  state.pressedInside = inside;
  PaintDialog(dialog);
}
