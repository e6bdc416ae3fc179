// Hands for the rules' tests written in the tool's notation, with melds as "chi 123m",
// "pon 555z", "kan 2222m" (open), "ankan 8888s" (closed) and "kakan 5555p" (added),
// separated by commas; and a table set up by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

// A game whose first hand is set up by the test: player 1 (index 0) deals and has just drawn.
// Every dora and ura-dora indicator is 8p, so the dora is 9p, which no winning hand here
// holds.
class Table {
 public:
  Table() {
    MjNewGame(&game, 0, 0, 1);
    for (int i = MJ_TILES - 10; i < MJ_TILES; ++i)
      game.wall[i] = Tile("8p");
  }

  // The closed tiles of a player, in order; with `drawn`, the last one written is the tile
  // just drawn.
  void Hand(int p, const std::string& tiles, bool drawn = false) {
    std::vector<uint8_t> t = Tiles(tiles);
    uint8_t last = MJ_NO_TILE;
    if (drawn) {
      last = t.back();
      t.pop_back();
    }
    std::sort(t.begin(), t.end());
    if (drawn) t.push_back(last);
    MjPlayer& player = game.player[p];
    std::copy(t.begin(), t.end(), player.hand);
    player.hand_count = static_cast<uint8_t>(t.size());
    player.drawn = drawn;
  }

  void Meld(int p, const std::string& text) {
    MjPlayer& player = game.player[p];
    for (const MjMeld& m : Melds(text))
      player.melds[player.meld_count++] = m;
  }

  void Discards(int p, const std::string& tiles) {
    MjPlayer& player = game.player[p];
    for (const uint8_t t : Tiles(tiles))
      player.discards[player.discard_count++] = t;
  }

  // The next tiles drawn from the live wall.
  void Draws(const std::string& tiles) {
    const std::vector<uint8_t> t = Tiles(tiles);
    std::copy(t.begin(), t.end(), game.wall + game.next);
  }

  bool Has(uint8_t type, const std::string& tile = "") const {
    MjAction actions[MJ_MAX_ACTIONS];
    const int count = MjListActions(&game, actions);
    for (int i = 0; i < count; ++i) {
      if (actions[i].type == type && (tile.empty() || actions[i].tile == Tile(tile))) return true;
    }
    return false;
  }

  // Plays the listed action of that type (and tile); fails the test when there is none.
  void Play(uint8_t type, const std::string& tile = "") {
    MjAction actions[MJ_MAX_ACTIONS];
    const int count = MjListActions(&game, actions);
    for (int i = count - 1; i >= 0; --i) {
      if (actions[i].type == type && (tile.empty() || actions[i].tile == Tile(tile))) {
        ASSERT_TRUE(MjApplyAction(&game, &actions[i]));
        return;
      }
    }
    FAIL() << "no action " << int(type) << " " << tile << " for player " << game.actor + 1;
  }

  MjGame game;
};
