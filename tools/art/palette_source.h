// Colours as the board's palette RAM holds them (x BBBBB GGGGG RRRRR), eight palette banks of
// 32 pens, colour cycles a board program steps through, and the C source that carries them
// into the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Colour {
  uint8_t red = 0, green = 0, blue = 0;  // 0-31 each
};

constexpr uint16_t PaletteWord(Colour c) {
  return static_cast<uint16_t>(c.red | (c.green << 5) | (c.blue << 10));
}

// From a (t = 0) to b (t = 1), each component rounded.
Colour MixColour(Colour a, Colour b, double t);

using PaletteBank = std::array<Colour, 32>;

// The service screens' colour bars: a rainbow in pens 1-16 and a grey ramp from black to
// white in pens 17-24.
void SetColourBars(PaletteBank& bank);
using PaletteBanks = std::array<PaletteBank, 8>;

// A named list of colour words the board program steps through (one per frame or so).
struct ColourCycle {
  std::string name;
  std::vector<uint16_t> words;
};

// Writes the board program's palette source: PaletteTable (256 words) and the cycles.
bool WritePaletteSource(const std::string& path, const PaletteBanks& banks,
                        const std::vector<ColourCycle>& cycles);
