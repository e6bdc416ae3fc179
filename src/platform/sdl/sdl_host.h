// The SDL desktop's inner state, shared by its source files; nothing outside this folder
// includes it. Everything belongs to the main thread unless its comment names another.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_desktop.h"
#include "platform/surfaces/surfaces.h"

// ---------------------------------------------------------------------------------------
// Video, windows and messages.

// SDL's video and event subsystems, started on first use with the desktop's hints; false
// when there is no display to open.
bool EnsureVideo();
// Why EnsureVideo found no display: each driver tried with its error.
const std::string& VideoStartFailure();

struct DialogControlState {
  DialogControl control;  // id, kind and current text
  SDL_Rect rect{};        // pixels, in the client area
};

struct DialogState {
  DialogProcedure procedure = nullptr;
  WindowHandle parent = nullptr;
  std::vector<DialogControlState> controls;
  int focused = -1;            // the edit field or button with the keyboard focus, or -1
  int pressed = -1;            // the button held down by the left mouse button, or -1
  bool pressedInside = false;  // the pointer is over the pressed button
  bool endAnswered = false;    // answered with OK after an end signal
};

struct PlatformWindow {
  bool alive = true;  // false once destroyed (guarded by PostedMessages.mutex)
  bool isDialog = false;
  SDL_Window* sdlWindow = nullptr;
  uint32_t sdlId = 0;
  std::string title;
  bool positionSet = false;  // SetWindowPosition's place, applied again once mapped
  int x = 0;
  int y = 0;
  // The main window: its class's procedure, the renderer and the texture of the screen.
  WindowProcedure procedure = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  // The picture repeated to a whole multiple of its size, filtered from there to the window
  // when the window is no whole multiple; null until needed.
  SDL_Texture* repeated = nullptr;
  int repeatedMultiple = 0;
  std::unique_ptr<DialogState> dialog;
};

struct DesktopWindows {
  std::vector<WindowClass> classes;
  // Windows are never freed, only marked dead, so a stale handle is always recognised.
  std::vector<std::unique_ptr<PlatformWindow>> windows;
  WindowHandle mainWindow = nullptr;
  std::deque<Message> inputMessages;  // made from SDL events, not yet returned
  bool appActive = false;             // one of our windows has the keyboard focus
  // The owner of a dialog just destroyed, which counts as focused until the system's focus
  // reaches it or the deadline passes (SDL reports a focus change 200 ms late).
  WindowHandle focusHandOver = nullptr;
  uint32_t focusHandOverDeadline = 0;
  int cursorCount = 0;  // ShowCursor's display counter
};
extern DesktopWindows Windows;

// Messages posted from any thread, and the quit request.
struct PostedMessageQueue {
  std::mutex mutex;
  std::deque<Message> messages;
  bool quitPosted = false;
  int exitCode = 0;
  uint32_t wakeEventType = 0;  // the SDL user event that wakes GetMessage
};
extern PostedMessageQueue PostedMessages;

bool IsLiveWindow(WindowHandle window);  // locks PostedMessages.mutex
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

// Dialogs (dialogs.cpp).
void PaintDialog(WindowHandle dialog);
void HandleDialogMouseButton(WindowHandle dialog, const SDL_MouseButtonEvent& event);
void HandleDialogMouseMotion(WindowHandle dialog, const SDL_MouseMotionEvent& event);

// ---------------------------------------------------------------------------------------
// Display and presentation.

struct PlatformPalette {
  SurfacePalette entries{};
  PlatformSurface* attachedTo = nullptr;
};

struct PlatformTextContext {
  PlatformSurface* surface = nullptr;
  uint8_t colourIndex = 0;
};

struct PlatformSurface {
  PlatformDisplay* display = nullptr;
  SurfacePixels image;
  bool primary = false;
  bool locked = false;
  bool textContextOut = false;
  PlatformPalette* palette = nullptr;  // attached to the primary surface
  std::atomic<bool> lost{false};       // set by the main thread, read by the drawing thread
  PlatformTextContext textContext;
};

struct PlatformDisplay {
  WindowHandle window = nullptr;  // exclusive full-screen cooperative window
  bool modeSet = false;
  int modeWidth = 0;
  int modeHeight = 0;
  PlatformSurface* primary = nullptr;
};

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
  uint32_t back = 0;   // the drawing thread's slot
  uint32_t front = 2;  // the main thread's slot
  bool ready = false;  // the slots exist (a primary surface was created)
};
constexpr uint32_t kScreenFresh = 4;  // flag in `middle`: published and not yet taken
extern ScreenExchange Screens;

// Copies the primary surface and its palette into the exchange and hands them over.
void PublishScreen(const PlatformSurface* primary);
// Presents the main window: takes a fresh screen if there is one, draws the current one.
void PresentMainWindow(bool onlyIfFresh);
// Releases the main window's textures (after a device reset, or with the window).
void ReleaseWindowTextures(PlatformWindow& window);

// ---------------------------------------------------------------------------------------
// Text (text.cpp).

// Finds and opens the faces: a CJK-capable one through fontconfig, else any face it has,
// else the built-in bitmap font, saying on standard error which. CreateDisplay and
// CreateDialog call it on the main thread, so that no drawing thread ever loads them.
void LoadFonts();

// The dialogs' text, in the same face drawn with anti-aliasing, or the bitmap font twice as
// large: widths, heights and pictures to blit.
int DialogTextWidth(const std::string& text);
int DialogTextHeight();
int DialogLineSkip();
SDL_Surface* RenderDialogText(const std::string& text, SDL_Color colour);

// The built-in bitmap font (bitmap_font.cpp), drawn `scale` times as large. Its pictures are
// 8-bit: index 0 the background (the colour key), 1 the glyphs' pixels in `colour`.
int BitmapTextWidth(const std::string& text, int scale);
int BitmapTextHeight(int scale);
int BitmapLineSkip(int scale);
SDL_Surface* RenderBitmapText(const std::string& text, int scale, SDL_Color colour);

// ---------------------------------------------------------------------------------------
// Input (input.cpp), fed by the main thread's event handling.

void HandleKeyEvent(const SDL_KeyboardEvent& event);
void HandleMouseMotion(const SDL_MouseMotionEvent& event);
void HandleMouseButton(const SDL_MouseButtonEvent& event);
void HandleMouseWheel(const SDL_MouseWheelEvent& event);
void ClearInputState();      // on deactivation: no key stays down
void UpdateRelativeMouse();  // relative mouse mode while an active reader holds the mouse
uint8_t VirtualKeyFromScancode(SDL_Scancode scancode);
uint8_t DirectInputCodeFromScancode(SDL_Scancode scancode);
extern std::atomic<bool> AppActiveForInput;  // written by the main thread, read by any
