// The course of a game on tables set up by hand: furiten of every kind, riichi's conditions,
// calls and swap-calling, robbing a kan, exhaustive draws and their payments, the riichi
// stick, the deal passing on and the game's end.
#include <gtest/gtest.h>

#include <algorithm>

#include "mahjong.h"
#include "mahjong_test_support.h"

namespace {

// ---- Furiten -----------------------------------------------------------------------------

TEST(MahjongGame, RonOnAWaitingTile) {
  Table t;
  t.Hand(0, "123m456p789s3469m1z", true);
  t.Hand(1, "123m456p789s1122z");  // waits on East and South
  t.Play(MJ_ACTION_DISCARD, "1z");
  EXPECT_EQ(t.game.phase, MJ_PHASE_CALL);
  EXPECT_TRUE(t.Has(MJ_ACTION_RON));
  t.Play(MJ_ACTION_RON);
  EXPECT_EQ(t.game.phase, MJ_PHASE_HAND_END);
  EXPECT_EQ(t.game.result.kind, MJ_END_RON);
  EXPECT_EQ(t.game.result.winner, 1);
  EXPECT_EQ(t.game.result.tile, Tile("1z"));
}

TEST(MahjongGame, AWaitAmongTheOwnDiscardsBarsRon) {
  Table t;
  t.Hand(0, "123m456p789s3469m1z", true);
  t.Hand(1, "123m456p789s1122z");
  t.Discards(1, "2z");  // the other wait: furiten on both
  t.Play(MJ_ACTION_DISCARD, "1z");
  EXPECT_EQ(t.game.phase, MJ_PHASE_CALL);  // the pon is still there
  EXPECT_FALSE(t.Has(MJ_ACTION_RON));
  EXPECT_TRUE(t.Has(MJ_ACTION_PON, "1z"));
  EXPECT_TRUE(MjIsFuriten(&t.game, 1));
}

TEST(MahjongGame, ACalledDiscardStillCountsForFuriten) {
  Table t;
  t.Hand(1, "123m456p789s1122z");
  t.game.player[1].discards[t.game.player[1].discard_count++] =
      static_cast<uint8_t>(Tile("2z") | MJ_DISCARD_CALLED);
  EXPECT_TRUE(MjIsFuriten(&t.game, 1));
}

TEST(MahjongGame, PassingARobbableKanMakesFuritenUntilTheOwnDiscard) {
  Table t;
  // player 1 holds a pon of 5p and draws the fourth; player 2 waits on 5p and 8p
  t.Hand(0, "123m789m11s23z5p", true);
  t.Meld(0, "pon 555p");
  t.Hand(1, "67p123s456s789s11z");
  t.game.wall[MJ_TILES - MJ_DEAD_WALL] = Tile("8p");  // the first replacement tile
  t.Play(MJ_ACTION_ADDED_KAN, "5p");
  ASSERT_EQ(t.game.phase, MJ_PHASE_CHANKAN);
  EXPECT_TRUE(t.Has(MJ_ACTION_RON));
  t.Play(MJ_ACTION_SKIP);
  // the kan is made and player 1 draws its replacement (8p) and discards it
  ASSERT_EQ(t.game.phase, MJ_PHASE_TURN);
  EXPECT_EQ(t.game.actor, 0);
  EXPECT_EQ(t.game.player[0].melds[0].type, MJ_MELD_ADDED_KAN);
  t.Play(MJ_ACTION_DISCARD, "8p");
  // player 2 may chi it but not ron it: furiten since passing the kan
  ASSERT_EQ(t.game.phase, MJ_PHASE_CALL);
  EXPECT_TRUE(t.Has(MJ_ACTION_CHI, "6p"));
  EXPECT_FALSE(t.Has(MJ_ACTION_RON));
  EXPECT_TRUE(MjIsFuriten(&t.game, 1));
}

TEST(MahjongGame, PassingAWinInRiichiIsFuritenForTheHand) {
  Table t;
  t.Hand(0, "123m456p789s3469m1z", true);
  t.Hand(1, "123m456p789s1122z");
  t.game.player[1].riichi = MJ_RIICHI;
  t.Draws("9p1p2z");  // player 2's draw, player 1's, player 2's
  t.Play(MJ_ACTION_DISCARD, "1z");
  ASSERT_EQ(t.game.phase, MJ_PHASE_CALL);
  EXPECT_FALSE(t.Has(MJ_ACTION_PON));  // no calls in riichi
  t.Play(MJ_ACTION_SKIP);
  t.Play(MJ_ACTION_DISCARD, "9p");  // player 2's own discard does not end riichi furiten
  EXPECT_TRUE(MjIsFuriten(&t.game, 1));
  t.Hand(0, "123m456p789s3469m2z", true);
  t.Play(MJ_ACTION_DISCARD, "2z");
  EXPECT_EQ(t.game.phase, MJ_PHASE_TURN);  // no ron offered
  EXPECT_EQ(t.game.actor, 1);
  // tsumo stays open
  EXPECT_TRUE(t.Has(MJ_ACTION_TSUMO));
}

// ---- Riichi ------------------------------------------------------------------------------

struct RiichiCase {
  const char* what;
  const char* hand;  // 14 tiles, the drawn one last
  const char* meld;
  int score;      // hundreds
  int wall_left;  // tiles left to draw
  bool allowed;
};

const RiichiCase kRiichi[] = {
    {"ready after a discard", "123m456p789s1122z5z", "", 250, 40, true},
    {"not ready", "123m456p789s1357z5z", "", 250, 40, false},
    {"short of 1,000 points", "123m456p789s1122z5z", "", 9, 40, false},
    {"exactly 1,000 points", "123m456p789s1122z5z", "", 10, 40, true},
    {"two tiles left", "123m456p789s1122z5z", "", 250, 2, true},
    {"one tile left", "123m456p789s1122z5z", "", 250, 1, false},
    {"an open hand", "456p789s1122z5z", "pon 111m", 250, 40, false},
    {"a closed kan keeps the hand closed", "456p789s1122z5z", "ankan 1111m", 250, 40, true},
};

TEST(MahjongGame, RiichiHasItsConditions) {
  for (const RiichiCase& c : kRiichi) {
    SCOPED_TRACE(c.what);
    Table t;
    t.Hand(0, c.hand, true);
    t.Meld(0, c.meld);
    t.game.player[0].score = static_cast<int16_t>(c.score);
    t.game.next = static_cast<uint8_t>(t.game.live_end - c.wall_left);
    EXPECT_EQ(t.Has(MJ_ACTION_RIICHI), c.allowed);
  }
}

TEST(MahjongGame, RiichiPaysItsStickOnceTheDiscardPasses) {
  Table t;
  t.Hand(0, "123m456p789s1122z5z", true);
  t.Hand(1, "147m258p369s1234z");
  t.Play(MJ_ACTION_RIICHI, "5z");
  EXPECT_EQ(t.game.player[0].riichi, MJ_DOUBLE_RIICHI);  // the first discard, no call before
  EXPECT_EQ(t.game.player[0].score, 240);
  EXPECT_EQ(t.game.sticks, 1);
  EXPECT_TRUE(t.game.player[0].ippatsu);
  EXPECT_EQ(t.game.player[0].discards[0], Tile("5z") | MJ_DISCARD_RIICHI);
}

TEST(MahjongGame, ARonnedRiichiDiscardPaysNoStick) {
  Table t;
  t.Hand(0, "123m456p789s1122z5z", true);
  t.Hand(1, "123m456p789s5566z");  // waits on White
  t.Play(MJ_ACTION_RIICHI, "5z");
  ASSERT_EQ(t.game.phase, MJ_PHASE_CALL);
  t.Play(MJ_ACTION_RON);
  EXPECT_EQ(t.game.sticks, 0);
  // player 2: White pung by ron... 5z 5z 5z, 66z pair: yakuhai-haku, 1 han 40 fu
  // (20 + 10 + 4 + 2 for the Green pair) = 4 x 320 = 1280 -> 1300, and no stick taken
  EXPECT_EQ(t.game.player[0].score, 250 - 13);
  EXPECT_EQ(t.game.player[1].score, 250 + 13);
}

TEST(MahjongGame, ARiichiHandDiscardsWhatItDraws) {
  Table t;
  t.Hand(0, "123m456p789s1122z5z", true);
  t.game.player[0].riichi = MJ_RIICHI;
  MjAction actions[MJ_MAX_ACTIONS];
  const int count = MjListActions(&t.game, actions);
  int discards = 0;
  for (int i = 0; i < count; ++i) {
    if (actions[i].type == MJ_ACTION_DISCARD) {
      ++discards;
      EXPECT_EQ(actions[i].index, 13);
    }
  }
  EXPECT_EQ(discards, 1);
}

TEST(MahjongGame, AHandReadyOnlyOnAFifthTileIsNotReady) {
  Table t;
  t.Hand(1, "123m456p789s1111z");
  EXPECT_FALSE(MjIsTenpai(&t.game, 1));
  t.Hand(1, "123m456p789s1112z");
  EXPECT_TRUE(MjIsTenpai(&t.game, 1));
}

TEST(MahjongGame, ARiichiKanMustKeepTheWaits) {
  Table t;
  // 111m 23m 456p 789s 11z waits on 1m, 4m (111 23) and 1z (11 123, 11z): the kan of the
  // fourth 1m would leave 1m and 4m only
  t.Hand(0, "111m23m456p789s11z1m", true);
  t.game.player[0].riichi = MJ_RIICHI;
  EXPECT_FALSE(t.Has(MJ_ACTION_CLOSED_KAN));
  // 555p is a pung in every reading of 555p 23m 456s 789s 11z: the waits stay 1m and 4m
  t.Hand(0, "555p23m456s789s11z5p", true);
  EXPECT_TRUE(t.Has(MJ_ACTION_CLOSED_KAN, "5p"));
}

TEST(MahjongGame, EachRiichiDiscardListedIsOneMjMayRiichiAllows) {
  int riichi = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    MjGame game;
    MjNewGame(&game, 0, 0, seed);
    // play on the naive CPU's choices, checking every turn on the way
    for (int action = 0; action < 200 && game.phase != MJ_PHASE_HAND_END; ++action) {
      MjAction actions[MJ_MAX_ACTIONS];
      const int count = MjListActions(&game, actions);
      if (game.phase == MJ_PHASE_TURN) {
        const MjPlayer& p = game.player[game.actor];
        for (uint8_t i = 0; i < p.hand_count; ++i) {
          bool listed = false;
          for (int a = 0; a < count; ++a)
            listed |= actions[a].type == MJ_ACTION_RIICHI && actions[a].index == i;
          ASSERT_EQ(listed, MjMayRiichi(&game, i) != 0) << "seed " << seed;
          riichi += listed;
        }
      }
      MjThink think;
      MjThinkStart(&think, &game, 0);
      while (!think.done)
        MjThinkStep(&think, &game);
      ASSERT_TRUE(MjApplyAction(&game, &think.choice));
    }
  }
  EXPECT_GT(riichi, 100);
}

