// The tiles: an ivory face on a green back, drawn in two sizes from one set of layouts. The
// dots and the bamboo sticks are placed in a unit square over the face's picture area and
// drawn at each size; the numerals, the winds, the dragons and the bird are pixel art of each
// size (glyphs.cpp). Rows are 1.6 times as tall as columns are wide, so circles are drawn with
// that many fewer rows.
#include "tiles.h"

#include <cmath>
#include <string>
#include <vector>

#include "art.h"
#include "glyphs.h"

namespace {

constexpr double kAspect = 1.6;  // a row's height in column widths

// Where a size's pictures go, and how thick its strokes are.
struct FaceArea {
  int x, y, w, h;
  int stickWidth;
  int dotSprites[8];  // the size of dot (kDotSprites) of the two to the nine
  const FaceGlyphs& glyphs;
};

const FaceArea& BigArea() {
  static const FaceArea area = {2, TILE_BIG_FACE_Y + 1,      19,         17,
                                3, {0, 0, 0, 1, 1, 1, 1, 1}, BigGlyphs()};
  return area;
}

const FaceArea& SmallArea() {
  static const FaceArea area = {2, 1, 14, 14, 2, {1, 1, 1, 2, 2, 2, 2, 3}, SmallGlyphs()};
  return area;
}

// The face with light along its top and left edges and shade along the others; the corners
// are rounded off by one pixel.
void Face(Canvas& tile, int x, int y, int w, int h, uint8_t face, uint8_t light, uint8_t shade) {
  FrameRect(tile, x, y, w, h, PEN_OUTLINE);
  FillRect(tile, x + 1, y + 1, w - 2, h - 2, face);
  FillRect(tile, x + 1, y + 1, w - 2, 1, light);
  FillRect(tile, x + 1, y + 1, 1, h - 2, light);
  FillRect(tile, x + 1, y + h - 2, w - 2, 1, shade);
  FillRect(tile, x + w - 2, y + 2, 1, h - 3, shade);
}

void RoundCorners(Canvas& tile, int x, int y, int w, int h) {
  tile.Set(x, y, 0);
  tile.Set(x + w - 1, y, 0);
  tile.Set(x, y + h - 1, 0);
  tile.Set(x + w - 1, y + h - 1, 0);
}

// Standing: the top (the green back behind the ivory) above the face, a shadow to the right
// and below.
Canvas BigBody() {
  Canvas tile(TILE_BIG_W, TILE_BIG_H);
  constexpr int kW = TILE_BIG_W - 1;
  FillRect(tile, 1, 1, kW, TILE_BIG_H - 1, PEN_SHADOW);
  FrameRect(tile, 0, 0, kW, TILE_BIG_FACE_Y + 1, PEN_OUTLINE);
  FillRect(tile, 1, 1, kW - 2, 1, PEN_BACK_LIGHT);
  FillRect(tile, 1, 2, kW - 2, 1, PEN_BACK);
  FillRect(tile, 1, 3, kW - 2, 1, PEN_SIDE);
  Face(tile, 0, TILE_BIG_FACE_Y, kW, TILE_BIG_H - 1 - TILE_BIG_FACE_Y, PEN_FACE, PEN_FACE_LIGHT,
       PEN_FACE_SHADE);
  RoundCorners(tile, 0, 0, kW, TILE_BIG_H - 1);
  return tile;
}

// Lying: the face (or the back, face down) with the near side below it, the upper layer's
// colour over the lower one's.
Canvas SmallBody(bool faceDown) {
  Canvas tile(TILE_SMALL_W, TILE_SMALL_H);
  FrameRect(tile, 0, TILE_SMALL_FACE_H - 1, TILE_SMALL_W, TILE_SMALL_H - TILE_SMALL_FACE_H + 1,
            PEN_OUTLINE);
  FillRect(tile, 1, TILE_SMALL_FACE_H, TILE_SMALL_W - 2, 1, faceDown ? PEN_BACK_DARK : PEN_SIDE);
  FillRect(tile, 1, TILE_SMALL_FACE_H + 1, TILE_SMALL_W - 2, 1, faceDown ? PEN_SIDE : PEN_BACK);
  if (faceDown) {
    Face(tile, 0, 0, TILE_SMALL_W, TILE_SMALL_FACE_H, PEN_BACK, PEN_BACK_LIGHT, PEN_BACK_DARK);
  } else {
    Face(tile, 0, 0, TILE_SMALL_W, TILE_SMALL_FACE_H, PEN_FACE, PEN_FACE_LIGHT, PEN_FACE_SHADE);
  }
  RoundCorners(tile, 0, 0, TILE_SMALL_W, TILE_SMALL_H);
  return tile;
}

// Standing with its back to the player: the ivory top behind the green back.
Canvas StandingBack() {
  Canvas tile(TILE_SMALL_W, TILE_SMALL_H);
  FrameRect(tile, 0, 0, TILE_SMALL_W, 4, PEN_OUTLINE);
  FillRect(tile, 1, 1, TILE_SMALL_W - 2, 1, PEN_SIDE);
  FillRect(tile, 1, 2, TILE_SMALL_W - 2, 1, PEN_FACE_SHADE);
  Face(tile, 0, 3, TILE_SMALL_W, TILE_SMALL_H - 3, PEN_BACK, PEN_BACK_LIGHT, PEN_BACK_DARK);
  RoundCorners(tile, 0, 0, TILE_SMALL_W, TILE_SMALL_H);
  return tile;
}

struct Colours {
  uint8_t light, dark;
};

Colours ColoursOf(char colour) {
  switch (colour) {
    case 'r':
      return {PEN_RED, PEN_RED_DARK};
    case 'b':
      return {PEN_BLUE, PEN_BLUE_DARK};
    default:
      return {PEN_GREEN, PEN_GREEN_DARK};
  }
}

// The distance of a pixel's centre from (cx, cy) as it shows on the screen, in columns.
double ShownDistance(int x, int y, double cx, double cy) {
  const double dx = x + 0.5 - cx;
  const double dy = (y + 0.5 - cy) * kAspect;
  return std::sqrt(dx * dx + dy * dy);
}

// The dots of the dots suit as pixel art in four sizes: 'c' the dot's colour, 'd' its dark
// shade, 'l' the face's light.
const Art kDotSprites[4] = {
    {"..ccccc..",  //
     ".cc.l.cc.",  //
     "cc.lcl.cd",  //
     ".cc.l.dd.",  //
     "..cdddd.."},
    {".cccc.",  //
     "cc.lcc",  //
     "cc.ldd",  //
     ".cddd."},
    {".ccc.",  //
     "cc.cd",  //
     ".cdd."},
    {".cc.",  //
     "cclc",  //
     ".dd."},
};

void Dot(Canvas& tile, double cx, double cy, int sprite, char colour) {
  const Colours pens = ColoursOf(colour);
  const Art& art = kDotSprites[sprite];
  const std::string key =
      std::string("c") + char(pens.light) + "d" + char(pens.dark) + "l" + char(PEN_FACE_LIGHT);
  const int w = ArtWidth(art);
  const int h = static_cast<int>(art.size());
  DrawArt(tile, static_cast<int>(std::lround(cx - w / 2.0)),
          static_cast<int>(std::lround(cy - h / 2.0)), art, key);
}

// The one of dots: a large flower of rings.
void BigDot(Canvas& tile, double cx, double cy, double r) {
  for (int y = 0; y < tile.height; ++y) {
    for (int x = 0; x < tile.width; ++x) {
      const double d = ShownDistance(x, y, cx, cy);
      if (d > r + 0.45) continue;
      const double t = d / r;
      uint8_t pen = PEN_GREEN_DARK;
      if (t <= 1.0) {
        const double angle = std::atan2((y + 0.5 - cy) * kAspect, x + 0.5 - cx);
        const bool petal = std::cos(angle * 8) > 0.3;
        if (t > 0.78) {
          pen = petal ? PEN_FACE_LIGHT : PEN_GREEN;
        } else if (t > 0.62) {
          pen = PEN_GREEN_DARK;
        } else if (t > 0.34) {
          pen = PEN_RED;
        } else if (t > 0.2) {
          pen = PEN_FACE_LIGHT;
        } else {
          pen = PEN_BLUE;
        }
      }
      tile.Set(x, y, pen);
    }
  }
}

struct DotPlace {
  double x, y;  // over the picture area, 0 to 1
  char colour;
};

const std::vector<DotPlace> kDotLayouts[8] = {
    {{0.5, 0.24, 'g'}, {0.5, 0.76, 'b'}},
    {{0.24, 0.16, 'b'}, {0.5, 0.5, 'r'}, {0.76, 0.84, 'g'}},
    {{0.26, 0.24, 'b'}, {0.74, 0.24, 'g'}, {0.26, 0.76, 'g'}, {0.74, 0.76, 'b'}},
    {{0.21, 0.17, 'b'}, {0.79, 0.17, 'g'}, {0.5, 0.5, 'r'}, {0.21, 0.83, 'g'}, {0.79, 0.83, 'b'}},
    {{0.29, 0.14, 'g'},
     {0.71, 0.14, 'g'},
     {0.29, 0.56, 'r'},
     {0.71, 0.56, 'r'},
     {0.29, 0.87, 'r'},
     {0.71, 0.87, 'r'}},
    {{0.17, 0.1, 'g'},
     {0.5, 0.22, 'g'},
     {0.83, 0.34, 'g'},
     {0.29, 0.63, 'r'},
     {0.71, 0.63, 'r'},
     {0.29, 0.9, 'r'},
     {0.71, 0.9, 'r'}},
    {{0.29, 0.11, 'b'},
     {0.71, 0.11, 'b'},
     {0.29, 0.37, 'b'},
     {0.71, 0.37, 'b'},
     {0.29, 0.63, 'b'},
     {0.71, 0.63, 'b'},
     {0.29, 0.89, 'b'},
     {0.71, 0.89, 'b'}},
    {{0.17, 0.16, 'b'},
     {0.5, 0.16, 'b'},
     {0.83, 0.16, 'b'},
     {0.17, 0.5, 'r'},
     {0.5, 0.5, 'r'},
     {0.83, 0.5, 'r'},
     {0.17, 0.84, 'g'},
     {0.5, 0.84, 'g'},
     {0.83, 0.84, 'g'}},
};

void DrawDots(Canvas& tile, const FaceArea& area, int number) {
  if (number == 1) {
    BigDot(tile, area.x + area.w / 2.0, area.y + area.h / 2.0, area.w * 0.47);
    return;
  }
  for (const DotPlace& place : kDotLayouts[number - 2]) {
    Dot(tile, area.x + place.x * area.w, area.y + place.y * area.h, area.dotSprites[number - 2],
        place.colour);
  }
}

// A bamboo stick from row `top` to `bottom` (inclusive): dark edges, a light core, dark knots
// at both ends and in the middle.
void Stick(Canvas& tile, int x, int top, int bottom, int width, char colour) {
  const Colours pens = ColoursOf(colour);
  const int middle = (top + bottom) / 2;
  for (int y = top; y <= bottom; ++y) {
    const bool knot = y == top || y == bottom || y == middle;
    for (int i = 0; i < width; ++i) {
      const bool edge = width > 2 && (i == 0 || i == width - 1);
      tile.Set(x + i, y, knot || edge ? pens.dark : pens.light);
    }
  }
}

struct StickPlace {
  double x, top, bottom;  // centre and ends over the picture area, 0 to 1
  char colour;
};

const std::vector<StickPlace> kStickLayouts[8] = {
    {{0.5, 0, 0.45, 'g'}, {0.5, 0.55, 1, 'b'}},
    {{0.5, 0, 0.45, 'b'}, {0.25, 0.55, 1, 'g'}, {0.75, 0.55, 1, 'g'}},
    {{0.27, 0, 0.45, 'g'}, {0.73, 0, 0.45, 'b'}, {0.27, 0.55, 1, 'b'}, {0.73, 0.55, 1, 'g'}},
    {{0.17, 0, 0.45, 'g'},
     {0.83, 0, 0.45, 'b'},
     {0.5, 0.27, 0.73, 'r'},
     {0.17, 0.55, 1, 'b'},
     {0.83, 0.55, 1, 'g'}},
    {{0.17, 0, 0.45, 'g'},
     {0.5, 0, 0.45, 'g'},
     {0.83, 0, 0.45, 'g'},
     {0.17, 0.55, 1, 'b'},
     {0.5, 0.55, 1, 'b'},
     {0.83, 0.55, 1, 'b'}},
    {{0.5, 0, 0.3, 'r'},
     {0.17, 0.35, 0.65, 'g'},
     {0.5, 0.35, 0.65, 'g'},
     {0.83, 0.35, 0.65, 'g'},
     {0.17, 0.7, 1, 'b'},
     {0.5, 0.7, 1, 'b'},
     {0.83, 0.7, 1, 'b'}},
    {{0.12, 0, 0.45, 'g'},
     {0.37, 0, 0.45, 'b'},
     {0.63, 0, 0.45, 'b'},
     {0.88, 0, 0.45, 'g'},
     {0.12, 0.55, 1, 'b'},
     {0.37, 0.55, 1, 'g'},
     {0.63, 0.55, 1, 'g'},
     {0.88, 0.55, 1, 'b'}},
    {{0.17, 0, 0.3, 'g'},
     {0.5, 0, 0.3, 'r'},
     {0.83, 0, 0.3, 'b'},
     {0.17, 0.35, 0.65, 'g'},
     {0.5, 0.35, 0.65, 'r'},
     {0.83, 0.35, 0.65, 'b'},
     {0.17, 0.7, 1, 'g'},
     {0.5, 0.7, 1, 'r'},
     {0.83, 0.7, 1, 'b'}},
};

// The bird's key: head, eye, beak and legs, body, tail.
const std::string kBirdKey = std::string("r") + char(PEN_RED_DARK) + "R" + char(PEN_RED) + "W" +
                             char(PEN_FACE_LIGHT) + "k" + char(PEN_INK) + "o" + char(PEN_ORANGE) +
                             "g" + char(PEN_GREEN_DARK) + "G" + char(PEN_GREEN) + "b" +
                             char(PEN_BLUE_DARK) + "B" + char(PEN_BLUE);

void DrawCentred(Canvas& tile, const FaceArea& area, const Art& art, uint8_t pen) {
  const int w = ArtWidth(art);
  const int h = static_cast<int>(art.size());
  DrawArtPen(tile, area.x + (area.w - w + 1) / 2, area.y + (area.h - h + 1) / 2, art, pen, false);
}

void DrawBamboo(Canvas& tile, const FaceArea& area, int number) {
  if (number == 1) {
    const Art& bird = area.glyphs.bird;
    DrawArt(tile, area.x + (area.w - ArtWidth(bird) + 1) / 2,
            area.y + (area.h - static_cast<int>(bird.size()) + 1) / 2, bird, kBirdKey);
    return;
  }
  const int span = area.h - 1;
  for (const StickPlace& place : kStickLayouts[number - 2]) {
    const int x = static_cast<int>(std::lround(area.x + place.x * area.w - area.stickWidth / 2.0));
    const int top = area.y + static_cast<int>(std::lround(place.top * span));
    const int bottom = area.y + static_cast<int>(std::lround(place.bottom * span));
    Stick(tile, x, top, bottom, area.stickWidth, place.colour);
  }
}

void DrawCharacters(Canvas& tile, const FaceArea& area, int number) {
  const Art& numeral = area.glyphs.numerals[number - 1];
  const Art& wan = area.glyphs.wan;
  DrawArtPen(tile, area.x + (area.w - ArtWidth(numeral) + 1) / 2, area.y + 1, numeral, PEN_INK,
             false);
  DrawArtPen(tile, area.x + (area.w - ArtWidth(wan) + 1) / 2,
             area.y + area.h - static_cast<int>(wan.size()), wan, PEN_RED, false);
}

// The white dragon: a blue frame.
void DrawWhite(Canvas& tile, const FaceArea& area) {
  const int inset = area.w > 16 ? 2 : 1;
  const int x = area.x + inset;
  const int y = area.y + 1;
  const int w = area.w - 2 * inset;
  const int h = area.h - 2;
  FillRect(tile, x, y, w, h, PEN_BLUE);
  FillRect(tile, x + 2, y + 1, w - 4, h - 2, PEN_FACE);
  FillRect(tile, x + 3, y + 2, w - 6, h - 4, PEN_BLUE_LIGHT);
  FillRect(tile, x + 4, y + 3, w - 8, h - 6, PEN_FACE);
}

void DrawFace(Canvas& tile, const FaceArea& area, int kind) {
  const int number = kind % 9 + 1;
  if (kind < 9) {
    DrawCharacters(tile, area, number);
  } else if (kind < 18) {
    DrawDots(tile, area, number);
  } else if (kind < 27) {
    DrawBamboo(tile, area, number);
  } else if (kind < 31) {
    DrawCentred(tile, area, area.glyphs.winds[kind - 27], PEN_INK);
  } else if (kind == 31) {
    DrawWhite(tile, area);
  } else {
    DrawCentred(tile, area, kind == 32 ? area.glyphs.green : area.glyphs.red,
                kind == 32 ? PEN_GREEN : PEN_RED);
  }
}

}  // namespace

Canvas DrawBigTile(int kind) {
  Canvas tile = BigBody();
  DrawFace(tile, BigArea(), kind);
  return tile;
}

Canvas DrawSmallTile(int kind) {
  if (kind == TILE_STANDING_BACK) return StandingBack();
  Canvas tile = SmallBody(kind == TILE_FACE_DOWN);
  if (kind < TILE_KINDS) DrawFace(tile, SmallArea(), kind);
  return tile;
}

Canvas DrawBigTileSheet() {
  std::vector<Canvas> tiles;
  for (int kind = 0; kind < TILE_BIG_IMAGES; ++kind)
    tiles.push_back(DrawBigTile(kind));
  return Stack(tiles);
}

Canvas DrawSmallTileSheet() {
  std::vector<Canvas> tiles;
  for (int kind = 0; kind < TILE_SMALL_IMAGES; ++kind)
    tiles.push_back(DrawSmallTile(kind));
  return Stack(tiles);
}
