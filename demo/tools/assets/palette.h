// The demo's 256 colours: eight palette banks of 32 pens, as the board's palette RAM holds
// them (x BBBBB GGGGG RRRRR), plus the colour cycles the board program animates.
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

using PaletteBanks = std::array<std::array<Colour, 32>, 8>;

PaletteBanks DemoPalette();

// A named list of colour words the board program steps through (one per frame or so).
struct ColourCycle {
  std::string name;
  std::vector<uint16_t> words;
};
std::vector<ColourCycle> DemoColourCycles();

// Writes the board program's palette source: PaletteTable (256 words) and the cycles.
bool WritePaletteSource(const std::string& path, const PaletteBanks& banks,
                        const std::vector<ColourCycle>& cycles);
