// mahjong-rules' score and shanten on text as the command line gives it: the tiles read in
// the notation, checked, and the result as the tool prints it, or the message it fails with.
#pragma once

#include <string>

struct ScoreRequest {
  std::string hand;  // the 13 closed tiles before the win
  std::string win;   // the winning tile
  bool tsumo = false;
  bool riichi = false;
  bool ippatsu = false;
  std::string round = "E";
  std::string seat = "E";
  std::string dora;  // the dora tiles themselves; empty for none
};

// The lines `score` prints ("yaku NAME HAN" ..., "han N", "fu N", "points N"), or false with
// `error` saying why: a broken or wrongly counted text, a fifth tile of a kind, --ippatsu
// without --riichi, a hand that does not win, a win with no yaku.
bool ScoreHand(const ScoreRequest& request, std::string* lines, std::string* error);

// The shanten of 13 or 14 tiles, or false with `error`.
bool ShantenOf(const std::string& hand, int* shanten, std::string* error);
