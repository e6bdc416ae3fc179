// Scoring: a table of winning hands with the yaku, han, fu and points the standard rules give
// them, each worked out in its comment (base = fu x 2^(han+2); a non-dealer's ron is 4 x
// base, the dealer's 6 x base, rounded up to 100; a non-dealer's tsumo is the dealer's 2 x
// base and two shares of base, each rounded up; the dealer's tsumo three shares of 2 x base).
// The seat is South (not the dealer) and the round East unless the row says otherwise.
#include <gtest/gtest.h>

#include <string>

#include "mahjong.h"
#include "mahjong_test_support.h"

namespace {

constexpr uint8_t T = MJ_WIN_TSUMO;
constexpr uint8_t R = MJ_WIN_RIICHI;

struct ScoreCase {
  const char* what;
  const char* hand;  // the closed tiles before the win
  const char* melds;
  const char* win;
  uint8_t flags;
  const char* dora;
  char seat;
  char round;
  const char* yaku;  // "name han, ..." in the result's order; dora last as "dora N"
  int han;
  int fu;
  int points;
};

const ScoreCase kCases[] = {
    // ---- the situation yaku
    // 234m 456p 789p 345s 55s on 4m: all sequences, a plain pair, two-sided: pinfu. 30 fu
    // (20 + 10 closed ron), 2 han: 4 x 480 = 1920 -> 2000.
    {"riichi pinfu ron", "23m456p789p345s55s", "", "4m", R, "", 'S', 'E', "riichi 1, pinfu 1", 2,
     30, 2000},
    // The same by tsumo: pinfu's tsumo is 20 fu, 2 han: base 320, 700 + 400 + 400.
    {"pinfu tsumo 20 fu", "23m456p789p345s55s", "", "1m", T, "", 'S', 'E',
     "menzen-tsumo 1, pinfu 1", 2, 20, 1500},
    // Double riichi 2, ippatsu 1, pinfu 1: 4 han 30 fu, 4 x 1920 = 7680 -> 7700.
    {"double riichi ippatsu", "23m456p789p345s55s", "", "4m",
     R | MJ_WIN_DOUBLE_RIICHI | MJ_WIN_IPPATSU, "", 'S', 'E', "double-riichi 2, ippatsu 1, pinfu 1",
     4, 30, 7700},
    // Haitei: tsumo, pinfu, haitei, 3 han 20 fu: base 640, 1300 + 700 + 700.
    {"haitei", "23m456p789p345s55s", "", "4m", T | MJ_WIN_LAST_TILE, "", 'S', 'E',
     "menzen-tsumo 1, pinfu 1, haitei 1", 3, 20, 2700},
    // Houtei: pinfu and houtei, 2 han 30 fu.
    {"houtei", "23m456p789p345s55s", "", "4m", MJ_WIN_LAST_TILE, "", 'S', 'E', "pinfu 1, houtei 1",
     2, 30, 2000},
    // Chankan: pinfu and chankan, 2 han 30 fu.
    {"chankan", "23m456p789p345s55s", "", "4m", MJ_WIN_CHANKAN, "", 'S', 'E', "pinfu 1, chankan 1",
     2, 30, 2000},
    // Rinshan on a closed kan of 8m: 2222 is a closed simple kan (16 fu); 20 + 16 + 2 tsumo =
    // 38 -> 40 fu; tsumo, tanyao, rinshan 3 han: base 1280, 2600 + 1300 + 1300.
    {"rinshan", "234p567s22s34m", "ankan 8888m", "5m", T | MJ_WIN_RINSHAN, "", 'S', 'E',
     "menzen-tsumo 1, tanyao 1, rinshan 1", 3, 40, 5200},

    // The replacement tile of a kan that took the last tile is rinshan, not haitei.
    {"rinshan on the last tile", "234p567s22s34m", "ankan 8888m", "5m",
     T | MJ_WIN_RINSHAN | MJ_WIN_LAST_TILE, "", 'S', 'E', "menzen-tsumo 1, tanyao 1, rinshan 1", 3,
     40, 5200},
    // 12345m on 3m reads 123 345 (two-sided: pinfu, 30 fu 2 han, 2000) rather than 12 + 3
    // (penchan: 20 + 10 + 2 -> 40 fu, riichi alone, 1300).
    {"the winning tile read for pinfu", "12345m678p345s99s", "", "3m", R, "", 'S', 'E',
     "riichi 1, pinfu 1", 2, 30, 2000},

    // ---- the one-han hand yaku
    // Open tanyao: a chi of 234m, 456p 678s 567s and a 5m tanki: 20 + 2 = 22 -> 30 fu, 1 han:
    // 4 x 240 = 960 -> 1000.
    {"open tanyao", "456p678s567s5m", "chi 234m", "5m", 0, "", 'S', 'E', "tanyao 1", 1, 30, 1000},
    // An open hand without fu counts 30: the same shape, 34p on 5p by tsumo, 20 + 2 -> 30:
    // base 240, 500 + 300 + 300.
    {"open hand tsumo 30 fu", "456p678s22s34p", "chi 234m", "5p", T, "", 'S', 'E', "tanyao 1", 1,
     30, 1100},
    // 223344m 567p 55p 78s on 6s: riichi, pinfu, tanyao, iipeikou, 4 han 30 fu: 7700 (no
    // mangan below 40 fu at 4 han).
    {"iipeikou 4 han 30 fu ron", "223344m567p55p78s", "", "6s", R, "", 'S', 'E',
     "riichi 1, pinfu 1, tanyao 1, iipeikou 1", 4, 30, 7700},
    // With 68s on the 7s by tsumo (kanchan: no pinfu): 20 + 2 + 2 = 24 -> 30 fu, 4 han: base
    // 1920, 3900 + 2000 + 2000.
    {"4 han 30 fu tsumo", "223344m567p55p68s", "", "7s", T | R, "", 'S', 'E',
     "riichi 1, menzen-tsumo 1, tanyao 1, iipeikou 1", 4, 30, 7900},
    // The dealer's 4 han 30 fu: ron 6 x 1920 = 11520 -> 11600; tsumo 3 x 3900.
    {"dealer 4 han 30 fu ron", "223344m567p55p78s", "", "6s", R, "", 'E', 'E',
     "riichi 1, pinfu 1, tanyao 1, iipeikou 1", 4, 30, 11600},
    {"dealer 4 han 30 fu tsumo", "223344m567p55p68s", "", "7s", T | R, "", 'E', 'E',
     "riichi 1, menzen-tsumo 1, tanyao 1, iipeikou 1", 4, 30, 11700},
    // A pon of White: 20 + 4 (open honor pung) -> 30 fu, 1 han.
    {"yakuhai haku open", "123m456p78s99m", "pon 555z", "9s", 0, "", 'S', 'E', "yakuhai-haku 1", 1,
     30, 1000},
    {"yakuhai hatsu", "123m456p78s99m", "pon 666z", "9s", 0, "", 'S', 'E', "yakuhai-hatsu 1", 1, 30,
     1000},
    {"yakuhai chun", "123m456p78s99m", "pon 777z", "9s", 0, "", 'S', 'E', "yakuhai-chun 1", 1, 30,
     1000},
    // South pung for the South seat in the East round: seat wind only.
    {"seat wind", "123m456p78s99m", "pon 222z", "9s", 0, "", 'S', 'E', "yakuhai-seat-wind 1", 1, 30,
     1000},
    // East pung for the South seat: round wind only.
    {"round wind", "123m456p78s99m", "pon 111z", "9s", 0, "", 'S', 'E', "yakuhai-round-wind 1", 1,
     30, 1000},
    // The dealer's East pung, closed, in the East round, 23m on a 1m (two-sided): riichi,
    // seat and round wind, 3 han; 20 + 10 + 8 (closed honor pung) = 38 -> 40 fu: 6 x 1280
    // -> 7700.
    {"double east", "23m456p789s11122z", "", "1m", R, "", 'E', 'E',
     "riichi 1, yakuhai-seat-wind 1, yakuhai-round-wind 1", 3, 40, 7700},
    // A pair of the dealer's East in the East round counts 4 fu: 20 + 10 + 4 + 2 (tanki) = 36
    // -> 40 fu, riichi only (no pinfu on a value pair or a tanki): 6 x 320 = 1920 -> 2000.
    {"double wind pair 4 fu", "234m567p345s678s1z", "", "1z", R, "", 'E', 'E', "riichi 1", 1, 40,
     2000},

    // ---- two han
    // Seven pairs: 25 fu 2 han: 4 x 400 = 1600.
    {"chiitoitsu", "1133m5577p99s22z4z", "", "4z", 0, "", 'S', 'E', "chiitoitsu 2", 2, 25, 1600},
    // With riichi and tsumo, 4 han 25 fu: base 1600, 3200 + 1600 + 1600.
    {"chiitoitsu tsumo", "1133m5577p99s22z4z", "", "4z", T | R, "", 'S', 'E',
     "riichi 1, menzen-tsumo 1, chiitoitsu 2", 4, 25, 6400},
    // 123m 123p 123s by a penchan 3s: 20 + 10 + 2 = 32 -> 40 fu, 2 han: 4 x 640 -> 2600.
    {"sanshoku closed", "123m123p12s456s99s", "", "3s", 0, "", 'S', 'E', "sanshoku 2", 2, 40, 2600},
    // Open, 20 + 2 -> 30 fu, 1 han.
    {"sanshoku open", "123m456s99s12s", "chi 123p", "3s", 0, "", 'S', 'E', "sanshoku 1", 1, 30,
     1000},
    // 123 456 789m, a 5s tanki: 20 + 10 + 2 -> 40 fu, 2 han.
    {"ittsu closed", "123456789m234p5s", "", "5s", 0, "", 'S', 'E', "ittsu 2", 2, 40, 2600},
    {"ittsu open", "123456m234p5s", "chi 789m", "5s", 0, "", 'S', 'E', "ittsu 1", 1, 30, 1000},
    // 123m 789p 789s, North pung, 99m: 20 + 10 + 8 -> 40 fu, 2 han.
    {"chanta closed", "123m789p78s444z99m", "", "9s", 0, "", 'S', 'E', "chanta 2", 2, 40, 2600},
    // Open: 20 + 8 (the North pung stays closed) -> 30 fu, 1 han.
    {"chanta open", "789p78s444z99m", "chi 123m", "9s", 0, "", 'S', 'E', "chanta 1", 1, 30, 1000},
    // Pons of 2m and 5p, 888s closed, 777p completed by the ron (open): 20 + 2 + 2 + 4 + 2 =
    // 30 fu; toitoi 2 and open tanyao 1: 4 x 960 = 3840 -> 3900.
    {"toitoi", "888s33m77p", "pon 222m, pon 555p", "7p", 0, "", 'S', 'E', "tanyao 1, toitoi 2", 3,
     30, 3900},
    // Three closed pungs and 34m on a 5m tsumo: 20 + 4 + 4 + 4 + 2 = 34 -> 40 fu; tsumo,
    // tanyao, sanankou: 4 han 40 fu is mangan.
    {"sanankou", "222m555p888s34m66s", "", "5m", T, "", 'S', 'E',
     "menzen-tsumo 1, tanyao 1, sanankou 2", 4, 40, 8000},
    // A shanpon completed by tsumo keeps all three closed: 20 + 4 + 4 + 4 + 2 -> 40 fu;
    // tsumo and sanankou, 3 han: base 1280, 2600 + 1300 + 1300.
    {"sanankou shanpon tsumo", "222m555p345m88s99s", "", "8s", T, "", 'S', 'E',
     "menzen-tsumo 1, sanankou 2", 3, 40, 5200},
    // Two open kans and a closed one: 20 + 8 + 8 + 16 = 52 -> 60 fu; sankantsu 2 and tanyao
    // 1: 4 x 1920 = 7680 -> 7700.
    {"sankantsu", "33m78p", "kan 2222m, kan 5555p, ankan 8888s", "6p", 0, "", 'S', 'E',
     "tanyao 1, sankantsu 2", 3, 60, 7700},
    // 222 in three suits, 345m, a 9p tanki: sanshoku doukou 2 and sanankou 2; 20 + 10 + 12 + 2
    // = 44 -> 50 fu: mangan.
    {"sanshoku doukou", "222m222p222s345m9p", "", "9p", 0, "", 'S', 'E',
     "sanankou 2, sanshoku-doukou 2", 4, 50, 8000},
    // White and Green pungs, a Red pair: haku, hatsu, shousangen; 20 + 10 + 8 + 8 + 2 = 48
    // -> 50 fu, 4 han: mangan.
    {"shousangen", "555z666z77z123m45p", "", "6p", 0, "", 'S', 'E',
     "yakuhai-haku 1, yakuhai-hatsu 1, shousangen 2", 4, 50, 8000},
    // Four pungs of terminals and honors, one of them open, and a tanki: round wind (East),
    // toitoi, sanankou, honroutou, 7 han, haneman; 20 + 8 + 8 + 8 + 4 (open 999s) + 2 = 50 fu.
    {"honroutou toitoi", "111m999p111z1s", "pon 999s", "1s", 0, "", 'S', 'E',
     "yakuhai-round-wind 1, toitoi 2, sanankou 2, honroutou 2", 7, 50, 12000},
    // Seven pairs of terminals and honors: chiitoitsu and honroutou, 4 han 25 fu: 4 x 1600.
    {"honroutou", "1199m1199p11s11z2z", "", "2z", 0, "", 'S', 'E', "chiitoitsu 2, honroutou 2", 4,
     25, 6400},

    // ---- three han and more
    // 123 345 678m, White pair, 999m by ron (open terminal pung 4): 20 + 10 + 4 + 2 = 36 ->
    // 40 fu; honitsu 3: 4 x 1280 = 5120 -> 5200.
    {"honitsu closed", "123m345m678m55z99m", "", "9m", 0, "", 'S', 'E', "honitsu 3", 3, 40, 5200},
    // Open: 20 + 4 + 2 = 26 -> 30 fu, 2 han: 4 x 480 -> 2000.
    {"honitsu open", "345m678m55z99m", "chi 123m", "9m", 0, "", 'S', 'E', "honitsu 2", 2, 30, 2000},
    // 123m 789p 789s 111s 99m: 20 + 10 + 8 = 38 -> 40 fu, junchan 3: 5200.
    {"junchan closed", "123m789p78s111s99m", "", "9s", 0, "", 'S', 'E', "junchan 3", 3, 40, 5200},
    // Open: 20 + 8 = 28 -> 30 fu, 2 han: 2000.
    {"junchan open", "789p78s111s99m", "chi 123m", "9s", 0, "", 'S', 'E', "junchan 2", 2, 30, 2000},
    // 223344m 667788p on a 5s tanki: ryanpeikou 3 and tanyao 1, 20 + 10 + 2 -> 40 fu: mangan,
    // above the seven pairs reading (3 han 25 fu, 3200).
    {"ryanpeikou", "223344m667788p5s", "", "5s", 0, "", 'S', 'E', "tanyao 1, ryanpeikou 3", 4, 40,
     8000},
    // Open chinitsu with an open ittsu: 5 + 1 = 6 han, haneman: 12000.
    {"chinitsu open haneman", "456p789p22p45p", "chi 123p", "6p", 0, "", 'S', 'E',
     "ittsu 1, chinitsu 5", 6, 30, 12000},
    // Closed chinitsu and ittsu, 2244m on a 4m shanpon: chinitsu 6 + ittsu 2 = 8 han, baiman:
    // 16000 (20 + 10 + 4 for 444m left closed with the 4m read into 456m: 40 fu).
    {"chinitsu closed baiman", "123456789m2244m", "", "4m", 0, "", 'S', 'E', "ittsu 2, chinitsu 6",
     8, 40, 16000},
    // 111222333m as three pungs (sanankou, 20 + 10 + 8 + 4 + 4 + 2 = 48 -> 50 fu: 4 x 800 =
    // 3200) beats three sequences (iipeikou, 40 fu, 1300).
    {"pungs read over sequences", "111222333m456p7s", "", "7s", 0, "", 'S', 'E', "sanankou 2", 2,
     50, 3200},
    // A shanpon ron opens the pung it completes: toitoi and sanankou (not suuankou); 20 + 10
    // + 8 + 4 + 4 + 2 (777s, open) = 48 -> 50 fu, 4 han: mangan.
    {"shanpon ron is no suuankou", "111m333p555s77s99m", "", "7s", 0, "", 'S', 'E',
     "toitoi 2, sanankou 2", 4, 50, 8000},

    // ---- limits and dora
    // Riichi + pinfu (2 han 30 fu) with dora 4m twice: 4 han 30 fu, 7700; riichi tsumo pinfu
    // with dora 4m twice: 5 han, mangan.
    {"dora", "23m456p789p345s55s", "", "4m", R, "4m4m", 'S', 'E', "riichi 1, pinfu 1, dora 2", 4,
     30, 7700},
    {"mangan at 5 han", "23m456p789p345s55s", "", "4m", T | R, "4m4m", 'S', 'E',
     "riichi 1, menzen-tsumo 1, pinfu 1, dora 2", 5, 20, 8000},
    // 5s is three tiles of the hand: each dora entry counts 3. Riichi tsumo pinfu 3 + 3.
    {"haneman", "23m456p789p345s55s", "", "4m", T | R, "5s", 'S', 'E',
     "riichi 1, menzen-tsumo 1, pinfu 1, dora 3", 6, 20, 12000},
    {"baiman", "23m456p789p345s55s", "", "4m", T | R, "5s5s", 'S', 'E',
     "riichi 1, menzen-tsumo 1, pinfu 1, dora 6", 9, 20, 16000},
    {"sanbaiman", "23m456p789p345s55s", "", "4m", T | R, "5s5s5s", 'S', 'E',
     "riichi 1, menzen-tsumo 1, pinfu 1, dora 9", 12, 20, 24000},
    {"counted yakuman", "23m456p789p345s55s", "", "4m", T | R, "5s5s5s4m", 'S', 'E',
     "riichi 1, menzen-tsumo 1, pinfu 1, dora 10", 13, 20, 32000},
    {"dealer haneman tsumo", "23m456p789p345s55s", "", "4m", T | R, "5s", 'E', 'E',
     "riichi 1, menzen-tsumo 1, pinfu 1, dora 3", 6, 20, 18000},
    // A closed kan of 9m (32 fu) and a closed Red pung (8): 20 + 10 + 32 + 8 = 70 fu; riichi,
    // ippatsu and chun, 3 han: 70 x 32 = 2240 is above 2000, mangan.
    {"3 han 70 fu is mangan", "777z123p45s88p", "ankan 9999m", "6s", R | MJ_WIN_IPPATSU, "", 'S',
     'E', "riichi 1, ippatsu 1, yakuhai-chun 1", 3, 70, 8000},

    // ---- yakuman
    {"kokushi", "19m19p19s1234567z", "", "1m", 0, "", 'S', 'E', "kokushi 13", 13, 30, 32000},
    {"kokushi dealer", "19m19p19s1234567z", "", "7z", T, "", 'E', 'E', "kokushi 13", 13, 30, 48000},
    {"suuankou", "111m333p555s77s99m", "", "7s", T, "", 'S', 'E', "suuankou 13", 13, 50, 32000},
    {"daisangen", "555z666z77z123m99p", "", "7z", 0, "", 'S', 'E', "daisangen 13", 13, 50, 32000},
    {"shousuushii", "111z222z333z44z99m", "", "9m", 0, "", 'S', 'E', "shousuushii 13", 13, 60,
     32000},
    // Four closed pungs and a tanki are suuankou besides: two yakuman pay one. 20 + 10 + 4 x 8
    // + 2 = 64 -> 70 fu (the Red pair 2 more: 66 -> 70).
    {"daisuushii", "111z222z333z444z5m", "", "5m", 0, "", 'S', 'E', "suuankou 13, daisuushii 13",
     13, 70, 32000},
    {"tsuuiisou", "111z222z555z666z7z", "", "7z", 0, "", 'S', 'E', "suuankou 13, tsuuiisou 13", 13,
     70, 32000},
    {"chinroutou", "111m999m111p999p1s", "", "1s", 0, "", 'S', 'E', "suuankou 13, chinroutou 13",
     13, 70, 32000},
    {"ryuuiisou", "234s666s888s22s66z", "", "6z", 0, "", 'S', 'E', "ryuuiisou 13", 13, 50, 32000},
    // 111 234 55 678 999: 20 + 10 + 8 + 8 + 2 (tanki) = 48 -> 50 fu.
    {"chuuren", "1112345678999m", "", "5m", 0, "", 'S', 'E', "chuuren 13", 13, 50, 32000},
    // Open kans of 2m and 7s (8 each), a closed 3p kan (16), an added East kan (open honor,
    // 16), a tanki: 20 + 48 + 2 = 70 fu.
    {"suukantsu", "5m", "kan 2222m, ankan 3333p, kan 7777s, kakan 1111z", "5m", 0, "", 'S', 'E',
     "suukantsu 13", 13, 70, 32000},
    {"tenhou", "23m456p789p345s55s", "", "4m", T | MJ_WIN_FIRST_DRAW, "", 'E', 'E', "tenhou 13", 13,
     20, 48000},
    {"chiihou", "23m456p789p345s55s", "", "4m", T | MJ_WIN_FIRST_DRAW, "", 'S', 'E', "chiihou 13",
     13, 20, 32000},
};

std::string YakuText(const MjScore& score) {
  std::string text;
  for (int i = 0; i < score.yaku_count; ++i) {
    if (!text.empty()) text += ", ";
    text += std::string(MjYakuName(score.yaku[i])) + " " + std::to_string(score.yaku_han[i]);
  }
  if (score.dora) text += ", dora " + std::to_string(score.dora);
  return text;
}

uint8_t Wind(char c) {
  return static_cast<uint8_t>(MJ_EAST + std::string("ESWN").find(c));
}

bool ScoreCaseHand(const ScoreCase& c, MjScore* score) {
  MjWin win{};
  std::vector<uint8_t> hand = Tiles(c.hand);
  hand.push_back(Tile(c.win));
  for (size_t i = 0; i < hand.size(); ++i)
    win.hand[i] = hand[i];
  win.hand_count = static_cast<uint8_t>(hand.size());
  const std::vector<MjMeld> melds = Melds(c.melds);
  for (size_t i = 0; i < melds.size(); ++i)
    win.melds[i] = melds[i];
  win.meld_count = static_cast<uint8_t>(melds.size());
  win.tile = Tile(c.win);
  win.flags = c.flags;
  win.seat_wind = Wind(c.seat);
  win.round_wind = Wind(c.round);
  const std::vector<uint8_t> dora = Tiles(c.dora);
  for (size_t i = 0; i < dora.size(); ++i)
    win.dora[i] = dora[i];
  win.dora_count = static_cast<uint8_t>(dora.size());
  return MjScoreWin(&win, score) != 0;
}

TEST(MahjongScore, HandsScoreAsTheStandardTableSays) {
  for (const ScoreCase& c : kCases) {
    SCOPED_TRACE(c.what);
    MjScore score;
    ASSERT_TRUE(ScoreCaseHand(c, &score));
    EXPECT_EQ(YakuText(score), c.yaku);
    EXPECT_EQ(score.han, c.han);
    EXPECT_EQ(score.fu, c.fu);
    EXPECT_EQ(100 * score.value, c.points);
  }
}

TEST(MahjongScore, EveryYakuIsInTheTable) {
  std::array<bool, MJ_YAKU_COUNT> seen{};
  for (const ScoreCase& c : kCases) {
    MjScore score;
    if (!ScoreCaseHand(c, &score)) continue;
    for (int i = 0; i < score.yaku_count; ++i)
      seen[score.yaku[i]] = true;
  }
  for (int yaku = 0; yaku < MJ_YAKU_COUNT; ++yaku) {
    EXPECT_TRUE(seen[yaku]) << MjYakuName(static_cast<uint8_t>(yaku));
  }
}

struct RefusedCase {
  const char* what;
  const char* hand;
  const char* melds;
  const char* win;
  uint8_t flags;
};

const RefusedCase kRefused[] = {
    // Complete shapes without a yaku.
    {"open hand with no yaku", "456p678s99s34p", "chi 123m", "5p", 0},
    {"closed ron with no yaku", "222m555p345m88s99s", "", "8s", 0},
    {"riichi flag on an open hand counts no riichi", "456p678s99s34p", "chi 123m", "2p", R},
    // Shapes that do not win.
    {"not complete", "123m456p789s1234z", "", "5z", 0},
    {"the winning tile is not the last one needed", "123m456p789s1122z", "", "5m", 0},
    {"a fifth tile", "1111m456p789s123s", "", "1m", T},
    {"a meld and too many closed tiles", "123m456p789s1122z", "pon 555z", "1z", 0},
};

TEST(MahjongScore, HandsWithoutWinOrYakuAreRefused) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.what);
    MjWin win{};
    std::vector<uint8_t> hand = Tiles(c.hand);
    hand.push_back(Tile(c.win));
    for (size_t i = 0; i < hand.size() && i < 14; ++i)
      win.hand[i] = hand[i];
    win.hand_count = static_cast<uint8_t>(hand.size() > 14 ? 14 : hand.size());
    const std::vector<MjMeld> melds = Melds(c.melds);
    for (size_t i = 0; i < melds.size(); ++i)
      win.melds[i] = melds[i];
    win.meld_count = static_cast<uint8_t>(melds.size());
    win.tile = Tile(c.win);
    win.flags = c.flags;
    win.seat_wind = MJ_SOUTH;
    win.round_wind = MJ_EAST;
    MjScore score;
    EXPECT_FALSE(MjScoreWin(&win, &score));
    EXPECT_EQ(score.value, 0);
  }
}

