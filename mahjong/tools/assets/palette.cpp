#include "palette.h"

#include <cmath>

#include "art.h"

namespace {

Colour Grey(Colour c, double darken) {
  const double level = (c.red * 3 + c.green * 5 + c.blue * 2) / 10.0 * darken;
  const uint8_t grey = static_cast<uint8_t>(std::lround(level));
  return MixColour({grey, grey, static_cast<uint8_t>(std::min(31.0, level * 1.1))}, c, 0.15);
}

void SetText(PaletteBank& bank, Colour body, Colour light) {
  bank[PEN_TEXT] = body;
  bank[PEN_TEXT_SHADOW] = {1, 2, 2};
  bank[PEN_TEXT_LIGHT] = light;
}

PaletteBank TileBank() {
  PaletteBank bank{};
  bank[PEN_FACE] = {29, 28, 23};
  bank[PEN_FACE_LIGHT] = {31, 31, 28};
  bank[PEN_FACE_SHADE] = {24, 22, 17};
  bank[PEN_OUTLINE] = {4, 4, 3};
  bank[PEN_SIDE] = {26, 24, 17};
  bank[PEN_BACK] = {3, 16, 10};
  bank[PEN_BACK_DARK] = {1, 9, 6};
  bank[PEN_BACK_LIGHT] = {9, 23, 15};
  bank[PEN_INK] = {3, 3, 7};
  bank[PEN_RED] = {27, 3, 3};
  bank[PEN_RED_DARK] = {15, 1, 2};
  bank[PEN_GREEN] = {2, 18, 6};
  bank[PEN_GREEN_DARK] = {0, 10, 3};
  bank[PEN_BLUE] = {4, 8, 25};
  bank[PEN_BLUE_DARK] = {1, 3, 14};
  bank[PEN_BLUE_LIGHT] = {13, 19, 30};
  bank[PEN_ORANGE] = {31, 17, 3};
  bank[PEN_SHADOW] = {1, 6, 4};
  return bank;
}

// A tile bank whose faces are tinted towards `face`.
PaletteBank TintedTiles(Colour face) {
  PaletteBank bank = TileBank();
  bank[PEN_FACE] = face;
  bank[PEN_FACE_LIGHT] = MixColour(face, {31, 31, 31}, 0.6);
  bank[PEN_FACE_SHADE] = MixColour(face, {0, 0, 0}, 0.2);
  bank[PEN_SIDE] = MixColour(face, {0, 0, 0}, 0.15);
  return bank;
}

struct ButtonColours {
  Colour button, light, dark, edge, label, labelShadow;
};

void SetButton(PaletteBank& bank, const ButtonColours& c) {
  bank[PEN_BUTTON] = c.button;
  bank[PEN_BUTTON_LIGHT] = c.light;
  bank[PEN_BUTTON_DARK] = c.dark;
  bank[PEN_BUTTON_EDGE] = c.edge;
  bank[PEN_BUTTON_LABEL] = c.label;
  bank[PEN_BUTTON_LABEL_SHADOW] = c.labelShadow;
}

}  // namespace

