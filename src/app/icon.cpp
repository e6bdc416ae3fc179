// The window's icons: a mahjong tile with the red dragon, drawn as ASCII art.
#include <array>

#include "app/icon.h"

namespace {

// clang-format off
constexpr std::array<const char[33], 32> kLargeArt = {{
    "................................",
    "......kkkkkkkkkkkkkkkkkkkk......",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwrrrrrrrrrrrrrrwwwk.....",
    ".....kwwwrrrrrrrrrrrrrrwwwk.....",
    ".....kwwwrrwwwwrrwwwwrrwwwk.....",
    ".....kwwwrrwwwwrrwwwwrrwwwk.....",
    ".....kwwwrrwwwwrrwwwwrrwwwk.....",
    ".....kwwwrrwwwwrrwwwwrrwwwk.....",
    ".....kwwwrrwwwwrrwwwwrrwwwk.....",
    ".....kwwwrrrrrrrrrrrrrrwwwk.....",
    ".....kwwwrrrrrrrrrrrrrrwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwrrwwwwwwwwwk.....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    ".....kkkkkkkkkkkkkkkkkkkkkk.....",
    ".....kggggggggggggggggggggk.....",
    ".....kggggggggggggggggggggk.....",
    ".....kggggggggggggggggggggk.....",
    ".....kggggggggggggggggggggk.....",
    "......kkkkkkkkkkkkkkkkkkkk......",
    "................................",
}};
// clang-format on

constexpr std::array<const char[17], 16> kSmallArt = {{
    "................",
    "...kkkkkkkkkk...",
    "..kwwwwwwwwwwk..",
    "..kwwwwrrwwwwk..",
    "..kwwwwrrwwwwk..",
    "..kwrrrrrrrrwk..",
    "..kwrwwrrwwrwk..",
    "..kwrwwrrwwrwk..",
    "..kwrrrrrrrrwk..",
    "..kwwwwrrwwwwk..",
    "..kwwwwrrwwwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "..kggggggggggk..",
    "...kkkkkkkkkk...",
    "................",
}};

// 0xRRGGBBAA for each character of the art.
constexpr uint32_t ColourOf(char c) {
  switch (c) {
    case 'k':
      return 0x202020FF;  // outline
    case 'w':
      return 0xF4EED8FF;  // ivory face
    case 'r':
      return 0xD01818FF;  // the red dragon
    case 'g':
      return 0x1E8040FF;  // green back
    // Any character without a case lands here, not just the dot, so a stray letter in the art
    // becomes a hole rather than an error. So do the zero bytes that pad a row literal shorter
    // than its array.
    default:
      return 0x00000000;  // transparent
  }
}

// Size is the side of the square in pixels. Each row array is one longer to hold the string's
// terminating zero, and the inner loop stops at Size so that this zero never becomes a pixel.
template <size_t Size>
IconImage ImageOf(const std::array<const char[Size + 1], Size>& art) {
  IconImage image;
  image.width = static_cast<int>(Size);
  image.height = static_cast<int>(Size);
  image.pixels.reserve(Size * Size);
  // Pixels are appended row by row, left to right, so column x of row y ends up at index y * Size
  // + x. In the large art, row 1, column 6 is the first 'k' and becomes pixel 1 * 32 + 6 = 38,
  // value 0x202020FF.
  for (const auto& row : art) {
    for (size_t x = 0; x < Size; ++x)
      image.pixels.push_back(ColourOf(row[x]));
  }
  return image;
}

}  // namespace

// Builds a new image of 32 x 32 = 1024 pixels on each call and hands it to the caller.
IconImage LargeIcon() {
  return ImageOf<32>(kLargeArt);
}

IconImage SmallIcon() {
  return ImageOf<16>(kSmallArt);
}
