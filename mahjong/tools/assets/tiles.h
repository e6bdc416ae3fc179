// The tile sheets: the 34 kinds of tile in two sizes (standing in the player's hand, lying on
// the table), the tile lying face down and standing with its back turned, stacked vertically
// in kind order (art.h).
#pragma once

#include "canvas.h"

Canvas DrawBigTile(int kind);
Canvas DrawSmallTile(int kind);  // kinds and TILE_FACE_DOWN, TILE_STANDING_BACK
Canvas DrawBigTileSheet();
Canvas DrawSmallTileSheet();
