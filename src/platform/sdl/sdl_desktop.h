// The SDL desktop's few operations beyond platform.h, free of SDL types: the start of the
// desktop, the window size asked for, and the presentation steps that GetMessage and
// PeekMessage run, named so the benchmark can time them (the conversion through the palette
// is the surfaces' ConvertSurfacePixelsXrgb).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// Main thread: takes the newest screen handed over by the drawing thread, if there is one,
// and converts it into the main window's streaming texture. True when a screen was taken.
bool UploadFreshScreen();

// Main thread: marks the primary surface lost, as Windows can take it away; IsSurfaceLost
// reports it until RestoreSurface. Nothing on Linux loses it: tests call this to run the
// game's restore path.
void LosePrimarySurface();

// Main thread: draws the texture into the main window, scaled with its aspect kept and
// black bars around, and presents it.
void RenderMainWindow();

// Before anything else: SDL's video on a display that shows the game (an off-screen or dummy
// driver only when SDL_VIDEODRIVER names it), and SIGINT, SIGTERM and SIGHUP made to end
// the run as losing activation does, a second one ending the process at once. False, after
// a message on standard error, when there is no display.
bool StartDesktop();

// The end signal received, or 0; the main thread turns it into the loss of activation.
int ReceivedEndSignal();

// The game window asked for through KOVA_WINDOW: unset (or not understood), the full screen;
// "1", a window fitting the usable desktop area; "WIDTHxHEIGHT", that size.
struct WindowRequest {
  bool windowed = false;
  int width = 0;
  int height = 0;
  bool understood = true;  // false for a value that is none of these
};
WindowRequest ParseWindowRequest(const char* value);

// The window that fits a usable area: the largest whole multiple of 640 x 480 inside it, else
// the largest size of that aspect inside it.
void FitWindowSize(int usableWidth, int usableHeight, int* width, int* height);

// The picture's scale step: the whole multiple of 640 x 480 nearest to a target of that
// aspect (at least 1), to which the picture is repeated before it is filtered to the target.
int NearestWholeMultiple(int targetWidth, int pictureWidth);
