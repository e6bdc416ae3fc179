// The mahjong tiles: an ivory face over a green back, seen slightly from the top left, with
// the faces of the three suits (dots, bamboo, characters), the four winds and the three
// dragons, and the tile back.
#include "tiles.h"

#include <string>
#include <vector>

#include "art_layout.h"

namespace {

using Art = std::vector<std::string>;

// The face's inner area, where the pictures go.
constexpr int kAreaX = 2;
// Vertical places have no matching height constant: the drawing functions give rows as literal
// offsets from here.
constexpr int kAreaY = 2;
// Used to centre the numerals and to size the white dragon's frames; four bamboo sticks at x 0, 5,
// 10 and 15, each 3 wide, fill columns 0 to 17 exactly.
constexpr int kAreaW = 18;

// True for pixels of the face. Coordinates outside its rectangle, negative ones included, simply
// give false, which lets TileBody ask about neighbours without bounds checks of its own.
bool InFace(int x, int y) {
  if (x < 0 || y < 0 || x >= TILE_FACE_W || y >= TILE_FACE_H) return false;
  // cx and cy say how deep the point lies in the outer two columns or rows: 2 at the very edge, 1
  // beside it, 0 further in. At the top left, (0,0) gives 4 and (0,1) gives 3, both cut, while
  // (1,1) and (0,2) give 2 and stay, so each corner loses three pixels.
  const int cx = x < 2 ? 2 - x : (x > TILE_FACE_W - 3 ? x - (TILE_FACE_W - 3) : 0);
  const int cy = y < 2 ? 2 - y : (y > TILE_FACE_H - 3 ? y - (TILE_FACE_H - 3) : 0);
  return cx + cy <= 2;  // corners cut by a 45-degree edge
}

// The tile's body: its side (ivory, then the green back) as the face extruded towards the
// bottom right, a dark contour, and the face with light and shade along its edges.
Canvas TileBody(uint8_t facePen) {
  Canvas tile(TILE_IMAGE_W, TILE_IMAGE_H);
  // Indexed by depth - 1: the ivory side lies directly under the face, the two green layers behind
  // it.
  const uint8_t layers[3] = {PEN_SIDE, PEN_BACK, PEN_BACK_DARK};
  // The deepest copy goes first, so each nearer one covers all but a thin strip of it at the right
  // and bottom. The copy at depth 3 reaches column TILE_FACE_W + 2 and row TILE_FACE_H + 2, which
  // the image size has to leave room for.
  for (int depth = 3; depth >= 1; --depth) {
    for (int y = 0; y < TILE_FACE_H; ++y) {
      for (int x = 0; x < TILE_FACE_W; ++x) {
        if (InFace(x, y)) tile.Set(x + depth, y + depth, layers[depth - 1]);
      }
    }
  }
  // This must come before the face: the contour is made from the extruded layers alone, and the
  // loop below then overwrites every pixel inside the face.
  Outline(tile, PEN_OUTLINE);
  for (int y = 0; y < TILE_FACE_H; ++y) {
    for (int x = 0; x < TILE_FACE_W; ++x) {
      if (!InFace(x, y)) continue;
      // An edge pixel is a face pixel with at least one of its four direct neighbours outside, so
      // the dark line lies within the face and follows the cut corners.
      const bool edge =
          !InFace(x - 1, y) || !InFace(x + 1, y) || !InFace(x, y - 1) || !InFace(x, y + 1);
      uint8_t pen = facePen;
      if (edge) {
        // The tests run from edge to light to shade, and the first match wins. Halfway down the
        // left side, x = 0 is the edge, x = 1 is light because x - 2 is outside, and x = 2 is
        // plain. Where a light and a shaded side meet, light wins.
        pen = PEN_OUTLINE;
      } else if (!InFace(x - 2, y) || !InFace(x, y - 2)) {
        // Only the ivory face has a lighter pen; the green back keeps its own pen on the lit sides
        // and is darkened on the shaded ones.
        pen = facePen == PEN_FACE ? PEN_FACE_LIGHT : facePen;
      } else if (!InFace(x + 2, y) || !InFace(x, y + 2)) {
        pen = facePen == PEN_FACE ? PEN_FACE_SHADE : PEN_BACK_DARK;
      }
      tile.Set(x, y, pen);
    }
  }
  return tile;
}

// A dot: coloured ring, light inside, coloured centre. Centres in half pixels of the area.
void Dot(Canvas& tile, int cx2, int cy2, double r, uint8_t pen, uint8_t dark) {
  // The area's origin is in whole pixels and the centres are in half pixels, hence the doubling:
  // cx2 = 18 becomes 22, which is pixel 11 of the tile.
  const int x2 = cx2 + 2 * kAreaX;
  const int y2 = cy2 + 2 * kAreaY;
  // Painted from the largest disc to the smallest, each leaving a ring of the one before. For r =
  // 3.0 the radii are 3.45, 3.0, 1.86 and 1.02; in another order the large discs would hide the
  // small ones.
  FillDisc(tile, x2, y2, r + 0.45, dark);
  FillDisc(tile, x2, y2, r, pen);
  FillDisc(tile, x2, y2, r * 0.62, PEN_FACE_LIGHT);
  FillDisc(tile, x2, y2, r * 0.34, pen);
}

// Half pixels let a centre fall between two pixel columns, as with cx2 = 9, which is 4.5 pixels
// into the area.
struct DotPlace {
  int cx2, cy2;
  char colour;  // 'g', 'b' or 'r'
};

void Dots(Canvas& tile, const std::vector<DotPlace>& places, double r) {
  for (const DotPlace& place : places) {
    // Letters other than 'g' and 'b' give red. The dark pen below repeats the same choice and has
    // to change with it, or a dot gets a rim of another colour.
    const uint8_t pen = place.colour == 'g' ? PEN_GREEN : place.colour == 'b' ? PEN_BLUE : PEN_RED;
    const uint8_t dark = place.colour == 'g'   ? PEN_GREEN_DARK
                         : place.colour == 'b' ? PEN_BLUE_DARK
                                               : PEN_RED_DARK;
    Dot(tile, place.cx2, place.cy2, r, pen, dark);
  }
}

// Draws nothing for a number outside 1 to 9. Each pattern has its own radius, chosen together with
// the spacing of its centres.
void DrawDots(Canvas& tile, int number) {
  switch (number) {
    case 1: {
      // The one bypasses Dot, so the area's origin is added here by hand.
      const int x2 = 18 + 2 * kAreaX;
      const int y2 = 20 + 2 * kAreaY;
      // Again from the outside in: what stays visible is green between radii 6.4 and 7.8, red
      // between 4.0 and 5.4 and blue between 1.2 and 2.8, with light rings between them.
      FillDisc(tile, x2, y2, 8.6, PEN_GREEN_DARK);
      FillDisc(tile, x2, y2, 7.8, PEN_GREEN);
      FillDisc(tile, x2, y2, 6.4, PEN_FACE_LIGHT);
      FillDisc(tile, x2, y2, 5.4, PEN_RED);
      FillDisc(tile, x2, y2, 4.0, PEN_FACE_LIGHT);
      FillDisc(tile, x2, y2, 2.8, PEN_BLUE);
      FillDisc(tile, x2, y2, 1.2, PEN_FACE_LIGHT);
      // Eight petals in the green ring.
      const int petals[8][2] = {{0, -7}, {5, -5}, {7, 0},  {5, 5},
                                {0, 7},  {-5, 5}, {-7, 0}, {-5, -5}};
      // Petal offsets are in whole pixels, so they are doubled for the half-pixel centres. They
      // lie 7 or about 7.07 pixels out, within the green ring.
      for (const auto& petal : petals)
        FillDisc(tile, x2 + 2 * petal[0], y2 + 2 * petal[1], 0.9, PEN_FACE_LIGHT);
      break;
    }
    case 2:
      Dots(tile, {{18, 10, 'g'}, {18, 30, 'b'}}, 4.2);
      break;
    case 3:
      Dots(tile, {{8, 8, 'b'}, {18, 20, 'r'}, {28, 32, 'g'}}, 3.6);
      break;
    case 4:
      Dots(tile, {{10, 10, 'b'}, {26, 10, 'g'}, {10, 30, 'g'}, {26, 30, 'b'}}, 3.8);
      break;
    case 5:
      Dots(tile, {{9, 8, 'b'}, {27, 8, 'g'}, {18, 20, 'r'}, {9, 32, 'g'}, {27, 32, 'b'}}, 3.3);
      break;
    // The green pair stands 15 half pixels above the first red row, while the red rows are 11
    // apart, so the two groups read separately.
    case 6:
      Dots(tile,
           {{11, 7, 'g'}, {25, 7, 'g'}, {11, 22, 'r'}, {25, 22, 'r'}, {11, 33, 'r'}, {25, 33, 'r'}},
           3.0);
      break;
    // The three green dots go down 4 half pixels for every 11 to the right, which makes the
    // slanted row above the four red ones.
    case 7:
      Dots(tile,
           {{7, 5, 'g'},
            {18, 9, 'g'},
            {29, 13, 'g'},
            {11, 23, 'r'},
            {25, 23, 'r'},
            {11, 34, 'r'},
            {25, 34, 'r'}},
           2.7);
      break;
    case 8:
      Dots(tile,
           {{11, 5, 'b'},
            {25, 5, 'b'},
            {11, 15, 'b'},
            {25, 15, 'b'},
            {11, 25, 'b'},
            {25, 25, 'b'},
            {11, 35, 'b'},
            {25, 35, 'b'}},
           2.5);
      break;
    // Columns are 11 half pixels, or 5.5 pixels, apart and the coloured discs are 5.4 across, so
    // they just fit side by side; only the dark rims, with radius 3.15, reach into a neighbour. A
    // larger radius would merge the dots.
    case 9:
      Dots(tile,
           {{7, 7, 'b'},
            {18, 7, 'b'},
            {29, 7, 'b'},
            {7, 20, 'r'},
            {18, 20, 'r'},
            {29, 20, 'r'},
            {7, 33, 'g'},
            {18, 33, 'g'},
            {29, 33, 'g'}},
           2.7);
      break;
  }
}

// A bamboo stick, 3 pixels wide, with knots at both ends and in the middle.
void Stick(Canvas& tile, int x, int y, int length, char colour) {
  // Here letters other than 'r' and 'b' give green, whereas in Dots the fallback is red.
  const uint8_t light = colour == 'r' ? PEN_RED : colour == 'b' ? PEN_BLUE : PEN_GREEN;
  const uint8_t dark = colour == 'r'   ? PEN_RED_DARK
                       : colour == 'b' ? PEN_BLUE_DARK
                                       : PEN_GREEN_DARK;
  // Unlike Dot, a stick is placed in whole pixels, so the area's origin is added without doubling.
  x += kAreaX;
  y += kAreaY;
  // This paints a full rectangle, and the four corners are put back to PEN_FACE afterwards. A
  // stick therefore has to lie on the plain face, and its first and last rows keep one dark pixel
  // in the middle.
  for (int i = 0; i < length; ++i) {
    // A stick of 8 has knots at rows 0, 4 and 7, one of 6 at rows 0, 3 and 5. Between knots the
    // left column is dark, the middle light, and the right one light on odd rows only, which gives
    // a ribbed shadow.
    const bool knot = i == 0 || i == length - 1 || i == length / 2;
    tile.Set(x, y + i, dark);
    tile.Set(x + 1, y + i, knot ? dark : light);
    tile.Set(x + 2, y + i, knot ? dark : (i % 2 ? light : dark));
  }
  // Rounded ends: the corners show the face.
  tile.Set(x, y, PEN_FACE);
  tile.Set(x + 2, y, PEN_FACE);
  tile.Set(x, y + length - 1, PEN_FACE);
  tile.Set(x + 2, y + length - 1, PEN_FACE);
}

// The top left corner, in whole pixels of the area, and the height in rows.
struct StickPlace {
  int x, y, length;
  char colour;
};

void Sticks(Canvas& tile, const std::vector<StickPlace>& places) {
  for (const StickPlace& place : places)
    Stick(tile, place.x, place.y, place.length, place.colour);
}

// The one of bamboo: a peacock.
const Art kPeacock = {
    "......rr..........",  //
    ".....rRRr.........",  //
    ".....RRWk.........",  //
    "......RRoo........",  //
    "......gGG.........",  //
    ".....gGGG.........",  //
    "....gGGGGb........",  //
    "...gGGGGGBb.......",  //
    "..gGGbGGGBBb......",  //
    "..gGbBbGGBBBb.....",  //
    "...gbBbGGgBBBb....",  //
    "....gGGGg.gBbBb...",  //
    ".....gg....gbRbb..",  //
    ".....o.o....bRRb..",  //
    ".....o.o.....bbgg.",  //
    "....oo.oo......gg.",  //
};

// Draws nothing for a number outside 1 to 9. Two-row patterns use sticks of 8 at y = 1 and 11,
// covering rows 1 to 8 and 11 to 18; three-row patterns use sticks of 6 at y = 0, 7 and 14, with
// one free row between them.
void DrawBamboo(Canvas& tile, int number) {
  switch (number) {
    case 1:
      // The string pairs each letter of the picture with one byte. It is split before 'b' and 'B'
      // because a hex escape takes in every hex digit that follows, so these letters would
      // otherwise become part of \x0c and \x0f.
      DrawArt(tile, kAreaX, kAreaY + 2, kPeacock,
              std::string("r\x0bR\x0aW\x12k\x09o\x13g\x0dG\x0c") + "b\x0f" + "B\x0e");
      break;
    case 2:
      Sticks(tile, {{7, 1, 8, 'g'}, {7, 11, 8, 'b'}});
      break;
    case 3:
      Sticks(tile, {{7, 1, 8, 'b'}, {3, 11, 8, 'g'}, {11, 11, 8, 'g'}});
      break;
    case 4:
      Sticks(tile, {{3, 1, 8, 'g'}, {11, 1, 8, 'b'}, {3, 11, 8, 'b'}, {11, 11, 8, 'g'}});
      break;
    case 5:
      Sticks(tile,
             {{2, 1, 8, 'g'}, {13, 1, 8, 'b'}, {7, 6, 8, 'r'}, {2, 11, 8, 'b'}, {13, 11, 8, 'g'}});
      break;
    case 6:
      Sticks(tile, {{1, 1, 8, 'g'},
                    {7, 1, 8, 'g'},
                    {13, 1, 8, 'g'},
                    {1, 11, 8, 'b'},
                    {7, 11, 8, 'b'},
                    {13, 11, 8, 'b'}});
      break;
    case 7:
      Sticks(tile, {{7, 0, 6, 'r'},
                    {1, 7, 6, 'g'},
                    {7, 7, 6, 'g'},
                    {13, 7, 6, 'g'},
                    {1, 14, 6, 'b'},
                    {7, 14, 6, 'b'},
                    {13, 14, 6, 'b'}});
      break;
    case 8:
      Sticks(tile, {{0, 1, 8, 'g'},
                    {5, 1, 8, 'b'},
                    {10, 1, 8, 'b'},
                    {15, 1, 8, 'g'},
                    {0, 11, 8, 'b'},
                    {5, 11, 8, 'g'},
                    {10, 11, 8, 'g'},
                    {15, 11, 8, 'b'}});
      break;
    case 9:
      Sticks(tile, {{1, 0, 6, 'g'},
                    {7, 0, 6, 'r'},
                    {13, 0, 6, 'b'},
                    {1, 7, 6, 'g'},
                    {7, 7, 6, 'r'},
                    {13, 7, 6, 'b'},
                    {1, 14, 6, 'g'},
                    {7, 14, 6, 'r'},
                    {13, 14, 6, 'b'}});
      break;
  }
}

// Chinese numerals one to nine for the character suit, 12 x 7.
const Art kNumerals[9] = {
    {"............", "............", "............", "XXXXXXXXXXXX", "............", "............",
     "............"},
    {"............", "..XXXXXXXX..", "............", "............", "............", "XXXXXXXXXXXX",
     "............"},
    {".XXXXXXXXXX.", "............", "............", "..XXXXXXXX..", "............", "............",
     "XXXXXXXXXXXX"},
    {"XXXXXXXXXXXX", "X...X..X...X", "X...X..X...X", "X..X...XX..X", "X.X......X.X", "X..........X",
     "XXXXXXXXXXXX"},
    {".XXXXXXXXXX.", ".....X......", ".....X......", "..XXXXXXXXX.", "....X....X..", "....X....X..",
     "XXXXXXXXXXXX"},
    {".....XX.....", "......X.....", "XXXXXXXXXXXX", "............", "...X....X...", "..X......X..",
     "XX........XX"},
    {"....X.......", "....X....XX.", "XXXXXXXXX...", "....X.......", "....X.......", "....X.....X.",
     ".....XXXXXX."},
    {"....X...X...", "....X...X...", "....X...X...", "...X....X...", "...X.....X..", "..X......X..",
     "XX........XX"},
    {"...X........", "...X........", "XXXXXXX.....", "...X..X.....", "...X..X.....", "..X...X...X.",
     "XX.....XXXX."},
};

// The character for ten thousand, in red under the numeral, 13 x 11.
const Art kWan = {
    "...X.....X...",  //
    "XXXXXXXXXXXXX",  //
    "...X.....X...",  //
    ".XXXXXXXXXXX.",  //
    ".X....X....X.",  //
    ".XXXXXXXXXXX.",  //
    ".X....X....X.",  //
    ".XXXXXXXXXXX.",  //
    "X.....X.....X",  //
    "X..XXXXXXX..X",  //
    "X..X.....X.XX",  //
};

void DrawCharacters(Canvas& tile, int number) {
  // The index is not checked, so number must be 1 to 9; DrawTile derives it from kinds between
  // KIND_CHARACTERS and KIND_WINDS.
  const Art& numeral = kNumerals[number - 1];
  // The 12 columns start (18 - 12) / 2 = 3 into the area, and the 7 rows fill rows 1 to 7. The
  // picture below starts at row 9, leaving one row free, and its 11 rows end at row 19.
  DrawArtPen(tile, kAreaX + (kAreaW - 12) / 2, kAreaY + 1, numeral, PEN_BLUE_DARK, false);
  DrawArtPen(tile, kAreaX + (kAreaW - 14) / 2, kAreaY + 9, kWan, PEN_RED, true);
}

// Winds: east, south, west, north; 15 wide, drawn bold.
const Art kWinds[4] = {
    {
        ".......X.......",  //
        "XXXXXXXXXXXXXXX",  //
        ".......X.......",  //
        "..XXXXXXXXXXX..",  //
        "..X....X....X..",  //
        "..XXXXXXXXXXX..",  //
        "..X....X....X..",  //
        "..XXXXXXXXXXX..",  //
        ".......X.......",  //
        ".....XXXXX.....",  //
        "...XX..X..XX...",  //
        ".XX....X....XX.",  //
        "X......X......X",  //
    },
    {
        ".......X.......",  //
        "XXXXXXXXXXXXXXX",  //
        ".......X.......",  //
        ".XXXXXXXXXXXXX.",  //
        ".X..X.....X..X.",  //
        ".X...X...X...X.",  //
        ".X.XXXXXXXXX.X.",  //
        ".X.....X.....X.",  //
        ".X.XXXXXXXXX.X.",  //
        ".X.....X.....X.",  //
        ".X.....X.....X.",  //
        ".X.....X...XXX.",  //
    },
    {
        "XXXXXXXXXXXXXXX",  //
        ".....X...X.....",  //
        ".....X...X.....",  //
        ".XXXXXXXXXXXXX.",  //
        ".X...X...X...X.",  //
        ".X...X...X...X.",  //
        ".X..X.....XXXX.",  //
        ".X.X.........X.",  //
        ".XX..........X.",  //
        ".X...........X.",  //
        ".XXXXXXXXXXXXX.",  //
        ".X...........X.",  //
    },
    {
        "....X....X.....",  //
        "....X....X.....",  //
        "....X....X...X.",  //
        "....X....X..X..",  //
        "XXXXX....XXX...",  //
        "....X....X.....",  //
        "....X....X.....",  //
        "....X....X.....",  //
        "...XX....X....X",  //
        ".XX.X....X....X",  //
        "X...X.....XXXXX",  //
    },
};

// Red dragon (middle) and green dragon (fortune).
const Art kZhong = {
    "......X.......",  //
    "......X.......",  //
    "XXXXXXXXXXXXX.",  //
    "X.....X.....X.",  //
    "X.....X.....X.",  //
    "X.....X.....X.",  //
    "XXXXXXXXXXXXX.",  //
    "......X.......",  //
    "......X.......",  //
    "......X.......",  //
    "......X.......",  //
    "......X.......",  //
    "......X.......",  //
};

// Two rows taller than kZhong, which is why DrawHonour starts it one row higher.
const Art kFa = {
    ".X..X.....X..X.",  //
    "..XXX...XXX.X..",  //
    "..X..X.X...X...",  //
    ".X....X.....X..",  //
    "X....X.X.....XX",  //
    "...............",  //
    "XXXX...XXXXX...",  //
    "...X...X...X...",  //
    "XXXX...X...X..X",  //
    "X.....X.....XX.",  //
    "XXXX..XXXXXX...",  //
    "...X...X...X...",  //
    "...X....X.X....",  //
    "..X......X.....",  //
    "XX.....XX.XX...",  //
};

// Takes the kind itself, not a number counted from one as the suits do. It must be at least
// KIND_WINDS, since the table of winds is indexed without a check.
void DrawHonour(Canvas& tile, int kind) {
  if (kind < KIND_DRAGONS) {
    const Art& wind = kWinds[kind - KIND_WINDS];
    DrawArtPen(tile, kAreaX + 1, kAreaY + 3, wind, PEN_INK, true);
    return;
  }
  switch (kind - KIND_DRAGONS) {
    case 0:
      DrawArtPen(tile, kAreaX + 1, kAreaY + 3, kZhong, PEN_RED, true);
      break;
    case 1:
      DrawArtPen(tile, kAreaX + 1, kAreaY + 2, kFa, PEN_GREEN, true);
      break;
    default:  // white dragon: a blue double frame
      // The first two frames touch and form a line two pixels thick; the third starts two further
      // in, leaving one pixel of face between.
      FrameRect(tile, kAreaX + 1, kAreaY + 1, kAreaW - 2, 18, PEN_BLUE);
      FrameRect(tile, kAreaX + 2, kAreaY + 2, kAreaW - 4, 16, PEN_BLUE);
      FrameRect(tile, kAreaX + 4, kAreaY + 4, kAreaW - 8, 12, PEN_BLUE_DARK);
      break;
  }
}

Canvas TileBack() {
  Canvas tile = TileBody(PEN_BACK);
  // A lighter inlay on the green back.
  for (int y = 4; y < TILE_FACE_H - 4; ++y) {
    for (int x = 4; x < TILE_FACE_W - 4; ++x) {
      // Sets every fourth pixel of a row, one column further left on each next row: x = 4, 8, 12
      // on row 4, then 7, 11, 15 on row 5. This gives thin diagonals.
      if ((x + y) % 4 == 0) tile.Set(x, y, PEN_GREEN);
    }
  }
  // The frame runs just outside the inlay, which starts at 4, so neither overwrites the other.
  FrameRect(tile, 3, 3, TILE_FACE_W - 6, TILE_FACE_H - 6, PEN_GOLD);
  return tile;
}

}  // namespace

// The comparisons rely on the KIND_ constants rising in the order dots, bamboo, characters, winds,
// dragons. A suit's number is its distance from the suit's first kind plus one. The back is tested
// first because it needs a green body and would otherwise end up in DrawHonour.
Canvas DrawTile(int kind) {
  if (kind == TILE_BACK) return TileBack();
  Canvas tile = TileBody(PEN_FACE);
  if (kind < KIND_BAMBOO) {
    DrawDots(tile, kind - KIND_DOTS + 1);
  } else if (kind < KIND_CHARACTERS) {
    DrawBamboo(tile, kind - KIND_BAMBOO + 1);
  } else if (kind < KIND_WINDS) {
    DrawCharacters(tile, kind - KIND_CHARACTERS + 1);
  } else {
    DrawHonour(tile, kind);
  }
  return tile;
}

// The order of drawing is the order in the sheet, so a kind's number is also its position in the
// stack.
Canvas DrawTileSheet() {
  std::vector<Canvas> tiles;
  for (int kind = 0; kind < TILE_IMAGES; ++kind)
    tiles.push_back(DrawTile(kind));
  return Stack(tiles);
}
