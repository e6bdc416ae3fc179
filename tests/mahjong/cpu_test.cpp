// The CPU's choices on tables set up by hand: every level takes its wins; the naive level
// keeps the lowest shanten; acceptance picks the wider wait; calls come with a yaku or not at
// all; defence folds to a safe tile against a riichi; and nothing the CPU's seat cannot see
// changes what it chooses.
#include <gtest/gtest.h>

#include "mahjong.h"
#include "mahjong_test_support.h"

namespace {

MjAction Think(const MjGame& game, uint8_t level) {
  MjThink think;
  MjThinkStart(&think, &game, level);
  int steps = 0;
  while (!think.done && steps++ < 5000)
    MjThinkStep(&think, &game);
  EXPECT_TRUE(think.done);
  return think.choice;
}

TEST(MahjongCpu, EveryLevelTakesItsWins) {
  for (uint8_t level = 0; level < MJ_LEVELS; ++level) {
    SCOPED_TRACE(int(level));
    Table t;
    t.Hand(0, "123m456p789s11222z", true);
    EXPECT_EQ(Think(t.game, level).type, MJ_ACTION_TSUMO);
    Table u;
    u.Hand(0, "123m456p789s3469m1z", true);
    u.Hand(1, "123m456p789s1122z");
    u.Play(MJ_ACTION_DISCARD, "1z");
    ASSERT_EQ(u.game.phase, MJ_PHASE_CALL);
    EXPECT_EQ(Think(u.game, level).type, MJ_ACTION_RON);
  }
}

TEST(MahjongCpu, TheNaiveLevelKeepsTheLowestShantenAndDeclaresRiichi) {
  Table t;
  t.Hand(0, "123m456p789s1122z7z", true);  // only the Red keeps it ready
  const MjAction action = Think(t.game, 0);
  EXPECT_EQ(action.type, MJ_ACTION_RIICHI);
  EXPECT_EQ(action.tile, Tile("7z"));
}

TEST(MahjongCpu, AcceptanceKeepsTheWiderWait) {
  // 5m out leaves 23m on 1m and 4m (8 tiles), 2m out leaves 35m on 4m (4 tiles)
  for (uint8_t level = 1; level < MJ_LEVELS; ++level) {
    SCOPED_TRACE(int(level));
    Table t;
    t.Hand(0, "123p456p789s11z235m", true);
    const MjAction action = Think(t.game, level);
    EXPECT_EQ(action.tile, Tile("5m"));
    EXPECT_EQ(action.type, MJ_ACTION_RIICHI);
  }
}

TEST(MahjongCpu, TheNaiveLevelCallsOnlyValueTiles) {
  Table t;
  t.Hand(0, "123m456p789s3469m5z", true);
  t.Hand(1, "13m468p24s79s55z1z");
  t.Play(MJ_ACTION_DISCARD, "5z");
  ASSERT_EQ(t.game.phase, MJ_PHASE_CALL);
  EXPECT_EQ(Think(t.game, 0).type, MJ_ACTION_PON);
  Table u;
  u.Hand(0, "123m456p789s3469m4p", true);
  u.Hand(1, "13m44p8p24s79s55z1z");
  u.Play(MJ_ACTION_DISCARD, "4p");
  ASSERT_EQ(u.game.phase, MJ_PHASE_CALL);
  ASSERT_TRUE(u.Has(MJ_ACTION_PON, "4p"));
  EXPECT_EQ(Think(u.game, 0).type, MJ_ACTION_SKIP);
}

TEST(MahjongCpu, CallsComeWithAYaku) {
  // all simples, one away: the chi of 5m with 34m makes it ready and keeps tanyao
  for (uint8_t level = 1; level < MJ_LEVELS; ++level) {
    SCOPED_TRACE(int(level));
    Table t;
    t.Hand(0, "123m456p789s3469m5m", true);
    t.Hand(1, "34m678p234s56s22p8s");
    t.Play(MJ_ACTION_DISCARD, "5m");
    ASSERT_EQ(t.game.phase, MJ_PHASE_CALL);
    const MjAction action = Think(t.game, level);
    EXPECT_EQ(action.type, MJ_ACTION_CHI);
    EXPECT_EQ(action.tile, Tile("3m"));
    // the same shape with terminals and an honor: the chi would leave no yaku
    Table u;
    u.Hand(0, "123m456p789s3469m5m", true);
    u.Hand(1, "34m789p123s56s99p1z");
    u.Play(MJ_ACTION_DISCARD, "5m");
    ASSERT_EQ(u.game.phase, MJ_PHASE_CALL);
    ASSERT_TRUE(u.Has(MJ_ACTION_CHI, "3m"));
    EXPECT_EQ(Think(u.game, level).type, MJ_ACTION_SKIP);
  }
}

TEST(MahjongCpu, DefenceFoldsToASafeTileAgainstARiichi) {
  // far from ready; 5p is the riichi player's own discard, the honors are not safe
  for (uint8_t level = 0; level < MJ_LEVELS; ++level) {
    SCOPED_TRACE(int(level));
    Table t;
    t.Hand(0, "13m4568p24s79s55z1z2z", true);
    MjPlayer& them = t.game.player[1];
    them.riichi = MJ_RIICHI;
    them.discards[them.discard_count++] = static_cast<uint8_t>(Tile("5p") | MJ_DISCARD_RIICHI);
    const MjAction action = Think(t.game, level);
    if (level >= 2) {
      EXPECT_EQ(action.tile, Tile("5p"));
    } else {
      EXPECT_NE(action.tile, Tile("5p"));  // the lower levels do not defend
    }
  }
}

TEST(MahjongCpu, WhatTheSeatCannotSeeChangesNothing) {
  for (uint8_t level = 0; level < MJ_LEVELS; ++level) {
    SCOPED_TRACE(int(level));
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      MjGame game;
      MjNewGame(&game, 0, 0, seed);
      const MjAction first = Think(game, level);
      // another hand for the opponent and another order of the wall's unseen tiles
      MjGame other = game;
      for (int i = 0; i < 13; ++i)
        std::swap(other.player[1].hand[i], other.wall[other.next + 3 * i]);
      std::reverse(other.wall + other.next, other.wall + other.live_end);
      const MjAction second = Think(other, level);
      EXPECT_EQ(first.type, second.type);
      EXPECT_EQ(first.tile, second.tile);
      EXPECT_EQ(first.index, second.index);
    }
  }
}

}  // namespace
