// The browser host's inner state, shared by its source files; nothing outside this folder
// includes it. One thread: the page's animation frames drive everything, through the wait
// inside GetMessage and PeekMessage (see frames.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model/model.h"

// While set, message boxes are not shown: the page's look at a ROM set before the run
// (exports.cpp) reads the loaders' findings instead.
extern bool HoldMessageBoxes;

// The screen shown on the canvas: the primary surface converted through its palette once
// per animation frame when something changed it.
struct WebScreen {
  SurfaceHandle primary = nullptr;
  bool changed = false;
  std::vector<uint8_t> rgba;  // width x height x 4
};
extern WebScreen Screen;

// Draws the screen onto the canvas if it changed since the last call.
void ShowScreen();
// Hands the sound due since the last call to the page's audio graph: the looping stream
// mixed, an effect played once whole when it starts; called once per animation frame.
void PumpSound();

// The machine run that CreateMachineThread asked for, advanced one board frame per animation
// frame; the end sequence's fade runs across frames.
void RunAnimationFrame();
// Waits for the page's next animation frame (the rest of the program is suspended).
void WaitForAnimationFrame();
double NowMilliseconds();
