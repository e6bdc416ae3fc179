// Shanten, waits and winning shapes: tables of hands with their known values, the group
// evaluation against a plain exhaustive split of every small suit, the search's step bound
// over every suit the tiles allow, and shanten 0 and 1 against their meaning (a tile that
// completes the hand; an exchange that makes it ready).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "mahjong.h"
#include "mahjong_test_support.h"

namespace {

struct ShantenCase {
  const char* hand;
  int shanten;
};

const ShantenCase kShanten[] = {
    {"123m456p789s1122z", 0},     // two pairs: shanpon
    {"123m456p789s11223z", 0},    // 14 tiles, a pair and a pair and a single
    {"123m456p789s11222z", -1},   // complete
    {"123456789m1234p", 0},       // tanki on 1p or 4p
    {"19m19p19s1234567z", 0},     // thirteen orphans, thirteen waits
    {"19m19p19s12345677z", -1},   // thirteen orphans complete
    {"19m19p19s1234566z", 0},     // twelve orphans and a pair: waits on 7z
    {"19m19p19s1234455z", 1},     // eleven orphans and a pair
    {"113355779m1133p", 0},       // six pairs and a single
    {"1133557799m1133p", -1},     // seven pairs
    {"147m258p369s1234z", 6},     // nothing joins: seven pairs is nearest
    {"147m258p369s12345z", 6},    // 14 tiles of it: any discard leaves the same
    {"12m45m78m12p45p78p1z", 4},  // six partial sequences, only four count
    {"1112345678999m", 0},        // nine gates, ready on any of the nine
    {"11123455678999m", -1},      // and complete
    {"2468m2468p2468s1z", 4},     // kanchan chains: four taatsu, no set
    {"11123m456789p12s", 0},      // a pung, a sequence, 23m, 12s... ready on 3s
    {"111222333444m5z", 0},       // four pungs (or sequences) and a tanki
};

std::array<uint8_t, MJ_KINDS> CountsOf(const std::string& hand) {
  return Counts(hand);
}

TEST(MahjongShanten, KnownHands) {
  for (const ShantenCase& c : kShanten) {
    SCOPED_TRACE(c.hand);
    const auto counts = CountsOf(c.hand);
    EXPECT_EQ(MjShanten(counts.data(), 0), c.shanten);
  }
}

TEST(MahjongShanten, MeldsCountAsSets) {
  // Beside three melds: 78s and a pair are ready (8 - 6 - 1 - 1); 78s and two singles need
  // one more tile (8 - 6 - 1).
  EXPECT_EQ(MjShanten(CountsOf("78s5z1m").data(), 3), 1);
  EXPECT_EQ(MjShanten(CountsOf("78s99m").data(), 3), 0);
  EXPECT_EQ(MjShanten(CountsOf("789s99m").data(), 3), -1);
  EXPECT_EQ(MjShanten(CountsOf("9m").data(), 4), 0);
  // seven pairs and orphans need a closed hand
  EXPECT_EQ(MjShanten(CountsOf("113355m7799p").data(), 1), 2);
}

struct WaitCase {
  const char* hand;
  const char* waits;
};

const WaitCase kWaits[] = {
    {"1112345678999m", "123456789m"},  // nine gates: all nine
    {"19m19p19s1234567z", "19m19p19s1234567z"},
    {"123m456p789s1122z", "12z"},
    {"23m456p789p345s55s", "14m"},
    {"113355779m1133p", "9m"},
    {"1234m567p789s111z", "14m"},
    {"2345678m", "258m"},           // beside two melds
    {"2223m456p789s111z", "134m"},  // 222 33, 22 123, 22 234
    {"123m456p789s1111z", ""},      // a fifth East would be the only wait: none
};

std::string WaitText(const uint8_t* waits) {
  std::vector<uint8_t> kinds;
  for (int k = 0; k < MJ_KINDS; ++k) {
    if (waits[k]) kinds.push_back(static_cast<uint8_t>(k));
  }
  return kinds.empty() ? "" : FormatTiles(kinds);
}

TEST(MahjongShanten, Waits) {
  for (const WaitCase& c : kWaits) {
    SCOPED_TRACE(c.hand);
    const auto counts = CountsOf(c.hand);
    int tiles = 0;
    for (const uint8_t n : counts)
      tiles += n;
    const uint8_t melds = static_cast<uint8_t>((13 - tiles) / 3);
    ASSERT_EQ(tiles + 3 * melds, 13);
    uint8_t waits[MJ_KINDS];
    const int found = MjFindWaits(counts.data(), melds, nullptr, waits);
    const std::string expected = c.waits[0] ? FormatTiles(Tiles(c.waits)) : "";
    EXPECT_EQ(WaitText(waits), expected);
    EXPECT_EQ(found, static_cast<int>(expected.empty() ? 0 : Tiles(c.waits).size()));
  }
}

TEST(MahjongShanten, AWaitHeldFourTimesIsNoWait) {
  // 23m waits on 1m and 4m; with a kan of 1m beside it every 1m is the player's own.
  const auto counts = CountsOf("23m456p789s22z");
  uint8_t waits[MJ_KINDS];
  std::array<uint8_t, MJ_KINDS> held = counts;
  held[Tile("1m")] = 3;  // a pon: one 1m is left somewhere
  EXPECT_EQ(MjFindWaits(counts.data(), 1, held.data(), waits), 2);
  held[Tile("1m")] = 4;  // a kan
  EXPECT_EQ(MjFindWaits(counts.data(), 1, held.data(), waits), 1);
  EXPECT_EQ(WaitText(waits), "4m");
}

struct CompleteCase {
  const char* hand;
  int melds;
  bool complete;
};

const CompleteCase kComplete[] = {
    {"123m456p789s11222z", 0, true},
    {"11112233445566m", 0, true},      // 11 123 123 456 456
    {"1111m3355p7799s11z", 0, false},  // four of a kind are not two of the seven pairs
    {"1133557799m1133p", 0, true},
    {"19m19p19s12345677z", 0, true},
    {"19m19p19s1234567z5m", 0, false},
    {"789s99m", 3, true},
    {"789s99m", 2, false},
    {"1122z", 0, false},
    {"123m456p789s1234z", 0, false},
    {"11m", 4, true},
    {"1133557799m1133p", 1, false},  // seven pairs with a meld
};

TEST(MahjongShanten, CompleteShapes) {
  for (const CompleteCase& c : kComplete) {
    SCOPED_TRACE(c.hand);
    EXPECT_EQ(MjIsComplete(CountsOf(c.hand).data(), static_cast<uint8_t>(c.melds)) != 0,
              c.complete);
  }
}

// ---- The group evaluation against a plain exhaustive split --------------------------------

// Every way to take pungs, sequences, a head, pairs, two-tile partial sequences and singles
// out of the counts, each recorded as (head, sets) -> 1 + most taatsu, capped at 5 - sets.
void PlainSplit(std::array<uint8_t, 11>& c, bool honors, int place, int sets, int taatsu, int head,
                MjGroupValue* value) {
  while (place < 9 && c[place] == 0)
    ++place;
  if (place == 9) {
    const int e = std::min(taatsu + 1, 5 - sets);
    if (sets <= 4)
      value->taatsu[head][sets] = static_cast<uint8_t>(std::max<int>(value->taatsu[head][sets], e));
    return;
  }
  uint8_t* p = &c[place];
  if (p[0] >= 3) {
    p[0] -= 3;
    PlainSplit(c, honors, place, sets + 1, taatsu, head, value);
    p[0] += 3;
  }
  if (!honors && p[1] && p[2]) {
    --p[0], --p[1], --p[2];
    PlainSplit(c, honors, place, sets + 1, taatsu, head, value);
    ++p[0], ++p[1], ++p[2];
  }
  if (p[0] >= 2) {
    p[0] -= 2;
    if (!head) PlainSplit(c, honors, place, sets, taatsu, 1, value);
    PlainSplit(c, honors, place, sets, taatsu + 1, head, value);
    p[0] += 2;
  }
  if (!honors && p[1]) {
    --p[0], --p[1];
    PlainSplit(c, honors, place, sets, taatsu + 1, head, value);
    ++p[0], ++p[1];
  }
  if (!honors && p[2]) {
    --p[0], --p[2];
    PlainSplit(c, honors, place, sets, taatsu + 1, head, value);
    ++p[0], ++p[2];
  }
  --p[0];
  PlainSplit(c, honors, place, sets, taatsu, head, value);
  ++p[0];
}

MjGroupValue Plain(const std::array<uint8_t, 9>& counts, bool honors) {
  MjGroupValue value;
  std::fill(&value.taatsu[0][0], &value.taatsu[0][0] + 10, 0);
  std::array<uint8_t, 11> c{};
  std::copy(counts.begin(), counts.end(), c.begin());
  PlainSplit(c, honors, 0, 0, 0, 0, &value);
  return value;
}

// Every count vector of `places` places with 0-4 each and at most `most` tiles.
void EachGroup(int places, int most,
               const std::function<void(const std::array<uint8_t, 9>&, int)>& visit) {
  std::array<uint8_t, 9> c{};
  std::function<void(int, int)> fill = [&](int place, int total) {
    if (place == places) return visit(c, total);
    for (int n = 0; n <= 4 && total + n <= most; ++n) {
      c[place] = static_cast<uint8_t>(n);
      fill(place + 1, total + n);
    }
    c[place] = 0;
  };
  fill(0, 0);
}

bool SameValue(const MjGroupValue& a, const MjGroupValue& b) {
  return std::equal(&a.taatsu[0][0], &a.taatsu[0][0] + 10, &b.taatsu[0][0]);
}

TEST(MahjongShanten, GroupValuesMatchAnExhaustiveSplit) {
  int checked = 0;
  for (const bool honors : {false, true}) {
    EachGroup(honors ? 7 : 9, honors ? 14 : 8, [&](const std::array<uint8_t, 9>& c, int) {
      MjGroupValue value;
      MjEvaluateGroup(c.data(), honors, &value);
      const MjGroupValue plain = Plain(c, honors);
      if (!SameValue(value, plain)) {
        ADD_FAILURE() << "group " << FormatTiles([&] {
          std::vector<uint8_t> t;
          for (int i = 0; i < 9; ++i)
            for (int n = 0; n < c[i]; ++n)
              t.push_back(static_cast<uint8_t>(i));
          return t;
        }()) << (honors ? " (honors)" : "");
      }
      ++checked;
    });
  }
  // and dense suits, drawn at random
  std::mt19937 random(23);
  for (int trial = 0; trial < 300; ++trial) {
    std::array<uint8_t, 9> c{};
    const int tiles = 9 + static_cast<int>(random() % 6);
    for (int n = 0; n < tiles;) {
      const int place = static_cast<int>(random() % 9);
      if (c[place] < 4) ++c[place], ++n;
    }
    MjGroupValue value;
    MjEvaluateGroup(c.data(), 0, &value);
    EXPECT_TRUE(SameValue(value, Plain(c, false)));
    ++checked;
  }
  EXPECT_GT(checked, 30000);
}

TEST(MahjongShanten, TheSearchStaysWithinItsStepBound) {
  uint16_t most = 0;
  EachGroup(9, 14, [&](const std::array<uint8_t, 9>& c, int) {
    MjGroupValue value;
    most = std::max(most, MjEvaluateGroup(c.data(), 0, &value));
  });
  EXPECT_LE(most, MJ_GROUP_STEPS_MAX);
  // the bound is a real one: the densest suits come near it
  EXPECT_GT(most, MJ_GROUP_STEPS_MAX * 3 / 4);
}

// ---- Shanten 0 and 1 by what they mean ---------------------------------------------------

bool ReadyByDraw(std::array<uint8_t, MJ_KINDS>& c) {
  for (int k = 0; k < MJ_KINDS; ++k) {
    ++c[k];  // a fifth tile is allowed here: the count does not look at the wall
    const bool complete = MjIsComplete(c.data(), 0);
    --c[k];
    if (complete) return true;
  }
  return false;
}

TEST(MahjongShanten, ReadyAndOneAwayMeanWhatTheySay) {
  std::mt19937 random(7);
  int one = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    // hands near completion: a complete hand with two or three tiles changed at random
    std::array<uint8_t, MJ_KINDS> c{};
    std::vector<uint8_t> wall;
    for (int k = 0; k < MJ_KINDS; ++k)
      for (int n = 0; n < 4; ++n)
        wall.push_back(static_cast<uint8_t>(k));
    std::shuffle(wall.begin(), wall.end(), random);
    for (int i = 0; i < 13; ++i)
      ++c[wall[i]];
    const int s = MjShanten(c.data(), 0);
    const bool by_draw = ReadyByDraw(c);
    EXPECT_EQ(s <= 0, by_draw);
    if (s == 1 && one < 40) {
      bool exchange = false;
      for (int out = 0; out < MJ_KINDS && !exchange; ++out) {
        if (!c[out]) continue;
        --c[out];
        for (int in = 0; in < MJ_KINDS && !exchange; ++in) {
          ++c[in];
          exchange = ReadyByDraw(c);
          --c[in];
        }
        ++c[out];
      }
      EXPECT_TRUE(exchange);
      ++one;
    }
  }
  EXPECT_GT(one, 10);
}

}  // namespace
