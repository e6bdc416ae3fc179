// Hands for the rules' tests written in the tool's notation, with melds as "chi 123m",
// "pon 555z", "kan 2222m" (open), "ankan 8888s" (closed) and "kakan 5555p" (added),
// separated by commas.
#pragma once

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "mahjong.h"
#include "notation.h"

inline std::vector<uint8_t> Tiles(const std::string& text) {
  std::vector<uint8_t> tiles;
  std::string error;
  if (!text.empty() && !ParseTiles(text, &tiles, &error))
    throw std::invalid_argument(text + ": " + error);
  return tiles;
}

inline uint8_t Tile(const std::string& text) {
  return Tiles(text).at(0);
}

inline std::vector<MjMeld> Melds(const std::string& text) {
  std::vector<MjMeld> melds;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    std::stringstream words(item);
    std::string type, tiles;
    words >> type >> tiles;
    if (type.empty()) continue;
    const std::vector<uint8_t> t = Tiles(tiles);
    MjMeld meld{};
    meld.tile = t.at(0);
    meld.called = t.at(0);
    if (type == "chi")
      meld.type = MJ_MELD_CHI;
    else if (type == "pon")
      meld.type = MJ_MELD_PON;
    else if (type == "kan")
      meld.type = MJ_MELD_OPEN_KAN;
    else if (type == "kakan")
      meld.type = MJ_MELD_ADDED_KAN;
    else if (type == "ankan")
      meld.type = MJ_MELD_CLOSED_KAN, meld.called = MJ_NO_TILE;
    else
      throw std::invalid_argument("meld " + type);
    melds.push_back(meld);
  }
  return melds;
}

inline std::array<uint8_t, MJ_KINDS> Counts(const std::string& text) {
  std::array<uint8_t, MJ_KINDS> counts{};
  for (const uint8_t tile : Tiles(text))
    ++counts[tile];
  return counts;
}
