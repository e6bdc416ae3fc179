// The built-in bitmap font, for a desktop without any font: printable ASCII drawn below in
// cells of 5 x 9 pixels (the baseline under the seventh row, descenders in the last two),
// one character cell apart from the next; any other character shows as an empty box, so
// that no text is ever drawn blank.
#include <array>
#include <string_view>

#include "platform/sdl/sdl_host.h"

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;
constexpr int kCellWidth = kGlyphWidth + 1;
constexpr int kCellHeight = kGlyphHeight + 1;
constexpr int kLineGap = 1;
constexpr char32_t kFirstCharacter = 0x20;
constexpr char32_t kLastCharacter = 0x7E;
constexpr int kGlyphsPerBlock = 16;

// Blocks of sixteen characters in code order, side by side, a column apart; '#' is ink.
constexpr std::array<std::string_view, 6> kGlyphArt = {
    // 0x20 to 0x2F:  !"#$%&'()*+,-./
    R"(
..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... ....#
..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#
..... ..#.. ..... ##### #.#.. ...#. #.#.. .#... .#... ...#. #.#.# ..#.. ..... ..... ..... ...#.
..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..
..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... ..... .#...
..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. ..#.. ..... .##.. #....
..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... ..#.. ..... .##.. #....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
)",
    // 0x30 to 0x3F: 0123456789:;<=>?
    R"(
.###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.
#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. #...#
#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. ....#
#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.
##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. ..#..
#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. .##.. ..#.. ..... ..#.. .....
.###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... ..#.. ...#. ..... .#... ..#..
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
)",
    // 0x40 to 0x4F: @ABCDEFGHIJKLMNO
    R"(
.###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.
#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#
#.### #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#
#.#.# ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#
#.### #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#
#.... #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#
.#### #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
)",
    // 0x50 to 0x5F: PQRSTUVWXYZ[\]^_
    R"(
####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. #.... .###. ..#.. .....
#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. .....
#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#... .#... ...#. #...# .....
####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....
#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... .....
#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#... ....# ...#. ..... .....
#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###. ....# .###. ..... .....
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... #####
..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....
)",
    // 0x60 to 0x6F: `abcdefghijklmno
    R"(
.#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... .....
..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... .....
..... .###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.
..... ....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#
..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#
..... #...# #...# #...# #...# #.... .#... #...# #...# ..#.. ...#. #.#.. ..#.. #...# #...# #...#
..... .#### ####. .###. .#### .###. .#... .#### #...# .###. ...#. #..#. .###. #...# #...# .###.
..... ..... ..... ..... ..... ..... ..... ....# ..... ..... #..#. ..... ..... ..... ..... .....
..... ..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... ..... ..... .....
)",
    // 0x70 to 0x7E: pqrstuvwxyz{|}~
    R"(
..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...#. ..#.. .#... .....
..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. .....
####. .#### #.##. .#### ###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .#...
#...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #.#.#
#...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#.
#...# #...# #.... ....# .#..# #..## .#.#. #.#.# .#.#. #...# .#... ..#.. ..#.. ..#.. .....
####. .#### #.... ####. ..##. .##.# ..#.. .#.#. #...# .#### ##### ...#. ..#.. .#... .....
#.... ....# ..... ..... ..... ..... ..... ..... ..... ....# ..... ..... ..#.. ..... .....
#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... .....
)",
};

// One glyph: a row of five bits per pixel row, the leftmost pixel in bit 4.
using Glyph = std::array<uint8_t, kGlyphHeight>;
constexpr size_t kGlyphCount = kLastCharacter - kFirstCharacter + 1;

constexpr std::array<Glyph, kGlyphCount> ReadGlyphArt() {
  std::array<Glyph, kGlyphCount> glyphs{};
  for (size_t block = 0; block < kGlyphArt.size(); ++block) {
    std::string_view art = kGlyphArt[block];
    int row = 0;
    while (!art.empty()) {
      const size_t end = art.find('\n');
      const std::string_view line = art.substr(0, end);
      art.remove_prefix(end == std::string_view::npos ? art.size() : end + 1);
      if (line.empty()) continue;
      for (size_t glyph = 0; glyph < kGlyphsPerBlock; ++glyph) {
        const size_t index = block * kGlyphsPerBlock + glyph;
        for (int x = 0; x < kGlyphWidth; ++x) {
          const size_t column = glyph * kCellWidth + static_cast<size_t>(x);
          if (index < kGlyphCount && row < kGlyphHeight && column < line.size() &&
              line[column] == '#') {
            glyphs[index][row] |= static_cast<uint8_t>(0x10 >> x);
          }
        }
      }
      ++row;
    }
  }
  return glyphs;
}

constexpr std::array<Glyph, kGlyphCount> kGlyphs = ReadGlyphArt();
constexpr Glyph kBox = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0x00, 0x00};

// The characters of UTF-8 text: each lead byte starts one, continuation bytes belong to it.
template <typename Visit>
void ForEachCharacter(const std::string& text, Visit visit) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    const bool known = byte >= kFirstCharacter && byte <= kLastCharacter;
    visit(known ? kGlyphs[byte - kFirstCharacter] : kBox);
  }
}

}  // namespace

int BitmapTextWidth(const std::string& text, int scale) {
  int characters = 0;
  ForEachCharacter(text, [&](const Glyph&) { ++characters; });
  return characters * kCellWidth * scale;
}

int BitmapTextHeight(int scale) {
  return kCellHeight * scale;
}

int BitmapLineSkip(int scale) {
  return (kCellHeight + kLineGap) * scale;
}

SDL_Surface* RenderBitmapText(const std::string& text, int scale, SDL_Color colour) {
  const int width = BitmapTextWidth(text, scale);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, width > 0 ? width : 1, BitmapTextHeight(scale), 8, SDL_PIXELFORMAT_INDEX8);
  if (surface == nullptr) return nullptr;
  const SDL_Color colours[2] = {SDL_Color{0, 0, 0, 255}, colour};
  SDL_SetPaletteColors(surface->format->palette, colours, 0, 2);
  SDL_SetColorKey(surface, SDL_TRUE, 0);
  SDL_FillRect(surface, nullptr, 0);
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  int left = 0;
  ForEachCharacter(text, [&](const Glyph& glyph) {
    for (int y = 0; y < kGlyphHeight * scale; ++y) {
      uint8_t* row = pixels + y * surface->pitch + left;
      for (int x = 0; x < kGlyphWidth * scale; ++x) {
        if (glyph[y / scale] & (0x10 >> (x / scale))) row[x] = 1;
      }
    }
    left += kCellWidth * scale;
  });
  return surface;
}
