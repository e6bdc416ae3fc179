// The frame picture's drawing: a late-1990s web-browser window around the game rectangle,
// in the picture's eight values. Used by the build-time generator only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace frame {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Picture values.
enum Colour : uint8_t {
  kGame = 0,  // the game rectangle, nowhere else
  kBlack = 1,
  kDarkGrey = 2,
  kLightGrey = 3,  // the window face
  kWhite = 4,
  kCyan = 5,
  kYellow = 6,
  kNavy = 7,
};

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
// The colour of each value; value 0 is never shown (the board's picture shows through).
inline constexpr std::array<Rgb, 8> kColours = {{
    {255, 0, 0},
    {0, 0, 0},
    {128, 128, 128},
    {192, 192, 192},
    {255, 255, 255},
    {0, 255, 255},
    {255, 255, 0},
    {0, 0, 128},
}};

// The game rectangle: rows 90-473, columns 64-575.
constexpr int kGameLeft = 64;
constexpr int kGameTop = 90;
constexpr int kGameRight = 575;
constexpr int kGameBottom = 473;

// kWidth x kHeight values, row after row.
std::vector<uint8_t> DrawFramePicture();

}  // namespace frame