// ---- Calls -------------------------------------------------------------------------------

TEST(MahjongGame, ChiPonAndKanAreOfferedOnTheDiscard) {
  Table t;
  t.Hand(0, "123m456p789s1357z5m", true);
  t.Hand(1, "3467m555m12p99s12z");  // 5m: chi 345 456 567, pon, kan
  t.Play(MJ_ACTION_DISCARD, "5m");
  ASSERT_EQ(t.game.phase, MJ_PHASE_CALL);
  EXPECT_TRUE(t.Has(MJ_ACTION_CHI, "3m"));
  EXPECT_TRUE(t.Has(MJ_ACTION_CHI, "4m"));
  EXPECT_TRUE(t.Has(MJ_ACTION_CHI, "5m"));
  EXPECT_TRUE(t.Has(MJ_ACTION_PON, "5m"));
  EXPECT_TRUE(t.Has(MJ_ACTION_OPEN_KAN, "5m"));
  EXPECT_TRUE(t.Has(MJ_ACTION_SKIP));
  t.Play(MJ_ACTION_OPEN_KAN, "5m");
  // the kan takes a replacement tile: the turn is player 2's with 14 tiles
  EXPECT_EQ(t.game.phase, MJ_PHASE_TURN);
  EXPECT_EQ(t.game.actor, 1);
  EXPECT_EQ(t.game.kans, 1);
  EXPECT_EQ(MjDoraIndicatorCount(&t.game), 2);
  EXPECT_EQ(t.game.live_end, MJ_TILES - MJ_DEAD_WALL - 1);
  EXPECT_TRUE(t.game.player[0].discards[0] & MJ_DISCARD_CALLED);
}

