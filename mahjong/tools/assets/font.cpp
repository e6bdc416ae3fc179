#include "font.h"

#include <array>

#include "art.h"

namespace {

constexpr int kGlyphW = 5;
constexpr int kGlyphH = 9;  // rows 0-6 above the baseline, 7-8 descenders
constexpr int kStripGlyphs = 16;

// The glyphs of characters 32-127, sixteen to a strip, a space between two. '{' and '}' are
// arrows left and right, 127 a bullet.
constexpr std::array<const char*, 6 * kGlyphH> kStrips = {
    // SP ! " # $ % & ' ( ) * + , - . /
    "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... "
    ".....",
    "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... "
    "....#",
    "..... ..#.. ..... ##### #.#.. ...#. #.#.. ..... .#... ...#. #.#.# ..#.. ..... ..... ..... "
    "...#.",
    "..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... "
    "..#..",
    "..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... ..... "
    ".#...",
    "..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. .##.. ..... .##.. "
    "#....",
    "..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... ..#.. ..... .##.. "
    ".....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... "
    ".....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... "
    ".....",
    // 0 1 2 3 4 5 6 7 8 9 : ; < = > ?
    ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... "
    ".###.",
    "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. "
    "#...#",
    "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. "
    "....#",
    "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# "
    "...#.",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. "
    "..#..",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. .##.. ..#.. ..... ..#.. "
    ".....",
    ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... ..#.. ...#. ..... .#... "
    "..#..",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... ..... "
    ".....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... "
    ".....",
    // @ A B C D E F G H I J K L M N O
    ".###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# "
    ".###.",
    "#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# "
    "#...#",
    "....# #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# "
    "#...#",
    ".##.# ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# "
    "#...#",
    "#.#.# #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## "
    "#...#",
    "#.#.# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# "
    "#...#",
    ".###. #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# "
    ".###.",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... "
    ".....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... "
    ".....",
    // P Q R S T U V W X Y Z [ \\ ] ^ _
    "####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. ..... .###. ..#.. "
    ".....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. "
    ".....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#... .#... ...#. #...# "
    ".....",
    "####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... "
    ".....",
    "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... "
    ".....",
    "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#... ....# ...#. ..... "
    ".....",
    "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###. ..... .###. ..... "
    ".....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... "
    "#####",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... "
    ".....",
    // ` a b c d e f g h i j k l m n o
    ".#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... "
    ".....",
    "..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... "
    ".....",
    "..... .###. ####. .###. .#### .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. "
    ".###.",
    "..... ....# #...# #.... #...# #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# "
    "#...#",
    "..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.# #...# "
    "#...#",
    "..... #...# #...# #...# #...# #.... .#... .#### #...# ..#.. ...#. #.#.. ..#.. #...# #...# "
    "#...#",
    "..... .#### ####. .###. .#### .###. .#... ....# #...# .###. ...#. #..#. .###. #...# #...# "
    ".###.",
    "..... ..... ..... ..... ..... ..... ..... ....# ..... ..... #..#. ..... ..... ..... ..... "
    ".....",
    "..... ..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... ..... ..... "
    ".....",
    // p q r s t u v w x y z { | } ~ DEL
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..... ..#.. ..... ..... "
    ".....",
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. ..... "
    ".....",
    "####. .#### #.##. .#### ###.. #...# #...# #...# #...# #...# ##### .#... ..#.. ...#. .#..# "
    ".###.",
    "#...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. ##### ..#.. ##### #.##. "
    ".###.",
    "#...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#.. .#... ..#.. ...#. ..... "
    ".###.",
    "####. .#### #.... ....# .#..# #..## .#.#. #.#.# .#.#. .#### .#... ..#.. ..#.. ..#.. ..... "
    ".....",
    "#.... ....# #.... ####. ..##. .##.# ..#.. .#.#. #...# ....# ##### ..... ..#.. ..... ..... "
    ".....",
    "#.... ....# ..... ..... ..... ..... ..... ..... ..... ....# ..... ..... ..... ..... ..... "
    ".....",
    "#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... ..... "
    ".....",
};

bool Ink(int code, int x, int y) {
  if (code < FONT_FIRST || code >= FONT_FIRST + FONT_GLYPHS) return false;
  if (x < 0 || y < 0 || x >= kGlyphW || y >= kGlyphH) return false;
  const int index = code - FONT_FIRST;
  const char* row = kStrips[(index / kStripGlyphs) * kGlyphH + y];
  return row[(index % kStripGlyphs) * (kGlyphW + 1) + x] == '#';
}

// Scale2x: each pixel becomes four, taking a neighbour's value at a corner where two
// neighbours agree, so that diagonal strokes come out smooth rather than stepped.
Canvas Scale2x(const Canvas& in) {
  Canvas out(in.width * 2, in.height * 2);
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      const bool p = in.At(x, y) != 0;
      const bool a = in.At(x, y - 1) != 0;
      const bool b = in.At(x + 1, y) != 0;
      const bool c = in.At(x - 1, y) != 0;
      const bool d = in.At(x, y + 1) != 0;
      const bool quarter[4] = {
          (c == a && c != d && a != b) ? a : p, (a == b && a != c && b != d) ? b : p,
          (d == c && d != b && c != a) ? c : p, (b == d && b != a && d != c) ? d : p};
      for (int q = 0; q < 4; ++q) {
        if (quarter[q]) out.Set(2 * x + (q & 1), 2 * y + (q >> 1), 1);
      }
    }
  }
  return out;
}

