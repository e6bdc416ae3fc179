// The fonts: glyphs for the characters 32-127 (lower case drawn as capitals; 123-126 are
// the arrows up, down, left, right), one cell each, stacked vertically, in the text pens.
#pragma once

#include <string>

#include "canvas.h"

Canvas DrawSmallFont();  // SMALL_CELL_W x SMALL_CELL_H cells
Canvas DrawBigFont();    // BIG_CELL_W x BIG_CELL_H cells
// A line of text in the 5 x 7 design doubled twice with the Scale2x rule (20 x 28 a letter),
// every set pixel pen 1, with a free pixel around it: the shape the title is made from.
Canvas DrawLettering(const std::string& text);
