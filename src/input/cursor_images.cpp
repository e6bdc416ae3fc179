// The two mouse cursors, a white hand with a black outline pointing upwards: '#' is the
// outline (palette index 32), 'o' the fill (128), '.' transparent (0). The fingertip of the
// button-up hand covers column 7 of row 0, the hot spot.
#include "input/input.h"

namespace {

using CursorArt = std::array<const char[kCursorWidth + 1], kCursorHeight>;

// The double braces open the std::array and then the C array inside it. Each row is one char wider
// than the picture because C++ rejects a string literal that leaves no room for its '\0'. Rows 5
// to 10 and 13 to 29 match the button-down art, so an edit there belongs in both pictures or the
// hand will jump on a click.
constexpr CursorArt kButtonUpArt = {{
    "......####..............",  //  0 fingertip
    ".....#oooo#.............",  //  1
    "....#oooooo#............",  //  2
    "....#oooooo#............",  //  3
    "....#oooooo#............",  //  4
    "....#oooooo#............",  //  5
    "....#oooooo#####........",  //  6 folded fingers from here
    "....#oooooo#oooo####....",  //  7
    "....#oooooo#oooo#ooo###.",  //  8
    "....#oooooo#oooo#ooo#oo#",  //  9
    ".####oooooo#oooo#ooo#oo#",  // 10 thumb from here
    "#ooo#oooooo#oooo#ooo#oo#",  // 11
    "#oooo#ooooo#oooo#ooo#oo#",  // 12
    "#oooooooooooooooooooooo#",  // 13 the whole width
    "#oooooooooooooooooooooo#",  // 14
    "#oooooooooooooooooooooo#",  // 15
    "#oooooooooooooooooooooo#",  // 16
    "#oooooooooooooooooooooo#",  // 17
    ".#oooooooooooooooooooo#.",  // 18
    "..#oooooooooooooooooo#..",  // 19
    "...#oooooooooooooooo#...",  // 20
    "....#oooooooooooooo#....",  // 21
    ".....#oooooooooooo#.....",  // 22 wrist
    ".....#oooooooooooo#.....",  // 23
    "....################....",  // 24 cuff
    "....#oooooooooooooo#....",  // 25
    "....#oooooooooooooo#....",  // 26
    "....#oooooooooooooo#....",  // 27
    "....#oooooooooooooo#....",  // 28
    "....################....",  // 29
}};

// The index finger pushed 3 pixels down into the fist.
constexpr CursorArt kButtonDownArt = {{
    "........................",  //  0
    "........................",  //  1
    "........................",  //  2
    "......####..............",  //  3 fingertip
    ".....#oooo#.............",  //  4
    "....#oooooo#............",  //  5
    "....#oooooo#####........",  //  6
    "....#oooooo#oooo####....",  //  7
    "....#oooooo#oooo#ooo###.",  //  8
    "....#oooooo#oooo#ooo#oo#",  //  9
    ".####oooooo#oooo#ooo#oo#",  // 10
    "#ooo#ooooooooooo#ooo#oo#",  // 11 the finger's knuckle sinks into the fist
    "#oooo#oooooooooo#ooo#oo#",  // 12
    "#oooooooooooooooooooooo#",  // 13
    "#oooooooooooooooooooooo#",  // 14
    "#oooooooooooooooooooooo#",  // 15
    "#oooooooooooooooooooooo#",  // 16
    "#oooooooooooooooooooooo#",  // 17
    ".#oooooooooooooooooooo#.",  // 18
    "..#oooooooooooooooooo#..",  // 19
    "...#oooooooooooooooo#...",  // 20
    "....#oooooooooooooo#....",  // 21
    ".....#oooooooooooo#.....",  // 22
    ".....#oooooooooooo#.....",  // 23
    "....################....",  // 24
    "....#oooooooooooooo#....",  // 25
    "....#oooooooooooooo#....",  // 26
    "....#oooooooooooooo#....",  // 27
    "....#oooooooooooooo#....",  // 28
    "....################....",  // 29
}};

// Catches what the compiler lets through: a row that is too short, or a missing row, is silently
// padded with '\0', which is none of the three allowed characters. Too long a row or too many rows
// already fail to compile.
constexpr bool ArtIsWellFormed(const CursorArt& art) {
  for (const auto& row : art) {
    for (int x = 0; x < kCursorWidth; ++x) {
      if (row[x] != '.' && row[x] != '#' && row[x] != 'o') return false;
    }
    if (row[kCursorWidth] != '\0') return false;
  }
  return true;
}
// Runs at compile time, so a typing slip in either picture stops the build. ImageOf relies on
// this, as it does no checking of its own.
static_assert(ArtIsWellFormed(kButtonUpArt) && ArtIsWellFormed(kButtonDownArt));

constexpr CursorImage ImageOf(const CursorArt& art) {
  CursorImage image{};
  for (int y = 0; y < kCursorHeight; ++y) {
    for (int x = 0; x < kCursorWidth; ++x) {
      const char c = art[y][x];
      // Flattens the picture row by row, without the terminator column. With 24 columns, the 'o'
      // at row 1, column 6 lands at 1 * 24 + 6 = 30 as 128. Any character other than '#' and 'o'
      // would become transparent.
      image[y * kCursorWidth + x] = c == '#' ? kCursorOutline : c == 'o' ? kCursorFill : 0;
    }
  }
  return image;
}

}  // namespace

// Index 0 is the button-up hand, 1 the button-down hand.
const std::array<CursorImage, 2> CursorImages = {ImageOf(kButtonUpArt), ImageOf(kButtonDownArt)};