PaletteBanks MahjongPalette() {
  PaletteBanks banks{};

  // Bank 0: the tiles as they are; entry 0 is the colour every fill clears to.
  banks[BANK_TILES] = TileBank();
  banks[BANK_TILES][0] = {1, 4, 4};
  SetText(banks[BANK_TILES], {30, 30, 29}, {31, 31, 31});

  // Bank 2: the chosen tile, warm yellow; lit buttons.
  banks[BANK_CHOSEN] = TintedTiles({31, 28, 14});
  SetButton(banks[BANK_CHOSEN],
            {{29, 19, 3}, {31, 28, 13}, {12, 6, 1}, {31, 31, 24}, {6, 2, 1}, {31, 29, 17}});
  SetText(banks[BANK_CHOSEN], {31, 28, 4}, {31, 31, 18});

  // Bank 3: tiles that may not be chosen, greyed; buttons not offered.
  banks[BANK_DIM] = TileBank();
  for (int pen = 1; pen <= PEN_SHADOW; ++pen)
    banks[BANK_DIM][pen] = Grey(banks[BANK_DIM][pen], pen <= PEN_SIDE ? 0.72 : 0.9);
  banks[BANK_DIM][PEN_SHADOW] = TileBank()[PEN_SHADOW];
  SetButton(banks[BANK_DIM],
            {{8, 8, 9}, {12, 12, 13}, {3, 3, 4}, {11, 11, 12}, {15, 15, 16}, {3, 3, 4}});
  SetText(banks[BANK_DIM], {17, 17, 19}, {23, 23, 25});

  // Bank 4: the last discard and the winning tile, pale blue.
  banks[BANK_MARKED] = TintedTiles({19, 27, 31});
  SetText(banks[BANK_MARKED], {10, 28, 31}, {22, 31, 31});

  // Bank 5: the discard that declared riichi and the tiles taken by a call, pale rose.
  banks[BANK_RIICHI] = TintedTiles({31, 22, 20});
  SetText(banks[BANK_RIICHI], {31, 9, 7}, {31, 19, 15});

  // Bank 1: the table. Felt greens 1-8, the wooden rim 9-12, its gold trim 13-15, the darker
  // felt of the panels 16-18, lines 19-20.
  PaletteBank& table = banks[BANK_TABLE];
  for (int i = 0; i < 8; ++i)
    table[1 + i] = MixColour({1, 8, 6}, {5, 18, 12}, i / 7.0);
  table[9] = {6, 3, 1};
  table[10] = {10, 5, 2};
  table[11] = {14, 8, 3};
  table[12] = {19, 11, 5};
  table[13] = {15, 10, 2};
  table[14] = {25, 19, 6};
  table[15] = {30, 27, 14};
  table[16] = {0, 4, 3};
  table[17] = {1, 6, 4};
  table[18] = {2, 8, 6};
  table[19] = {8, 16, 11};
  table[20] = {11, 22, 15};
  SetText(table, {29, 27, 19}, {31, 31, 26});

  // Bank 6: buttons, the lettering (pale gold to red), the riichi stick.
  PaletteBank& ui = banks[BANK_UI];
  const Colour ramp[PEN_LETTER_STEPS] = {{31, 31, 20}, {31, 28, 11}, {31, 23, 5},
                                         {30, 17, 3},  {27, 11, 2},  {21, 6, 2}};
  for (int i = 0; i < PEN_LETTER_STEPS; ++i)
    ui[PEN_LETTER_FIRST + i] = ramp[i];
  ui[PEN_LETTER_EDGE] = {6, 1, 1};
  ui[PEN_LETTER_SHADOW] = {0, 2, 2};
  ui[PEN_STICK] = {30, 30, 28};
  ui[PEN_STICK_SHADE] = {19, 19, 17};
  ui[PEN_STICK_DOT] = {28, 2, 2};
  SetButton(ui, {{16, 4, 3}, {25, 10, 7}, {6, 1, 1}, {27, 21, 8}, {31, 30, 24}, {5, 1, 1}});
  SetText(ui, {31, 24, 6}, {31, 31, 17});

  // Bank 7: a rainbow and a grey ramp for the service screen's colour bars.
  PaletteBank& service = banks[BANK_SERVICE];
  SetColourBars(service);
  SetText(service, {8, 30, 8}, {22, 31, 22});
  return banks;
}

std::vector<ColourCycle> MahjongColourCycles() {
  // The lit button's and the chosen tile's glow: a triangle wave over 16 frames.
  constexpr int kSteps = GLOW_STEPS;
  ColourCycle glow{"GlowCycle", {}};
  for (int step = 0; step < kSteps; ++step) {
    const double t = 1.0 - std::fabs(step - kSteps / 2.0) / (kSteps / 2.0);
    glow.words.push_back(PaletteWord(MixColour({29, 19, 3}, {31, 30, 16}, t)));
  }
  return {glow};
}
