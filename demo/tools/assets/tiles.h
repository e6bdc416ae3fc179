// The tile sheet: 34 kinds of mahjong tile and the tile back, TILE_IMAGE_W x TILE_IMAGE_H
// each, stacked vertically in kind order (art_layout.h).
#pragma once

#include "canvas.h"

Canvas DrawTile(int kind);
Canvas DrawTileSheet();
