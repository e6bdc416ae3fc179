// The table: felt with a woven grain, lighter in the middle, and the panels the scores, the
// round and the dead wall are shown on; the call buttons in lacquer with gold edges; the
// riichi stick.
#include "scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "art.h"
#include "font.h"

namespace {

// Table pens (bank 1): felt greens 1-8, wood 9-12, gold 13-15, the panels' felt 16-18, lines
// 19-20.
constexpr uint8_t kFelt = 1;
constexpr uint8_t kWoodDark = 9;
constexpr uint8_t kWood = 11;
constexpr uint8_t kWoodLight = 12;
constexpr uint8_t kGoldDark = 13;
constexpr uint8_t kGold = 14;
constexpr uint8_t kGoldLight = 15;
constexpr uint8_t kPanelDark = 16;
constexpr uint8_t kPanel = 17;
constexpr uint8_t kPanelLight = 18;
constexpr uint8_t kLine = 19;

// The felt's grain: a fixed hash noise and faint diagonal threads.
double Grain(int x, int y) {
  const uint32_t h = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
  const double noise = ((h >> 11) % 1024) / 1024.0 - 0.5;
  const double threads = (x + 2 * y) % 7 == 0 ? -0.3 : 0.0;
  return noise * 0.45 + threads;
}

// A panel: darker felt, shaded from the top, inside a gold line and a dark one.
void Panel(Canvas& canvas, int x, int y, int w, int h) {
  FrameRect(canvas, x - 2, y - 2, w + 4, h + 4, kGoldDark);
  FrameRect(canvas, x - 1, y - 1, w + 2, h + 2, kGold);
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      const double level = 2.2 - 2.0 * row / h + OrderedDither(x + column, y + row);
      const int step = std::clamp(static_cast<int>(std::lround(level)), 0, 2);
      canvas.Set(x + column, y + row, static_cast<uint8_t>(kPanelDark + step));
    }
  }
  canvas.Set(x - 2, y - 2, kGoldLight);
  canvas.Set(x + w + 1, y - 2, kGoldLight);
  canvas.Set(x - 2, y + h + 1, kGoldLight);
  canvas.Set(x + w + 1, y + h + 1, kGoldLight);
}

// Where a player's discards lie: a faint line around the three rows.
void DiscardArea(Canvas& canvas, int y) {
  FrameRect(canvas, DISCARD_X - 3, y - 2, DISCARDS_PER_ROW * TILE_SMALL_PITCH + 6,
            (DISCARD_ROWS - 1) * DISCARD_PITCH_Y + TILE_SMALL_H + 3, kLine);
}

}  // namespace

Canvas DrawFelt() {
  Canvas canvas(BACKGROUND_W, SCREEN_H);
  for (int y = 0; y < SCREEN_H; ++y) {
    for (int x = 0; x < BACKGROUND_W; ++x) {
      // Lit from above the middle of the table: the screen's rows are 1.6 columns tall.
      const double nx = (x - SCREEN_W / 2.0) / (SCREEN_W / 2.0);
      const double ny = (y - SCREEN_H * 0.45) * 1.6 / (SCREEN_W / 2.0);
      const double light = 1.0 - 0.5 * (nx * nx + ny * ny);
      const double level = 7.4 * light - 0.6 + Grain(x, y) + OrderedDither(x, y);
      canvas.Set(
          x, y,
          static_cast<uint8_t>(kFelt + std::clamp(static_cast<int>(std::lround(level)), 0, 7)));
    }
  }
  // A wooden rim along the edges of the screen.
  for (int i = 0; i < 2; ++i) {
    const uint8_t pen = i == 0 ? kWoodDark : kWood;
    FrameRect(canvas, i, i, SCREEN_W - 2 * i, SCREEN_H - 2 * i, pen);
  }
  FrameRect(canvas, 2, 2, SCREEN_W - 4, SCREEN_H - 4, kWoodLight);
  return canvas;
}

Canvas DrawTable() {
  Canvas canvas = DrawFelt();
  Panel(canvas, PANEL_X + 2, OPPONENT_PANEL_Y, PANEL_W - 4, PANEL_H);
  Panel(canvas, PANEL_X + 2, CENTRE_Y + 2, PANEL_W - 4, CENTRE_H - 4);
  Panel(canvas, PANEL_X + 2, PLAYER_PANEL_Y, PANEL_W - 4, PANEL_H);
  Panel(canvas, DISCARD_X, CENTRE_Y + 2, DISCARDS_PER_ROW * TILE_SMALL_PITCH, CENTRE_H - 4);
  DiscardArea(canvas, OPPONENT_DISCARD_Y);
  DiscardArea(canvas, PLAYER_DISCARD_Y);
  return canvas;
}

Canvas DrawButtons() {
  static const char* const kLabels[BUTTONS] = {"CHI",   "PON", "KAN", "RIICHI",
                                               "TSUMO", "RON", "SKIP"};
  std::vector<Canvas> buttons;
  for (const char* label : kLabels) {
    Canvas button(BUTTON_W, BUTTON_H);
    FillRect(button, 0, 0, BUTTON_W, BUTTON_H, PEN_BUTTON_EDGE);
    FillRect(button, 1, 1, BUTTON_W - 2, BUTTON_H - 2, PEN_BUTTON);
    FillRect(button, 1, 1, BUTTON_W - 2, 1, PEN_BUTTON_LIGHT);
    FillRect(button, 1, 1, 1, BUTTON_H - 2, PEN_BUTTON_LIGHT);
    FillRect(button, 1, BUTTON_H - 2, BUTTON_W - 2, 1, PEN_BUTTON_DARK);
    FillRect(button, BUTTON_W - 2, 2, 1, BUTTON_H - 3, PEN_BUTTON_DARK);
    button.Set(0, 0, 0);
    button.Set(BUTTON_W - 1, 0, 0);
    button.Set(0, BUTTON_H - 1, 0);
    button.Set(BUTTON_W - 1, BUTTON_H - 1, 0);
    const Canvas text = DrawPlainText(label);
    const int x = (BUTTON_W - text.width) / 2;
    const int y = (BUTTON_H - 7) / 2;
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < text.width; ++column) {
        if (!text.At(column, row)) continue;
        button.Set(x + column + 1, y + row + 1, PEN_BUTTON_LABEL_SHADOW);
        button.Set(x + column, y + row, PEN_BUTTON_LABEL);
      }
    }
    buttons.push_back(button);
  }
  return Stack(buttons);
}

Canvas DrawStick() {
  // A white stick with rounded ends and one red dot: a thousand points.
  Canvas stick(STICK_W, STICK_H);
  FillRect(stick, 1, 0, STICK_W - 2, 1, PEN_STICK);
  FillRect(stick, 0, 1, STICK_W, 1, PEN_STICK);
  FillRect(stick, 1, 2, STICK_W - 2, 1, PEN_STICK_SHADE);
  FillRect(stick, STICK_W / 2 - 2, 0, 4, 2, PEN_STICK_DOT);
  return stick;
}
