// The SDL desktop's inner state, shared by its source files; nothing outside this folder
// includes it. Beside each of the model's windows it keeps the SDL window and what draws into
// it. Everything belongs to the main thread unless its comment names another.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "platform/model/model.h"
#include "platform/sdl/sdl_desktop.h"

// ---------------------------------------------------------------------------------------
// Video, windows and events.

// SDL's video and event subsystems, started on first use with the desktop's hints; false
// when there is no display to open.
bool EnsureVideo();
// Why EnsureVideo found no display: each driver tried with its error.
const std::string& VideoStartFailure();

struct SdlWindow {
  SDL_Window* window = nullptr;
  uint32_t id = 0;
  bool positionSet = false;  // SetWindowPosition's place, applied again once shown
  // The main window: the renderer and the texture of the screen.
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  // The picture repeated to a whole multiple of its size, filtered from there to the window
  // when the window is no whole multiple; null until needed.
  SDL_Texture* repeated = nullptr;
  int repeatedMultiple = 0;
  bool endAnswered = false;  // a dialog answered with OK after an end signal
};
extern std::array<SdlWindow, kMaxWindows> SdlWindows;
SdlWindow& SdlPart(WindowHandle window);

void SetX11WindowClass(SDL_Window* window, const std::string& className);
// Asks the window manager to keep the window's width to height at this ratio when resized.
void SetX11WindowAspect(SDL_Window* window, int width, int height);
// The frame a window manager puts around a window not yet shown, as it announces it; none
// without a window manager, or off X11.
struct WindowFrame {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};
WindowFrame X11WindowFrame(SDL_Window* window);

// Dialogs (dialogs.cpp): a window of the classic look, drawn by the desktop.
bool CreateDialogWindow(WindowHandle dialog);
void PaintDialog(WindowHandle dialog);
void HandleDialogMouseButton(WindowHandle dialog, const SDL_MouseButtonEvent& event);
void HandleDialogMouseMotion(WindowHandle dialog, const SDL_MouseMotionEvent& event);

// ---------------------------------------------------------------------------------------
// Presentation.

// One finished screen: the primary surface's pixels and its palette when they were handed
// over. Three of them form the triple buffer between the drawing thread and the main thread.
struct ScreenSlot {
  std::unique_ptr<uint8_t[]> pixels;  // width x height, no padding
  std::array<PaletteEntry, 256> palette{};
  int width = 0;
  int height = 0;
};

// The drawing thread fills `slots[back]` and swaps it with `middle`, marking it fresh; the
// main thread swaps a fresh `middle` with `slots[front]`. Each side owns its index; the one
// shared word is exchanged with acquire-release order, which makes the slot's bytes visible
// to the side that receives it.
struct ScreenExchange {
  std::array<ScreenSlot, 3> slots;
  std::atomic<uint32_t> middle{1};
  uint32_t back = 0;                // the drawing thread's slot
  uint32_t front = 2;               // the main thread's slot
  bool ready = false;               // the slots exist (a primary surface was created)
  SurfaceHandle primary = nullptr;  // the surface the screen shows
};
constexpr uint32_t kScreenFresh = 4;  // flag in `middle`: published and not yet taken
extern ScreenExchange Screens;

// Presents the main window: takes a fresh screen if there is one, draws the current one.
void PresentMainWindow(bool onlyIfFresh);
// Releases the main window's textures (after a device reset, or with the window).
void ReleaseWindowTextures(SdlWindow& window);

// ---------------------------------------------------------------------------------------
// Text (text.cpp).

// Finds and opens the faces: a CJK-capable one through fontconfig, else any face it has,
// else the model's bitmap font, saying on standard error which. CreateDisplay and
// CreateDialog call it on the main thread, so that no drawing thread ever loads them.
void LoadFonts();

// The dialogs' text, in the same face drawn with anti-aliasing, or the bitmap font in its
// System font cells: widths, heights and pictures to blit.
int DialogTextWidth(const std::string& text);
int DialogTextHeight();
int DialogLineSkip();
SDL_Surface* RenderDialogText(const std::string& text, SDL_Color colour);

// ---------------------------------------------------------------------------------------
// Input (input.cpp), fed by the main thread's event handling.

void HandleKeyEvent(const SDL_KeyboardEvent& event);
void HandleMouseMotion(const SDL_MouseMotionEvent& event);
void HandleMouseButton(const SDL_MouseButtonEvent& event);
void HandleMouseWheel(const SDL_MouseWheelEvent& event);
void UpdateRelativeMouse();  // relative mouse mode while an active reader holds the mouse
uint8_t VirtualKeyFromScancode(SDL_Scancode scancode);
uint8_t DirectInputCodeFromScancode(SDL_Scancode scancode);
