// A picture of pens 0-31 (0 is transparent when blitted) and the drawing operations board
// programs' art is made of: rectangles, discs, lines, and pictures written as ASCII art.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pens;

  Canvas() = default;
  Canvas(int w, int h) : width(w), height(h), pens(static_cast<size_t>(w) * h, 0) {}

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t At(int x, int y) const { return Inside(x, y) ? pens[y * width + x] : 0; }
  void Set(int x, int y, uint8_t pen) {
    if (Inside(x, y)) pens[y * width + x] = pen;
  }
};

// Rectangle of pen, clipped to the canvas.
void FillRect(Canvas& canvas, int x, int y, int w, int h, uint8_t pen);
// One-pixel outline of a rectangle.
void FrameRect(Canvas& canvas, int x, int y, int w, int h, uint8_t pen);
// Disc of radius r around the centre (cx, cy) given in half pixels, so discs can sit
// between pixels: the pixel (x, y) is inside when its centre lies within r.
void FillDisc(Canvas& canvas, int cx2, int cy2, double r, uint8_t pen);
// Straight line with Bresenham's steps.
void DrawLine(Canvas& canvas, int x0, int y0, int x1, int y1, uint8_t pen);

// ASCII art: one string per row; '.' and ' ' leave the canvas unchanged, any other
// character is looked up in `key` (pairs of character and pen, e.g. "X\x09r\x0a").
void DrawArt(Canvas& canvas, int x, int y, const std::vector<std::string>& rows,
             const std::string& key);
// ASCII art in one pen; `bold` also sets the pixel right of every set pixel.
void DrawArtPen(Canvas& canvas, int x, int y, const std::vector<std::string>& rows, uint8_t pen,
                bool bold);
int ArtWidth(const std::vector<std::string>& rows);

// Copies `source` onto `canvas` at (x, y); pen 0 is transparent.
void Paste(Canvas& canvas, const Canvas& source, int x, int y);
// Stacks pictures of equal width vertically into one sheet.
Canvas Stack(const std::vector<Canvas>& pictures);

// Pixels next to a set pixel (4-neighbourhood) that are still 0 get `pen`.
void Outline(Canvas& canvas, uint8_t pen);
// Pixels of pen 0 whose pixel up and left (x-1, y-1) is set get `pen`: a drop shadow.
void DropShadow(Canvas& canvas, uint8_t pen);

// Blocks of one pen each, pens 1-31 one after the other, 768 pixels wide and `rows` high: a
// board program copies a rectangle of one colour of up to 768 x `rows` pixels from them,
// whatever its width (a copy reads the source row after row).
Canvas DrawSolids(int rows);
// Pens 1-31 side by side, `pitch` columns each with the last left empty, `height` rows.
Canvas DrawSwatches(int pitch, int height);

// Scale2x of a shape (pen 1 on 0): each pixel becomes four, taking a neighbour's value at a
// corner where two neighbours agree, so that diagonal strokes come out smooth, not stepped.
Canvas Scale2x(const Canvas& shape);
// A 4 x 4 ordered dither, -0.5 to 0.44: added to a level before rounding, it steps smoothly
// between neighbouring pens.
double OrderedDither(int x, int y);