TEST(MahjongGame, SwapCallingIsBarred) {
  Table t;
  t.Hand(0, "123m456p789s1357z4m", true);
  t.Hand(1, "567m4m129p99s1234z");  // chi 4m with 56m: may not discard 4m or 7m
  t.Play(MJ_ACTION_DISCARD, "4m");
  t.Play(MJ_ACTION_CHI, "4m");
  ASSERT_EQ(t.game.phase, MJ_PHASE_TURN);
  EXPECT_FALSE(t.Has(MJ_ACTION_DISCARD, "4m"));
  EXPECT_FALSE(t.Has(MJ_ACTION_DISCARD, "7m"));
  EXPECT_TRUE(t.Has(MJ_ACTION_DISCARD, "1p"));
  EXPECT_FALSE(t.Has(MJ_ACTION_RIICHI));
  EXPECT_FALSE(t.Has(MJ_ACTION_TSUMO));
}

TEST(MahjongGame, APonMayNotDiscardItsKind) {
  Table t;
  t.Hand(0, "123m456p789s1357z4m", true);
  t.Hand(1, "444m12p99s1234z56s");
  t.Play(MJ_ACTION_DISCARD, "4m");
  t.Play(MJ_ACTION_PON, "4m");
  EXPECT_FALSE(t.Has(MJ_ACTION_DISCARD, "4m"));
  EXPECT_TRUE(t.Has(MJ_ACTION_DISCARD, "5s"));
}

