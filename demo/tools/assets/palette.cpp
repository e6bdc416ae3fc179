#include "palette.h"

#include <algorithm>
#include <cmath>

#include "art_layout.h"

namespace {

Colour Dim(Colour c) {
  // Greyed and darkened: the tiles left on the board when the time is up.
  const int grey = (c.red * 3 + c.green * 5 + c.blue * 2) / 10;
  return MixColour(Colour{static_cast<uint8_t>(grey / 2), static_cast<uint8_t>(grey / 2),
                          static_cast<uint8_t>(grey * 6 / 10)},
                   c, 0.2);
}

void SetText(std::array<Colour, 32>& bank, Colour body, Colour light) {
  bank[PEN_TEXT] = body;
  bank[PEN_TEXT_SHADOW] = {1, 1, 2};
  bank[PEN_TEXT_LIGHT] = light;
}

std::array<Colour, 32> TileBank() {
  std::array<Colour, 32> bank{};
  bank[PEN_FACE] = {29, 28, 23};
  bank[PEN_FACE_LIGHT] = {31, 31, 28};
  bank[PEN_FACE_SHADE] = {24, 23, 18};
  bank[PEN_OUTLINE] = {6, 5, 3};
  bank[PEN_SIDE] = {25, 23, 17};
  bank[PEN_SIDE_DARK] = {18, 16, 11};
  bank[PEN_BACK] = {3, 17, 10};
  bank[PEN_BACK_DARK] = {1, 10, 6};
  bank[PEN_INK] = {3, 3, 5};
  bank[PEN_RED] = {27, 4, 3};
  bank[PEN_RED_DARK] = {17, 2, 2};
  bank[PEN_GREEN] = {3, 19, 7};
  bank[PEN_GREEN_DARK] = {1, 11, 4};
  bank[PEN_BLUE] = {4, 9, 25};
  bank[PEN_BLUE_DARK] = {2, 4, 15};
  bank[PEN_BLUE_LIGHT] = {14, 21, 31};
  bank[PEN_GOLD] = {29, 22, 5};
  bank[PEN_WHITE] = {31, 31, 31};
  bank[PEN_ORANGE] = {31, 17, 4};
  return bank;
}

// The hinted tiles' face, from its calm to its bright colour.
constexpr Colour kHintFace = {14, 27, 31};
constexpr Colour kHintFaceBright = {28, 31, 31};

}  // namespace

