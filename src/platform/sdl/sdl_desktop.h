// The SDL desktop's few operations beyond platform.h, free of SDL types: the presentation
// steps that GetMessage and PeekMessage run, named so the benchmark can time them.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Converts a width x height picture of palette indices (rows `pitch` bytes apart) through
// `palette` into 32-bit 0x00RRGGBB pixels, rows `outputPitch` bytes apart.
void ConvertScreen(const uint8_t* pixels, int width, int height, int pitch,
                   const PaletteEntry* palette, uint32_t* output, int outputPitch);

// Main thread: takes the newest screen handed over by the drawing thread, if there is one,
// and converts it into the main window's streaming texture. True when a screen was taken.
bool UploadFreshScreen();

// Main thread: the primary surface is lost, as when the game window is minimised or the
// display changes; IsSurfaceLost reports it until RestoreSurface.
void LosePrimarySurface();

// Main thread: draws the texture into the main window, scaled with its aspect kept and
// black bars around, and presents it.
void RenderMainWindow();
