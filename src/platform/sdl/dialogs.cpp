// The model's dialogs on the desktop: a borderless SDL window that draws its own modal frame,
// caption bar and controls in the classic look, its push buttons pressed with the mouse (the
// dialog keys are the model's).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace {

constexpr int kCaptionTextLeft = 5;
constexpr int kFocusInset = 4;
constexpr const char* kDialogClass = "#32770";  // the window class of Win32's dialogs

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

SDL_Rect SdlRect(const Rect& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

class Painter {
 public:
  // Borrows the surface, which must outlive the painter.
  explicit Painter(SDL_Surface* canvas) : canvas_(canvas) {}

  void Fill(const SDL_Rect& rect, Rgb colour) {
    SDL_FillRect(canvas_, &rect,
                 SDL_MapRGB(canvas_->format, colour.red, colour.green, colour.blue));
  }

  // A one-pixel frame: `topLeft` on the top and left lines, `bottomRight` on the others.
  void Frame(const SDL_Rect& rect, Rgb topLeft, Rgb bottomRight) {
    Fill({rect.x, rect.y, rect.w, 1}, topLeft);
    Fill({rect.x, rect.y, 1, rect.h}, topLeft);
    // Drawn after the top and left lines, so the top right and bottom left corners take the second
    // colour.
    Fill({rect.x, rect.y + rect.h - 1, rect.w, 1}, bottomRight);
    Fill({rect.x + rect.w - 1, rect.y, 1, rect.h}, bottomRight);
  }

  // The edge is two pixels thick, as is that of Sunken, so what lies inside either starts at an
  // inset of 2.
  void Raised(const SDL_Rect& rect) {
    Frame(rect, kHighlight, kDarkShadow);
    Frame(Inset(rect, 1), kFace, kShadow);
  }

  void Sunken(const SDL_Rect& rect) {
    Frame(rect, kShadow, kHighlight);
    Frame(Inset(rect, 1), kDarkShadow, kFace);
  }

  void DottedFrame(const SDL_Rect& rect) {
    // Every second pixel, counted from the top left corner along each side.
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
    // Clamped at zero so that a small rectangle never gets a negative size: a width of 6 inset by
    // 4 gives 0, not -2.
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

void DrawControl(Painter& painter, const PlatformWindow& dialog, size_t index) {
  const DialogControlState& state = dialog.controls[index];
  SDL_Rect rect = SdlRect(state.rect);
  rect.x += kDialogFrame;
  rect.y += kDialogFrame + kDialogCaption;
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

}  // namespace

bool CreateDialogWindow(WindowHandle dialog) {
  if (!EnsureVideo()) return false;
  LoadFonts();  // the face is found on the main thread, before any drawing thread runs
  SDL_Window* window = SDL_CreateWindow("", 0, 0, dialog->rect.right, dialog->rect.bottom,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (window == nullptr) return false;
  SetX11WindowClass(window, kDialogClass);
  if (dialog->parent != nullptr) SDL_SetWindowModalFor(window, SdlPart(dialog->parent).window);
  SdlPart(dialog).window = window;
  SdlPart(dialog).id = SDL_GetWindowID(window);
  return true;
}

void PaintDialog(WindowHandle dialog) {
  SDL_Window* window = SdlPart(dialog).window;
  if (!IsLiveDialog(dialog) || window == nullptr) return;
  SDL_Surface* canvas = SDL_GetWindowSurface(window);
  if (canvas == nullptr) return;
  Painter painter(canvas);
  SDL_Rect whole{0, 0, canvas->w, canvas->h};
  painter.Fill(whole, kFace);
  painter.Raised(whole);
  SDL_Rect caption{kDialogFrame, kDialogFrame, canvas->w - 2 * kDialogFrame, kDialogCaption - 1};
  painter.Fill(caption, kCaptionColour);
  const int y = caption.y + (caption.h - DialogTextHeight()) / 2;
  painter.Text(dialog->title, caption.x + kCaptionTextLeft, y, kCaptionText, caption);
  for (size_t i = 0; i < dialog->controls.size(); ++i)
    DrawControl(painter, *dialog, i);
  SDL_UpdateWindowSurface(window);
}

// A click is a press and a release on the same button; it reaches the dialog procedure as
// Command with the button's identifier, through the message queue.
void HandleDialogMouseButton(WindowHandle dialog, const SDL_MouseButtonEvent& event) {
  if (event.button != SDL_BUTTON_LEFT) return;
  const int button = DialogButtonAt(dialog, event.x, event.y);
  if (event.state == SDL_PRESSED) {
    if (button < 0) return;
    dialog->pressed = button;
    dialog->pressedInside = true;
    dialog->focused = button;
    PaintDialog(dialog);
    return;
  }
  if (dialog->pressed < 0) return;
  const bool clicked = button == dialog->pressed;
  const uint32_t id = dialog->controls[dialog->pressed].control.id;
  dialog->pressed = -1;
  dialog->pressedInside = false;
  PaintDialog(dialog);
  if (clicked) QueueInputMessage(dialog, MessageKind::Command, id, 0);
}

void HandleDialogMouseMotion(WindowHandle dialog, const SDL_MouseMotionEvent& event) {
  if (dialog->pressed < 0) return;
  const bool inside = DialogButtonAt(dialog, event.x, event.y) == dialog->pressed;
  if (inside == dialog->pressedInside) return;
  dialog->pressedInside = inside;
  PaintDialog(dialog);
}
