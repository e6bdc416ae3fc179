// The table the tiles lie on, the title lettering, the selection cursor, the hint button,
// the solid blocks that lines, panels and colour bars are cut from, and the service
// screen's clipping sprite.
#include "scenery.h"

#include <algorithm>
#include <cmath>

#include "art_layout.h"
#include "font.h"

namespace {

// Scenery pens (bank 1): felt greens 1-8, lacquer 9-12, gold 13-15, wood 16-18,
// shadows on the felt 19-20, the status band's black 21-22.
constexpr uint8_t kFeltDarkest = 1;
constexpr uint8_t kLacquerDark = 9;
constexpr uint8_t kLacquer = 11;
constexpr uint8_t kGoldDark = 13;
constexpr uint8_t kGold = 14;
constexpr uint8_t kGoldLight = 15;
constexpr uint8_t kBand = 21;
constexpr uint8_t kBandLight = 22;

// A small fixed noise, so the felt has a weave rather than flat colour.
double Weave(int x, int y) {
  const uint32_t h =
      (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
  const double grain = ((h >> 8) % 1000) / 1000.0 - 0.5;
  const double threads = ((x + y) % 6 == 0 ? -0.35 : 0.0) + ((x - y + 600) % 6 == 0 ? -0.2 : 0.0);
  return grain * 0.5 + threads;
}

void CornerOrnament(Canvas& canvas, int x, int y, int dx, int dy) {
  for (int i = 0; i < 14; ++i) {
    canvas.Set(x + dx * i, y, kGold);
    canvas.Set(x, y + dy * i, kGold);
    if (i < 9) {
      canvas.Set(x + dx * i, y + dy * 3, kGoldDark);
      canvas.Set(x + dx * 3, y + dy * i, kGoldDark);
    }
  }
  canvas.Set(x + dx, y + dy, kGoldLight);
  canvas.Set(x + dx * 5, y + dy * 5, kGoldLight);
}

}  // namespace

Canvas DrawBackground() {
  // One column more than the screen: a copy's width is a multiple of 3.
  Canvas canvas(BACKGROUND_W, SCREEN_H);
  // Felt: lighter in the middle, darker towards the edges.
  for (int y = STATUS_H; y < SCREEN_H; ++y) {
    for (int x = 0; x < BACKGROUND_W; ++x) {
      const double nx = (x - SCREEN_W / 2.0) / (SCREEN_W / 2.0);
      const double ny = (y - 128.0) / 120.0;
      const double light = 1.0 - 0.55 * (nx * nx * 0.8 + ny * ny);
      const double level = 7.0 * light + Weave(x, y) + OrderedDither(x, y);
      const int pen = std::clamp(static_cast<int>(std::lround(level)), 0, 7);
      canvas.Set(x, y, static_cast<uint8_t>(kFeltDarkest + pen));
    }
  }
  // The status band: black lacquer with a gold rule below it.
  for (int y = 0; y < STATUS_H; ++y) {
    for (int x = 0; x < BACKGROUND_W; ++x) {
      const bool light = y == 0 || ((x / 2 + y) % 16 == 0 && y < STATUS_H - 2);
      canvas.Set(x, y, light ? kBandLight : kBand);
    }
  }
  FillRect(canvas, 0, STATUS_H - 2, BACKGROUND_W, 1, kGoldDark);
  FillRect(canvas, 0, STATUS_H - 1, BACKGROUND_W, 1, kGold);
  FillRect(canvas, 0, STATUS_H, BACKGROUND_W, 1, kLacquerDark);
  // Lacquered side rails beside the board.
  for (int y = STATUS_H + 1; y < SCREEN_H; ++y) {
    for (int x = 0; x < 30; ++x) {
      const uint8_t pen = x == 28 ? kGold : x == 29 ? kLacquerDark : (x % 9 == 4 ? kLacquer : 10);
      canvas.Set(x, y, pen);
      canvas.Set(SCREEN_W - 1 - x, y, pen);
    }
  }
  CornerOrnament(canvas, 33, STATUS_H + 4, 1, 1);
  CornerOrnament(canvas, SCREEN_W - 34, STATUS_H + 4, -1, 1);
  CornerOrnament(canvas, 33, SCREEN_H - 3, 1, -1);
  CornerOrnament(canvas, SCREEN_W - 34, SCREEN_H - 3, -1, -1);
  return canvas;
}

Canvas DrawTitle(const std::string& text) {
  Canvas shape = DrawLettering(text);
  const int width = (shape.width + 3 + 2) / 3 * 3;
  Canvas title(width, shape.height + 3);
  // Drop shadow, then the letters shaded from the top down, outlined.
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      if (shape.At(x, y)) title.Set(x + 3, y + 3, 28);
    }
  }
  Canvas letters(width, shape.height + 3);
  for (int y = 0; y < shape.height; ++y) {
    for (int x = 0; x < shape.width; ++x) {
      if (!shape.At(x, y)) continue;
      const int band = std::clamp((y - 1) * 5 / (shape.height - 2), 0, 4);
      const bool edge = !shape.At(x - 1, y) || !shape.At(x, y - 1);
      letters.Set(x, y, edge && band < 3 ? 27 : static_cast<uint8_t>(21 + band));
    }
  }
  Outline(letters, 26);
  Paste(title, letters, 0, 0);
  return title;
}