Canvas GlyphShape(int code) {
  Canvas shape(kGlyphW, kGlyphH);
  for (int y = 0; y < kGlyphH; ++y) {
    for (int x = 0; x < kGlyphW; ++x) {
      if (Ink(code, x, y)) shape.Set(x, y, 1);
    }
  }
  return shape;
}

}  // namespace

Canvas DrawSmallFont() {
  std::vector<Canvas> cells;
  for (int code = FONT_FIRST; code < FONT_FIRST + FONT_GLYPHS; ++code) {
    Canvas cell(SMALL_CELL_W, SMALL_GLYPH_ROWS);
    const Canvas shape = GlyphShape(code);
    for (int y = 0; y < kGlyphH; ++y) {
      for (int x = 0; x < kGlyphW; ++x) {
        if (shape.At(x, y)) cell.Set(x, y, PEN_TEXT);
      }
    }
    DropShadow(cell, PEN_TEXT_SHADOW);
    FillRect(cell, 0, SMALL_CELL_H, SMALL_CELL_W, SMALL_GLYPH_ROWS - SMALL_CELL_H, 0);
    cells.push_back(cell);
  }
  return Stack(cells);
}

Canvas DrawBigFont() {
  std::vector<Canvas> cells;
  for (int code = FONT_FIRST; code < FONT_FIRST + FONT_GLYPHS; ++code) {
    const Canvas big = Scale2x(GlyphShape(code));
    Canvas cell(BIG_CELL_W, BIG_GLYPH_ROWS);
    for (int y = 0; y < big.height; ++y) {
      for (int x = 0; x < big.width; ++x) {
        // Light above the middle of the capitals, full below.
        if (big.At(x, y)) cell.Set(1 + x, 1 + y, y < 7 ? PEN_TEXT_LIGHT : PEN_TEXT);
      }
    }
    Outline(cell, PEN_TEXT_SHADOW);
    FillRect(cell, 0, BIG_CELL_H, BIG_CELL_W, BIG_GLYPH_ROWS - BIG_CELL_H, 0);
    cells.push_back(cell);
  }
  return Stack(cells);
}

Canvas DrawPlainText(const std::string& text) {
  Canvas line(static_cast<int>(text.size()) * (kGlyphW + 1) - 1, kGlyphH);
  for (size_t i = 0; i < text.size(); ++i) {
    const int code = static_cast<unsigned char>(text[i]);
    for (int y = 0; y < kGlyphH; ++y) {
      for (int x = 0; x < kGlyphW; ++x) {
        if (Ink(code, x, y)) line.Set(static_cast<int>(i) * (kGlyphW + 1) + x, y, 1);
      }
    }
  }
  return line;
}

Canvas DrawLettering(const std::string& text) {
  const Canvas big = Scale2x(Scale2x(DrawPlainText(text)));
  // The capitals' rows: 7 of the design, 28 doubled twice.
  constexpr int kCapRows = 28;
  const int width = (big.width + 4 + 2) / 3 * 3;
  Canvas lettering(width, kCapRows + 4);
  for (int y = 0; y < kCapRows; ++y) {
    const int step = y * PEN_LETTER_STEPS / kCapRows;
    for (int x = 0; x < big.width; ++x) {
      if (big.At(x, y)) lettering.Set(x + 1, y + 1, static_cast<uint8_t>(PEN_LETTER_FIRST + step));
    }
  }
  Outline(lettering, PEN_LETTER_EDGE);
  DropShadow(lettering, PEN_LETTER_SHADOW);
  DropShadow(lettering, PEN_LETTER_SHADOW);
  return lettering;
}
