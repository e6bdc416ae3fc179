// The game's 256 colours: eight palette banks of 32 pens (art.h says what each bank and pen
// is for), and the colour cycles the board program steps through.
#pragma once

#include <vector>

#include "palette_source.h"

PaletteBanks MahjongPalette();
std::vector<ColourCycle> MahjongColourCycles();