TEST(MahjongGame, TheLastDiscardMayOnlyBeRonned) {
  Table t;
  t.Hand(0, "123m456p789s1357z5m", true);
  t.Hand(1, "3467m555m12p99s12z");
  t.game.next = t.game.live_end;  // player 1 drew the last tile
  t.Play(MJ_ACTION_DISCARD, "5m");
  // nothing but skip: no call phase, and the hand is drawn
  EXPECT_EQ(t.game.phase, MJ_PHASE_HAND_END);
  EXPECT_EQ(t.game.result.kind, MJ_END_DRAW);
}

TEST(MahjongGame, AClosedKanIsRobbedOnlyForThirteenOrphans) {
  Table t;
  t.Hand(0, "999m123p456s77z99s9m", true);
  t.Hand(1, "19m19p19s1234566z");  // thirteen orphans waiting on 7z
  t.Play(MJ_ACTION_CLOSED_KAN, "9m");
  EXPECT_EQ(t.game.phase, MJ_PHASE_TURN);  // 9m does not complete it: no robbing
  Table u;
  u.Hand(0, "777z123p456s99m99s7z", true);
  u.Hand(1, "19m19p19s1234566z");
  u.Play(MJ_ACTION_CLOSED_KAN, "7z");
  ASSERT_EQ(u.game.phase, MJ_PHASE_CHANKAN);
  u.Play(MJ_ACTION_RON);
  EXPECT_EQ(u.game.result.score.yaku[0], MJ_YAKU_KOKUSHI);
  // a standard hand may not rob a closed kan
  Table v;
  v.Hand(0, "555p123p456s99m99s5p", true);
  v.Hand(1, "34p123s456s789s11z");  // waits on 2p 5p
  v.Play(MJ_ACTION_CLOSED_KAN, "5p");
  EXPECT_EQ(v.game.phase, MJ_PHASE_TURN);
  EXPECT_EQ(v.game.actor, 0);
}

// ---- The situation yaku as the game sets them ------------------------------------------------

bool HasYaku(const MjGame& game, uint8_t yaku) {
  for (int i = 0; i < game.result.score.yaku_count; ++i) {
    if (game.result.score.yaku[i] == yaku) return true;
  }
  return false;
}

TEST(MahjongGame, ADoubleRiichiWinsWithIppatsuOnTheNextDiscard) {
  Table t;
  t.Hand(0, "123m456p789s3469m");
  t.Hand(1, "123m456p789s1122z7z", true);  // player 2 acts first here: its first discard
  t.game.actor = 1;
  t.game.dealer = 1;
  t.Play(MJ_ACTION_RIICHI, "7z");
  EXPECT_EQ(t.game.player[1].riichi, MJ_DOUBLE_RIICHI);
  // player 1 draws and discards the East
  t.Hand(0, "123m456p789s3469m1z", true);
  t.Play(MJ_ACTION_DISCARD, "1z");
  t.Play(MJ_ACTION_RON);
  EXPECT_TRUE(HasYaku(t.game, MJ_YAKU_DOUBLE_RIICHI));
  EXPECT_TRUE(HasYaku(t.game, MJ_YAKU_IPPATSU));
}

