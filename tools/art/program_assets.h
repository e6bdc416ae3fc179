// A board program's assets as its build needs them: the sheets as indexed PNG files, the
// sounds as WAV files, the palette as C source and the ROM set manifest that names them all
// (the SDK's build adds the program image).
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "palette_source.h"
#include "synth.h"

struct Sheet {
  std::string name;
  Canvas canvas;
  int previewBank;  // the colours the PNG itself is shown in
};

struct ProgramAssets {
  std::string manifestName;  // "demo.manifest"
  std::string description;   // the manifest's first comment line
  int rate;                  // the manifest's default sample rate
  std::vector<Sheet> sheets;
  std::vector<Sound> sounds;
  PaletteBanks palette;
  std::vector<ColourCycle> cycles;
};

// Writes DIRECTORY/NAME.png for each sheet, DIRECTORY/NAME.wav for each sound,
// DIRECTORY/palette_data.c and the manifest; false, with the reason, when a sheet is not a
// multiple of 3 wide or a file cannot be written.
bool WriteProgramAssets(const std::string& directory, const ProgramAssets& assets,
                        std::string& error);
