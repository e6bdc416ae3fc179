// The pictures drawn on the tiles' faces as pixel art, one set for each tile size: the
// numerals one to nine and the sign for ten thousand of the character suit, the four winds,
// the red and the green dragon, and the bird of the one of bamboo. '#' is ink; the bird uses
// the letters of its own key (tiles.cpp).
#pragma once

#include <string>
#include <vector>

using Art = std::vector<std::string>;

struct FaceGlyphs {
  Art numerals[9];
  Art wan;
  Art winds[4];  // east, south, west, north
  Art red;       // the red dragon
  Art green;     // the green dragon
  Art bird;
};

const FaceGlyphs& BigGlyphs();
const FaceGlyphs& SmallGlyphs();