Canvas DrawCursor() {
  // Four corner brackets around a tile's face, with a dark edge so they show on any tile.
  Canvas cursor(CURSOR_W, CURSOR_H);
  constexpr int kArm = 9;
  const int corners[4][2] = {
      {0, 0}, {CURSOR_W - 1, 0}, {0, CURSOR_H - 1}, {CURSOR_W - 1, CURSOR_H - 1}};
  for (const auto& corner : corners) {
    const int dx = corner[0] == 0 ? 1 : -1;
    const int dy = corner[1] == 0 ? 1 : -1;
    for (int i = 0; i < kArm; ++i) {
      for (int t = 0; t < 3; ++t) {
        cursor.Set(corner[0] + dx * i, corner[1] + dy * t, PEN_CURSOR);
        cursor.Set(corner[0] + dx * t, corner[1] + dy * i, PEN_CURSOR);
      }
    }
  }
  Outline(cursor, PEN_CURSOR_EDGE);
  return cursor;
}

Canvas DrawButton() {
  Canvas button(BUTTON_W, BUTTON_H);
  FillRect(button, 0, 0, BUTTON_W, BUTTON_H, PEN_BUTTON);
  FillRect(button, 0, 0, BUTTON_W, 1, PEN_BUTTON_LIGHT);
  FillRect(button, 0, 0, 1, BUTTON_H, PEN_BUTTON_LIGHT);
  FillRect(button, 0, BUTTON_H - 1, BUTTON_W, 1, PEN_BUTTON_DARK);
  FillRect(button, BUTTON_W - 1, 0, 1, BUTTON_H, PEN_BUTTON_DARK);
  button.Set(0, 0, 0);
  button.Set(BUTTON_W - 1, 0, 0);
  button.Set(0, BUTTON_H - 1, 0);
  button.Set(BUTTON_W - 1, BUTTON_H - 1, 0);
  return button;
}

Canvas DrawClipSprite() {
  // Rings in the rainbow pens of bank 6 with a white cross, so that a cut edge shows at once.
  Canvas sprite(CLIP_SPRITE_W, CLIP_SPRITE_H);
  for (int y = 0; y < CLIP_SPRITE_H; ++y) {
    for (int x = 0; x < CLIP_SPRITE_W; ++x) {
      const int ring =
          std::min(std::min(x, y), std::min(CLIP_SPRITE_W - 1 - x, CLIP_SPRITE_H - 1 - y));
      sprite.Set(x, y, static_cast<uint8_t>(1 + (ring / 3) * 2 % 16));
    }
  }
  for (int i = 0; i < CLIP_SPRITE_W; ++i) {
    sprite.Set(i, i, 24);
    sprite.Set(CLIP_SPRITE_W - 1 - i, i, 24);
  }
  FrameRect(sprite, 0, 0, CLIP_SPRITE_W, CLIP_SPRITE_H, 24);
  return sprite;
}
