// The game's fonts, from one 5 x 7 design with lower case and descenders: the small font with
// a drop shadow, the big font doubled with the Scale2x rule, and lettering (words doubled
// twice) for the title and the calls.
#pragma once

#include <string>

#include "canvas.h"

Canvas DrawSmallFont();  // SMALL_CELL_W x SMALL_GLYPH_ROWS cells, characters 32-127
Canvas DrawBigFont();    // BIG_CELL_W x BIG_GLYPH_ROWS cells
// A word four times the small font's size, shaded from light at the top to dark at the bottom
// in the lettering pens, edged, with a drop shadow; its width rounded up to a multiple of 3.
Canvas DrawLettering(const std::string& text);
// A line of text in the small font's design as pen 1 on 0, one pixel a dot (for pictures
// that are not text, such as the buttons' labels).
Canvas DrawPlainText(const std::string& text);