struct ValueCase {
  int han;
  int fu;
  bool dealer;
  bool tsumo;
  int points;
  int limit;
};

// The table's corners, by the formula: 1 han 30 fu ron 4 x 240 = 960 -> 1000; 2 han 25 fu
// tsumo 400 + 400 + 800 (seven pairs tsumo at 2 han is one han short of any real hand, but
// the table holds it); 3 han 60 fu 4 x 1920 = 7680 -> 7700; 4 han 40 fu, 3 han 70 fu and 5
// han are mangan; 1 han 110 fu 4 x 880 = 3520 -> 3600.
const ValueCase kValues[] = {
    {1, 30, false, false, 1000, MJ_LIMIT_NONE},
    {1, 30, true, false, 1500, MJ_LIMIT_NONE},
    {1, 30, false, true, 1100, MJ_LIMIT_NONE},
    {1, 30, true, true, 1500, MJ_LIMIT_NONE},
    {2, 25, false, true, 1600, MJ_LIMIT_NONE},
    {1, 110, false, false, 3600, MJ_LIMIT_NONE},
    {3, 60, false, false, 7700, MJ_LIMIT_NONE},
    {3, 70, false, false, 8000, MJ_LIMIT_MANGAN},
    {4, 30, false, false, 7700, MJ_LIMIT_NONE},
    {4, 40, false, false, 8000, MJ_LIMIT_MANGAN},
    {5, 20, true, false, 12000, MJ_LIMIT_MANGAN},
    {7, 30, false, true, 12000, MJ_LIMIT_HANEMAN},
    {10, 30, true, true, 24000, MJ_LIMIT_BAIMAN},
    {11, 30, false, false, 24000, MJ_LIMIT_SANBAIMAN},
    {12, 30, true, false, 36000, MJ_LIMIT_SANBAIMAN},
    {13, 30, false, true, 32000, MJ_LIMIT_YAKUMAN},
    {26, 30, true, false, 48000, MJ_LIMIT_YAKUMAN},
};

TEST(MahjongScore, HanAndFuGiveTheTablesPoints) {
  for (const ValueCase& c : kValues) {
    SCOPED_TRACE(std::to_string(c.han) + " han " + std::to_string(c.fu) + " fu" +
                 (c.dealer ? " dealer" : "") + (c.tsumo ? " tsumo" : ""));
    uint8_t limit = 0xFF;
    EXPECT_EQ(100 * MjHandValue(static_cast<uint8_t>(c.han), static_cast<uint8_t>(c.fu), c.dealer,
                                c.tsumo, &limit),
              c.points);
    EXPECT_EQ(limit, c.limit);
  }
}

}  // namespace
