// mahjong-rules' readers on any text: the first byte chooses the options (tsumo, riichi,
// ippatsu, the round and seat winds), the rest is "HAND WIN DORA" split at the first two
// spaces. Each reading either fails with a message or gives what the tool prints, whole:
// yaku lines, then han at least 1, fu at least 20, points a positive multiple of 100; the
// shanten of any 13 or 14 tiles lies between -1 and 6; the tiles read print back to the
// same tiles.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands.h"
#include "notation.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The number after `key` on its own line.
long Field(const std::string& lines, const std::string& key) {
  const size_t at = lines.find("\n" + key + " ");
  Check(at != std::string::npos);
  return std::strtol(lines.c_str() + at + key.size() + 2, nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t options = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t first = text.find(' ');
  const size_t second = first == std::string::npos ? std::string::npos : text.find(' ', first + 1);
  ScoreRequest request;
  request.hand = text.substr(0, first);
  request.win = first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
  request.dora = second == std::string::npos ? "" : text.substr(second + 1);
  request.tsumo = options & 1;
  request.riichi = options & 2;
  request.ippatsu = options & 4;
  request.round = std::string(1, "ESWN"[(options >> 3) & 3]);
  request.seat = std::string(1, "ESWN"[(options >> 5) & 3]);

  std::string lines, error;
  if (ScoreHand(request, &lines, &error)) {
    Check(error.empty());
    const std::string whole = "\n" + lines;
    Check(Field(whole, "han") >= 1);
    Check(Field(whole, "fu") >= 20);
    const long points = Field(whole, "points");
    Check(points > 0 && points % 100 == 0 && points <= 48000);
    Check(lines.rfind("points ") == lines.find("points "));
  } else {
    Check(!error.empty());
  }

  int shanten = 0;
  error.clear();
  if (ShantenOf(request.hand, &shanten, &error)) {
    Check(shanten >= -1 && shanten <= 6);
  } else {
    Check(!error.empty());
  }

  std::vector<uint8_t> tiles, again;
  if (ParseTiles(request.hand, &tiles, &error)) {
    Check(ParseTiles(FormatTiles(tiles), &again, &error));
    std::sort(tiles.begin(), tiles.end());
    Check(again == tiles);
  }
  return 0;
}
