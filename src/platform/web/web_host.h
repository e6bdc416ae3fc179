// The browser host's inner state, shared by its source files; nothing outside this folder
// includes it. One thread: the page's animation frames drive everything, through the wait
// inside GetMessage and PeekMessage (see frames.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/surfaces/surfaces.h"

// ---------------------------------------------------------------------------------------
// Windows, dialogs and messages.

struct PlatformWindow {
  bool alive = true;
  bool isDialog = false;
  int id = 0;  // the page's name for a dialog's element
  std::string className;
  std::string title;
  Rect rect;
  WindowProcedure procedure = nullptr;        // main window
  DialogProcedure dialogProcedure = nullptr;  // dialog
  WindowHandle parent = nullptr;
};

struct WebWindows {
  std::vector<WindowClass> classes;
  std::vector<std::unique_ptr<PlatformWindow>> windows;  // never freed, only marked dead
  WindowHandle mainWindow = nullptr;
  std::deque<Message> messages;
  bool quitPosted = false;
  int exitCode = 0;
};
extern WebWindows Windows;

bool IsLiveWindow(WindowHandle window);

// While set, message boxes are not shown: the page's look at a ROM set before the run
// (exports.cpp) reads the loaders' findings instead.
extern bool HoldMessageBoxes;

// ---------------------------------------------------------------------------------------
// Display.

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
  PlatformTextContext textContext;
};

struct PlatformDisplay {
  WindowHandle window = nullptr;
  bool modeSet = false;
  int modeWidth = 0;
  int modeHeight = 0;
  PlatformSurface* primary = nullptr;
};

// The screen shown on the canvas: the primary surface converted through its palette once
// per animation frame when something changed it.
struct WebScreen {
  PlatformSurface* primary = nullptr;
  bool changed = false;
  std::vector<uint8_t> rgba;  // width x height x 4
  uint32_t presents = 0;      // game frames stretched onto the primary surface
};
extern WebScreen Screen;

// Draws the screen onto the canvas if it changed since the last call.
void ShowScreen();

// ---------------------------------------------------------------------------------------
// Input: the key state and the mouse motion, written by the page's event handlers.

struct WebInput {
  std::array<uint8_t, 256> keys{};
  int32_t mouseX = 0;  // motion since the last read
  int32_t mouseY = 0;
  int32_t wheel = 0;
  std::array<uint8_t, 4> buttons{};
  bool mouseAcquired = false;
};
extern WebInput Input;

// ---------------------------------------------------------------------------------------
// Sound: the buffers live here; the page's AudioWorklet plays what the frames hand it.

struct PlatformSound {
  PlatformSoundBuffer* primary = nullptr;
};

struct PlatformSoundBuffer {
  bool primary = false;
  WaveFormat format;
  std::vector<uint8_t> data;
  bool playing = false;
  bool looping = false;
  double startedAt = 0;  // ms, when play began at `startOffset`
  uint32_t startOffset = 0;
  uint64_t sentFrames = 0;  // looping buffer: sample frames handed to the page so far
  int32_t volume = 0;
};

// Hands the looping buffer's newly due samples to the page; called once per animation frame.
void PumpSound();

// ---------------------------------------------------------------------------------------
// Frames.

// The machine run that CreateMachineThread asked for, advanced one cycle per animation
// frame; the end sequence's fade runs across frames.
void RunAnimationFrame();
// Waits for the page's next animation frame (the rest of the program is suspended).
void WaitForAnimationFrame();
double NowMilliseconds();
