#include "commands.h"

#include <array>
#include <vector>

#include "mahjong.h"
#include "notation.h"

namespace {

bool ParseWind(const std::string& text, uint8_t* kind) {
  static const std::string kWinds = "ESWN";
  if (text.size() != 1 || kWinds.find(text[0]) == std::string::npos) return false;
  *kind = static_cast<uint8_t>(MJ_EAST + kWinds.find(text[0]));
  return true;
}

// No kind more than four times among these tiles.
bool WithinFour(const std::vector<uint8_t>& tiles, std::string* error) {
  std::array<int, MJ_KINDS> counts{};
  for (const uint8_t tile : tiles) {
    if (++counts[tile] > 4) {
      *error = "more than four of " + FormatTiles({tile});
      return false;
    }
  }
  return true;
}

}  // namespace

bool ScoreHand(const ScoreRequest& r, std::string* lines, std::string* error) {
  std::vector<uint8_t> hand, win, dora;
  if (!ParseTiles(r.hand, &hand, error)) return *error = "HAND: " + *error, false;
  if (hand.size() != 13)
    return *error = "HAND has " + std::to_string(hand.size()) + " tiles, not 13", false;
  if (!ParseTiles(r.win, &win, error)) return *error = "WIN: " + *error, false;
  if (win.size() != 1) return *error = "WIN is one tile, not " + std::to_string(win.size()), false;
  if (!r.dora.empty()) {
    if (!ParseTiles(r.dora, &dora, error)) return *error = "--dora: " + *error, false;
    if (dora.size() > MJ_MAX_DORA) return *error = "--dora: at most 10 dora", false;
  }
  std::vector<uint8_t> all = hand;
  all.push_back(win[0]);
  if (!WithinFour(all, error)) return false;
  if (r.ippatsu && !r.riichi) return *error = "--ippatsu needs --riichi", false;
  MjWin w{};
  for (size_t i = 0; i < all.size(); ++i)
    w.hand[i] = all[i];
  w.hand_count = static_cast<uint8_t>(all.size());
  w.tile = win[0];
  if (!ParseWind(r.round, &w.round_wind)) return *error = "--round is E, S, W or N", false;
  if (!ParseWind(r.seat, &w.seat_wind)) return *error = "--seat is E, S, W or N", false;
  w.flags = static_cast<uint8_t>((r.tsumo ? MJ_WIN_TSUMO : 0) | (r.riichi ? MJ_WIN_RIICHI : 0) |
                                 (r.ippatsu ? MJ_WIN_IPPATSU : 0));
  for (size_t i = 0; i < dora.size(); ++i)
    w.dora[i] = dora[i];
  w.dora_count = static_cast<uint8_t>(dora.size());
  MjScore score;
  if (!MjScoreWin(&w, &score)) {
    std::array<uint8_t, MJ_KINDS> counts{};
    for (const uint8_t tile : all)
      ++counts[tile];
    if (!MjIsComplete(counts.data(), 0)) {
      *error = FormatTiles(hand) + " does not win on " + FormatTiles(win);
    } else {
      *error = FormatTiles(hand) + " wins on " + FormatTiles(win) + " with no yaku";
    }
    return false;
  }
  lines->clear();
  for (int i = 0; i < score.yaku_count; ++i) {
    *lines += std::string("yaku ") + MjYakuName(score.yaku[i]) + " " +
              std::to_string(score.yaku_han[i]) + "\n";
  }
  if (score.dora) *lines += "yaku dora " + std::to_string(score.dora) + "\n";
  *lines += "han " + std::to_string(score.han) + "\nfu " + std::to_string(score.fu) + "\npoints " +
            std::to_string(100 * score.value) + "\n";
  return true;
}

bool ShantenOf(const std::string& text, int* shanten, std::string* error) {
  std::vector<uint8_t> tiles;
  if (!ParseTiles(text, &tiles, error)) return *error = "HAND: " + *error, false;
  if (tiles.size() != 13 && tiles.size() != 14) {
    *error = "HAND has " + std::to_string(tiles.size()) + " tiles, not 13 or 14";
    return false;
  }
  if (!WithinFour(tiles, error)) return false;
  std::array<uint8_t, MJ_KINDS> counts{};
  for (const uint8_t tile : tiles)
    ++counts[tile];
  *shanten = MjShanten(counts.data(), 0);
  return true;
}
