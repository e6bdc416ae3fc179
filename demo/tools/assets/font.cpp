// The demo's two fonts, from one 5 x 7 design: the small font as drawn with a drop shadow,
// and the big font doubled with the Scale2x rule (which rounds the diagonals), shaded light
// above and full below, outlined.
#include "font.h"

#include <array>
#include <string>

#include "art_layout.h"

namespace {

using Glyph = std::array<const char*, 7>;

// Characters 32-95; the lower-case letters 97-122 take the capitals' glyphs.
const Glyph kGlyphs[64] = {
    {".....", ".....", ".....", ".....", ".....", ".....", "....."},  // space
    {"..X..", "..X..", "..X..", "..X..", "..X..", ".....", "..X.."},  // !
    {".X.X.", ".X.X.", ".....", ".....", ".....", ".....", "....."},  // "
    {".X.X.", ".X.X.", "XXXXX", ".X.X.", "XXXXX", ".X.X.", ".X.X."},  // #
    {"..X..", ".XXXX", "X.X..", ".XXX.", "..X.X", "XXXX.", "..X.."},  // $
    {"XX...", "XX..X", "...X.", "..X..", ".X...", "X..XX", "...XX"},  // %
    {".XX..", "X..X.", "X.X..", ".X...", "X.X.X", "X..X.", ".XX.X"},  // &
    {"..X..", "..X..", ".....", ".....", ".....", ".....", "....."},  // '
    {"...X.", "..X..", ".X...", ".X...", ".X...", "..X..", "...X."},  // (
    {".X...", "..X..", "...X.", "...X.", "...X.", "..X..", ".X..."},  // )
    {".....", "..X..", "X.X.X", ".XXX.", "X.X.X", "..X..", "....."},  // *
    {".....", "..X..", "..X..", "XXXXX", "..X..", "..X..", "....."},  // +
    {".....", ".....", ".....", ".....", ".XX..", "..X..", ".X..."},  // ,
    {".....", ".....", ".....", "XXXXX", ".....", ".....", "....."},  // -
    {".....", ".....", ".....", ".....", ".....", ".XX..", ".XX.."},  // .
    {".....", "....X", "...X.", "..X..", ".X...", "X....", "....."},  // /
    {".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."},  // 0
    {"..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."},  // 1
    {".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"},  // 2
    {"XXXXX", "...X.", "..X..", "...X.", "....X", "X...X", ".XXX."},  // 3
    {"...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."},  // 4
    {"XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."},  // 5
    {"..XX.", ".X...", "X....", "XXXX.", "X...X", "X...X", ".XXX."},  // 6
    {"XXXXX", "....X", "...X.", "..X..", ".X...", ".X...", ".X..."},  // 7
    {".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."},  // 8
    {".XXX.", "X...X", "X...X", ".XXXX", "....X", "...X.", ".XX.."},  // 9
    {".....", ".XX..", ".XX..", ".....", ".XX..", ".XX..", "....."},  // :
    {".....", ".XX..", ".XX..", ".....", ".XX..", "..X..", ".X..."},  // ;
    {"...X.", "..X..", ".X...", "X....", ".X...", "..X..", "...X."},  // <
    {".....", ".....", "XXXXX", ".....", "XXXXX", ".....", "....."},  // =
    {".X...", "..X..", "...X.", "....X", "...X.", "..X..", ".X..."},  // >
    {".XXX.", "X...X", "....X", "...X.", "..X..", ".....", "..X.."},  // ?
    {".XXX.", "X...X", "....X", ".XX.X", "X.X.X", "X.X.X", ".XXX."},  // @
    {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"},  // A
    {"XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."},  // B
    {".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."},  // C
    {"XXX..", "X..X.", "X...X", "X...X", "X...X", "X..X.", "XXX.."},  // D
    {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"},  // E
    {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."},  // F
    {".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"},  // G
    {"X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"},  // H
    {".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."},  // I
    {"..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."},  // J
    {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"},  // K
    {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"},  // L
    {"X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"},  // M
    {"X...X", "X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X"},  // N
    {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."},  // O
    {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."},  // P
    {".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"},  // Q
    {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"},  // R
    {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."},  // S
    {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."},  // T
    {"X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."},  // U
    {"X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."},  // V
    {"X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."},  // W
    {"X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"},  // X
    {"X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."},  // Y
    {"XXXXX", "....X", "...X.", "..X..", ".X...", "X....", "XXXXX"},  // Z
    {".XXX.", ".X...", ".X...", ".X...", ".X...", ".X...", ".XXX."},  // [
    {".....", "X....", ".X...", "..X..", "...X.", "....X", "....."},  // backslash
    {".XXX.", "...X.", "...X.", "...X.", "...X.", "...X.", ".XXX."},  // ]
    {"..X..", ".X.X.", "X...X", ".....", ".....", ".....", "....."},  // ^
    {".....", ".....", ".....", ".....", ".....", ".....", "XXXXX"},  // _
};

// Characters 96-127 beyond the lower-case letters.
const Glyph kArrowUp = {"..X..", ".XXX.", "X.X.X", "..X..", "..X..", "..X..", "..X.."};
const Glyph kArrowDown = {"..X..", "..X..", "..X..", "..X..", "X.X.X", ".XXX.", "..X.."};
const Glyph kArrowLeft = {".....", "..X..", ".X...", "XXXXX", ".X...", "..X..", "....."};
const Glyph kArrowRight = {".....", "..X..", "...X.", "XXXXX", "...X.", "..X..", "....."};
const Glyph kGrave = {".X...", "..X..", "...X.", ".....", ".....", ".....", "....."};
const Glyph kBlank = {".....", ".....", ".....", ".....", ".....", ".....", "....."};

// The glyph for a character code 32-127. 123-126 ({ | } ~) are the four arrows.
const Glyph& GlyphFor(int code) {
  // The first 32 turns a small letter into its capital, the second is the table's start: 'a' is 97
  // - 64 = 33, the glyph of 'A'.
  if (code >= 97 && code <= 122) return kGlyphs[code - 32 - 32];
  // Codes must be at least 32, or the index is negative. The table ends at 95, so 96 goes on to
  // the switch.
  if (code < 96) return kGlyphs[code - 32];
  switch (code) {
    case 96:
      return kGrave;
    case 123:
      return kArrowUp;
    case 124:
      return kArrowDown;
    case 125:
      return kArrowLeft;
    case 126:
      return kArrowRight;
    default:
      // Takes 127 and all codes above it, so an unknown high character becomes a gap.
      return kBlank;
  }
}

// Points outside the design count as empty, so BigGlyph can ask for the neighbours of edge pixels.
// The range tests must stay before the array access.
bool Ink(const Glyph& glyph, int x, int y) {
  return x >= 0 && y >= 0 && x < 5 && y < 7 && glyph[y][x] == 'X';
}

Canvas SmallGlyph(const Glyph& glyph) {
  Canvas cell(SMALL_CELL_W, SMALL_CELL_H);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      if (Ink(glyph, x, y)) cell.Set(x, y, PEN_TEXT);
    }
  }
  // The shadow comes after the ink because it fills only pixels that are still 0. It reaches one
  // column right of and one row below the 5 x 7 design; whatever lies outside the cell is dropped.
  DropShadow(cell, PEN_TEXT_SHADOW);
  return cell;
}

// Scale2x: each pixel becomes four, taking a neighbour's value at a corner where two
// neighbours agree, so that diagonal strokes come out smooth rather than stepped.
Canvas BigGlyph(const Glyph& glyph) {
  // The doubled design takes 10 x 14 pixels, placed at (1, 1), and the outline adds one on each
  // side. A glyph with its outline thus spans up to 12 x 16 pixels, and a smaller cell would cut
  // it.
  Canvas cell(BIG_CELL_W, BIG_CELL_H);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool p = Ink(glyph, x, y);
      // The four neighbours: a above, b right, c left, d below.
      const bool a = Ink(glyph, x, y - 1);
      const bool b = Ink(glyph, x + 1, y);
      const bool c = Ink(glyph, x - 1, y);
      const bool d = Ink(glyph, x, y + 1);
      // The upper left quarter changes only where the strokes above and to the left agree and
      // differ from the opposite sides. An empty pixel with ink above and left, but none right or
      // below, gets this quarter filled; an inked pixel with the reverse surroundings loses it.
      // The inequalities keep straight strokes square: at the right end of a horizontal one, b and
      // d are both empty, so e1 stays p.
      const bool e0 = (c == a && c != d && a != b) ? a : p;
      const bool e1 = (a == b && a != c && b != d) ? b : p;
      const bool e2 = (d == c && d != b && c != a) ? c : p;
      const bool e3 = (b == d && b != a && d != c) ? d : p;
      // The order matters: bit 0 of q selects the right half and bit 1 the lower half.
      const bool quarter[4] = {e0, e1, e2, e3};
      for (int q = 0; q < 4; ++q) {
        if (!quarter[q]) continue;
        // The added 1 leaves the border for the outline. Design pixel (3, 2) with q = 2 lands on
        // (7, 6).
        const int px = 1 + 2 * x + (q & 1);
        const int py = 1 + 2 * y + (q >> 1);
        // Rows 1-7 are light and 8-14 full, so the change falls in the middle of design row 3.
        cell.Set(px, py, py < 8 ? PEN_TEXT_LIGHT : PEN_TEXT);
      }
    }
  }
  // Comes last, since it needs the finished ink to find the empty pixels beside it.
  Outline(cell, PEN_TEXT_SHADOW);
  return cell;
}

}  // namespace

// Cells follow the character codes without gaps, so the glyph of code c starts at row (c -
// FONT_FIRST) * SMALL_CELL_H. AddText in video.c counts glyphs from FONT_FIRST too, so the order
// must not change. FONT_FIRST has to be at least 32 for GlyphFor.
Canvas DrawSmallFont() {
  std::vector<Canvas> cells;
  for (int code = FONT_FIRST; code < FONT_FIRST + FONT_GLYPHS; ++code)
    cells.push_back(SmallGlyph(GlyphFor(code)));
  return Stack(cells);
}

// Same order as the small font, with BIG_CELL_H rows per glyph, so one character has the same
// glyph number in both.
Canvas DrawBigFont() {
  std::vector<Canvas> cells;
  for (int code = FONT_FIRST; code < FONT_FIRST + FONT_GLYPHS; ++code)
    cells.push_back(BigGlyph(GlyphFor(code)));
  return Stack(cells);
}

// Returns the text in pen 1 on 0, at four times the design size with a margin of one pixel. "AB"
// is 12 x 7 at first, 48 x 28 after both doublings and 50 x 30 with the margin. An empty text
// still gives a canvas of 2 x 30.
Canvas DrawLettering(const std::string& text) {
  // Six columns per character: five of design and an empty one, which keeps neighbouring letters
  // from touching and being smoothed into each other.
  Canvas line(static_cast<int>(text.size()) * 6, 7);
  for (size_t i = 0; i < text.size(); ++i) {
    // Without the cast a signed char above 127 would be negative and index in front of the table;
    // with it GlyphFor returns the blank glyph.
    const Glyph& glyph = GlyphFor(static_cast<unsigned char>(text[i]));
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 5; ++x) {
        if (Ink(glyph, x, y)) line.Set(static_cast<int>(i) * 6 + x, y, 1);
      }
    }
  }
  // The second pass works on the already smoothed corners, so diagonals get finer steps than from
  // plain enlargement.
  const Canvas big = Scale2x(Scale2x(line));
  // The empty margin leaves room for a one-pixel outline around ink that touches the picture's
  // edge.
  Canvas framed(big.width + 2, big.height + 2);
  Paste(framed, big, 1, 1);
  return framed;
}