TEST(MahjongGame, ACallBreaksIppatsu) {
  Table t;
  t.Hand(1, "123m456p789s1122z");
  t.game.player[1].riichi = MJ_RIICHI;
  t.game.player[1].ippatsu = 1;
  t.game.player[1].discard_count = 3;
  t.Hand(0, "123m456p789s3466m7z", true);
  t.Play(MJ_ACTION_DISCARD, "7z");  // no call on it; player 2 draws, discards...
  EXPECT_TRUE(t.game.player[1].ippatsu);
  t.Hand(1, "123m456p789s1122z9m", true);
  t.Play(MJ_ACTION_DISCARD, "9m");  // the riichi hand's own discard ends ippatsu
  EXPECT_FALSE(t.game.player[1].ippatsu);
  // a pon by player 1 ends any ippatsu as well
  Table u;
  u.Hand(0, "123m456p789s3466m7z", true);
  u.Hand(1, "123m456p789s1177z");
  u.game.player[0].riichi = MJ_RIICHI;
  u.game.player[0].ippatsu = 1;
  u.Play(MJ_ACTION_DISCARD, "7z");
  u.Play(MJ_ACTION_PON, "7z");
  EXPECT_FALSE(u.game.player[0].ippatsu);
}

TEST(MahjongGame, TheLastTileWinsHaiteiAndItsDiscardHoutei) {
  Table t;
  t.Hand(0, "123m456p789s1122z", false);
  t.Hand(1, "123m456p789s3469m1z", true);
  t.game.actor = 1;
  t.game.next = static_cast<uint8_t>(t.game.live_end - 1);
  t.Draws("2z");
  t.Discards(0, "9s");              // not its first draw: no tenhou
  t.Play(MJ_ACTION_DISCARD, "9m");  // player 1 draws the last tile, the South
  ASSERT_TRUE(t.Has(MJ_ACTION_TSUMO));
  t.Play(MJ_ACTION_TSUMO);
  EXPECT_TRUE(HasYaku(t.game, MJ_YAKU_HAITEI));
  Table u;
  u.Hand(0, "123m456p789s3469m1z", true);
  u.Hand(1, "123m456p789s1122z");
  u.game.next = u.game.live_end;  // player 1 drew the last tile
  u.Play(MJ_ACTION_DISCARD, "1z");
  u.Play(MJ_ACTION_RON);
  EXPECT_TRUE(HasYaku(u.game, MJ_YAKU_HOUTEI));
}

TEST(MahjongGame, AKanReplacementWinsRinshanAndARobbedKanChankan) {
  Table t;
  t.Hand(0, "222m456p789s11z23p2m", true);
  t.Discards(0, "9s");
  t.game.wall[MJ_TILES - MJ_DEAD_WALL] = Tile("4p");  // the replacement completes 234p
  t.Play(MJ_ACTION_CLOSED_KAN, "2m");
  ASSERT_TRUE(t.Has(MJ_ACTION_TSUMO));
  t.Play(MJ_ACTION_TSUMO);
  EXPECT_TRUE(HasYaku(t.game, MJ_YAKU_RINSHAN));
  Table u;
  u.Hand(0, "123m789m11s23z5p", true);
  u.Meld(0, "pon 555p");
  u.Hand(1, "46p123s456s789s11z");
  u.game.player[1].riichi = MJ_RIICHI;  // robbing the kan keeps the riichi's ippatsu
  u.game.player[1].ippatsu = 1;
  u.Play(MJ_ACTION_ADDED_KAN, "5p");
  ASSERT_EQ(u.game.phase, MJ_PHASE_CHANKAN);
  u.Play(MJ_ACTION_RON);
  EXPECT_TRUE(HasYaku(u.game, MJ_YAKU_CHANKAN));
  EXPECT_TRUE(HasYaku(u.game, MJ_YAKU_IPPATSU));
  EXPECT_EQ(u.game.result.winner, 1);
}

// ---- Draws, payments, the deal and the end -----------------------------------------------

struct DrawCase {
  const char* what;
  const char* dealer;  // 14 tiles, the last discarded
  const char* other;
  int dealer_change;
  bool dealer_keeps;
};

const DrawCase kDraws[] = {
    {"dealer ready, other not", "123m456p789s1122z5z", "147m258p369s1234z", 15, true},
    {"other ready, dealer not", "147m258p369s1237z5z", "123m456p789s3344z", -15, false},
    {"both ready", "123m456p789s1122z5z", "123m456p789s3344z", 0, true},
    {"neither", "147m258p369s1237z5z", "147m258p369s1234z", 0, false},
};

