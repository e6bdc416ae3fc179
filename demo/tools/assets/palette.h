// The demo's 256 colours: eight palette banks of 32 pens, as the board's palette RAM holds
// them, plus the colour cycles the board program animates.
#pragma once

#include <vector>

#include "palette_source.h"

PaletteBanks DemoPalette();
std::vector<ColourCycle> DemoColourCycles();