PaletteBanks DemoPalette() {
  PaletteBanks banks{};

  // Bank 0: the tiles; entry 0 is the colour every fill clears to.
  banks[BANK_TILES] = TileBank();
  banks[BANK_TILES][0] = {1, 4, 5};
  SetText(banks[BANK_TILES], {31, 31, 31}, {31, 31, 31});

  // Bank 3: a picked tile, its face in warm yellow.
  banks[BANK_PICKED] = TileBank();
  banks[BANK_PICKED][PEN_FACE] = {31, 26, 10};
  banks[BANK_PICKED][PEN_FACE_LIGHT] = {31, 31, 20};
  banks[BANK_PICKED][PEN_FACE_SHADE] = {27, 20, 5};
  banks[BANK_PICKED][PEN_SIDE] = {27, 21, 8};
  SetText(banks[BANK_PICKED], {31, 29, 4}, {31, 31, 18});

  // Bank 4: the hinted pair, its face cycled by the board program.
  banks[BANK_HINT] = TileBank();
  banks[BANK_HINT][PEN_FACE] = kHintFace;
  banks[BANK_HINT][PEN_FACE_LIGHT] = {26, 31, 31};
  banks[BANK_HINT][PEN_FACE_SHADE] = {8, 21, 26};
  SetText(banks[BANK_HINT], {8, 29, 31}, {22, 31, 31});

  // Bank 7: tiles left when the time is up.
  banks[BANK_DIM] = TileBank();
  for (int pen = 1; pen < 20; ++pen)
    banks[BANK_DIM][pen] = Dim(banks[BANK_DIM][pen]);
  SetText(banks[BANK_DIM], {18, 18, 20}, {24, 24, 26});

  // Bank 1: the table (felt greens), lacquer, gold and wood of the scenery.
  std::array<Colour, 32>& scenery = banks[BANK_SCENERY];
  for (int i = 0; i < 8; ++i)
    scenery[1 + i] = MixColour({1, 7, 5}, {6, 18, 11}, i / 7.0);
  scenery[9] = {6, 1, 1};
  scenery[10] = {11, 2, 2};
  scenery[11] = {15, 3, 3};
  scenery[12] = {20, 5, 4};
  scenery[13] = {17, 12, 3};
  scenery[14] = {25, 19, 6};
  scenery[15] = {30, 26, 13};
  scenery[16] = {9, 5, 2};
  scenery[17] = {13, 8, 3};
  scenery[18] = {17, 11, 5};
  scenery[19] = {1, 5, 3};
  scenery[20] = {0, 3, 2};
  scenery[21] = {3, 3, 4};
  scenery[22] = {6, 6, 8};
  SetText(scenery, {30, 27, 18}, {31, 31, 25});

  // Bank 2: the title's lettering, from pale gold at the top to deep red at the bottom.
  std::array<Colour, 32>& title = banks[BANK_TITLE];
  title = TileBank();
  const Colour ramp[] = {{31, 31, 18}, {31, 27, 10}, {30, 21, 5}, {28, 14, 3}, {23, 8, 2}};
  for (int i = 0; i < 5; ++i)
    title[21 + i] = ramp[i];
  title[26] = {5, 1, 1};
  title[27] = {31, 31, 29};
  title[28] = {13, 3, 2};
  SetText(title, {31, 24, 5}, {31, 31, 16});

  // Bank 5: cursor, path, panels and the hint button.
  std::array<Colour, 32>& ui = banks[BANK_UI];
  ui[PEN_CURSOR] = {31, 29, 6};
  ui[PEN_CURSOR_EDGE] = {10, 5, 0};
  ui[PEN_PATH] = {31, 31, 20};
  ui[PEN_PATH_GLOW] = {31, 13, 2};
  ui[PEN_PANEL_LIGHT] = {28, 22, 8};
  ui[PEN_PANEL_DARK] = {9, 5, 1};
  ui[PEN_PANEL] = {2, 3, 5};
  ui[PEN_BUTTON] = {18, 4, 3};
  ui[PEN_BUTTON_LIGHT] = {28, 11, 7};
  ui[PEN_BUTTON_DARK] = {7, 1, 1};
  SetText(ui, {31, 9, 6}, {31, 19, 14});

  // Bank 6: a rainbow for the service screen's patterns.
  std::array<Colour, 32>& service = banks[BANK_SERVICE];
  SetColourBars(service);
  SetText(service, {10, 31, 10}, {22, 31, 22});

  return banks;
}

std::vector<ColourCycle> DemoColourCycles() {
  constexpr int kSteps = COLOUR_CYCLE_STEPS;
  std::vector<ColourCycle> cycles;
  // Triangle waves over kSteps frames.
  auto wave = [](int step) { return 1.0 - std::fabs(step - kSteps / 2.0) / (kSteps / 2.0); };

  ColourCycle cursor{"CursorCycle", {}};
  ColourCycle hint{"HintCycle", {}};
  ColourCycle path{"PathCycle", {}};
  for (int step = 0; step < kSteps; ++step) {
    const double t = wave(step);
    cursor.words.push_back(PaletteWord(MixColour({31, 24, 2}, {31, 31, 26}, t)));
    hint.words.push_back(PaletteWord(MixColour(kHintFace, kHintFaceBright, t)));
    path.words.push_back(PaletteWord(MixColour({31, 30, 12}, {31, 31, 31}, t)));
  }
  cycles.push_back(cursor);
  cycles.push_back(hint);
  cycles.push_back(path);
  return cycles;
}