TEST(MahjongGame, AnExhaustiveDrawPaysTheReadyPlayer) {
  for (const DrawCase& c : kDraws) {
    SCOPED_TRACE(c.what);
    Table t;
    t.Hand(0, c.dealer, true);
    t.Hand(1, c.other);
    t.game.next = t.game.live_end;
    t.game.sticks = 2;
    t.game.player[0].score = 240;
    t.game.player[1].score = 240;
    t.Play(MJ_ACTION_DISCARD, "5z");
    ASSERT_EQ(t.game.phase, MJ_PHASE_HAND_END);
    EXPECT_EQ(t.game.result.kind, MJ_END_DRAW);
    EXPECT_EQ(t.game.result.change[0], c.dealer_change);
    EXPECT_EQ(t.game.result.change[1], -c.dealer_change);
    EXPECT_EQ(t.game.player[0].score, 240 + c.dealer_change);
    EXPECT_EQ(t.game.sticks, 2);  // the sticks stay on the table
    MjNextHand(&t.game);
    EXPECT_EQ(t.game.dealer, c.dealer_keeps ? 0 : 1);
    EXPECT_EQ(t.game.honba, 1);
    EXPECT_EQ(t.game.hand_number, c.dealer_keeps ? 0 : 1);
  }
}

TEST(MahjongGame, AWinTakesTheSticksAndTheHonba) {
  Table t;
  t.Hand(0, "123m456p789s3469m5z", true);
  t.Hand(1, "123m456p789s5566z");  // waits on White and Green
  t.game.honba = 2;
  t.game.sticks = 3;
  t.game.player[0].score = 235;
  t.game.player[1].score = 235;
  t.Play(MJ_ACTION_DISCARD, "5z");
  t.Play(MJ_ACTION_RON);
  // White by ron: 1300, and 600 for two honba, and 3,000 in sticks
  EXPECT_EQ(t.game.result.change[1], 13 + 6 + 30);
  EXPECT_EQ(t.game.result.change[0], -(13 + 6));
  EXPECT_EQ(t.game.sticks, 0);
  MjNextHand(&t.game);
  EXPECT_EQ(t.game.dealer, 1);  // the non-dealer won: the deal passes, honba back to 0
  EXPECT_EQ(t.game.honba, 0);
}

struct EndCase {
  const char* what;
  int hand_number;
  int dealer_score;
  int other_score;
  bool dealer_wins;  // else the other player wins the hand
  bool ends;
};

const EndCase kEnds[] = {
    {"the deal passes in the last hand", 3, 250, 250, false, true},
    {"a dealer behind keeps playing", 3, 200, 300, true, false},
    {"a dealer ahead ends it", 3, 300, 200, true, true},
    {"an early hand goes on", 1, 250, 250, false, false},
    {"a score below zero ends it", 1, 250, 30, true, true},
    {"zero is still playing", 1, 250, 39, true, false},
};

TEST(MahjongGame, TheGameEndsWhereTheRulesSay) {
  for (const EndCase& c : kEnds) {
    SCOPED_TRACE(c.what);
    Table t;
    t.game.hand_number = static_cast<uint8_t>(c.hand_number);
    t.game.player[0].score = static_cast<int16_t>(c.dealer_score);
    t.game.player[1].score = static_cast<int16_t>(c.other_score);
    if (c.dealer_wins) {
      // the dealer's tsumo of a closed White pung: menzen-tsumo and haku, 20 + 8 + 2 (the
      // Green pair) + 2 = 32 -> 40 fu, 3 x 1300 = 3900
      t.Hand(0, "123m456p789s66z555z", true);
      t.Discards(0, "9s");  // not the first draw: no tenhou
      t.Play(MJ_ACTION_TSUMO);
      EXPECT_EQ(t.game.result.change[0], 39);
    } else {
      t.Hand(0, "123m456p789s3469m5z", true);
      t.Hand(1, "123m456p789s5566z");
      t.Play(MJ_ACTION_DISCARD, "5z");
      t.Play(MJ_ACTION_RON);
    }
    ASSERT_EQ(t.game.phase, MJ_PHASE_HAND_END);
    MjNextHand(&t.game);
    EXPECT_EQ(t.game.phase == MJ_PHASE_GAME_END, c.ends);
  }
}

}  // namespace
