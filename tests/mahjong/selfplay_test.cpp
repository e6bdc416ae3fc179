// Selfplay: thousands of whole games of the CPU against itself at several pairings of
// levels, the referee checking every rule after every action, find no violation; the same
// seed plays the same games; and the referee finds a table whose tiles, points or wall do
// not balance.
#include <gtest/gtest.h>

#include "mahjong.h"
#include "selfplay.h"

namespace {

std::string Violations(const SelfplayReport& report) {
  std::string text;
  for (const std::string& v : report.violations)
    text += v + "\n";
  return text;
}

struct Pairing {
  uint8_t a;
  uint8_t b;
  uint64_t games;
  bool south;
};

TEST(MahjongSelfplay, GamesAtEveryLevelKeepEveryRule) {
  const Pairing pairings[] = {{0, 0, 800, false}, {1, 0, 400, false}, {2, 1, 200, true},
                              {3, 0, 300, false}, {3, 3, 100, true},  {2, 3, 200, false}};
  uint64_t games = 0, yakuman = 0, draws = 0, kans = 0, calls = 0, riichi = 0;
  for (const Pairing& p : pairings) {
    SCOPED_TRACE(std::to_string(p.a) + " against " + std::to_string(p.b));
    SelfplayOptions options;
    options.games = p.games;
    options.seed = 11u + p.a * 4u + p.b;
    options.levels = {p.a, p.b};
    options.south = p.south;
    SelfplayReport report;
    EXPECT_TRUE(RunSelfplay(options, &report)) << Violations(report);
    EXPECT_EQ(report.games, p.games);
    EXPECT_EQ(report.won[0] + report.won[1], p.games);
    EXPECT_LE(report.longest_think, MJ_THINK_BUDGET + 2 * MJ_GROUP_STEPS_MAX);
    games += report.games;
    draws += report.draws;
    kans += report.kans;
    calls += report.calls;
    riichi += report.riichi;
    for (int y = MJ_FIRST_YAKUMAN; y < MJ_YAKU_COUNT; ++y)
      yakuman += report.yaku[y];
  }
  EXPECT_EQ(games, 2000u);
  // every kind of play came up
  EXPECT_GT(draws, 0u);
  EXPECT_GT(kans, 0u);
  EXPECT_GT(calls, 0u);
  EXPECT_GT(riichi, 0u);
}

TEST(MahjongSelfplay, TheSameSeedPlaysTheSameGames) {
  SelfplayOptions options;
  options.games = 30;
  options.seed = 5;
  SelfplayReport first, second;
  RunSelfplay(options, &first);
  RunSelfplay(options, &second);
  EXPECT_EQ(first.actions, second.actions);
  EXPECT_EQ(first.final_score, second.final_score);
  options.seed = 6;
  SelfplayReport other;
  RunSelfplay(options, &other);
  EXPECT_NE(first.actions, other.actions);
}

struct Breakage {
  const char* what;
  void (*apply)(MjGame* game);
  const char* problem;
};

const Breakage kBreakages[] = {
    {"a tile changed in a hand",
     [](MjGame* g) {
       g->player[1].hand[0] = static_cast<uint8_t>((g->player[1].hand[0] + 1) % MJ_KINDS);
     },
     "counted"},
    {"a tile lost from the wall", [](MjGame* g) { g->next++; }, "counted"},
    {"a point too many", [](MjGame* g) { g->player[0].score++; }, "do not add up"},
    {"a stick from nowhere", [](MjGame* g) { g->sticks++; }, "do not add up"},
    {"the live wall's end moved", [](MjGame* g) { g->live_end--; }, "wall's ends"},
    // the dealer's drawn tile put back into the wall: the tiles balance, the hand is short
    {"a hand a tile short",
     [](MjGame* g) { g->wall[--g->next] = g->player[0].hand[--g->player[0].hand_count]; },
     "player 1 holds 13 tiles"},
};

TEST(MahjongSelfplay, TheRefereeFindsABrokenTable) {
  MjGame game;
  MjNewGame(&game, 0, 0, 3);
  EXPECT_EQ(TableProblem(game, false), "");
  for (const Breakage& b : kBreakages) {
    SCOPED_TRACE(b.what);
    MjGame broken = game;
    b.apply(&broken);
    const std::string problem = TableProblem(broken, false);
    EXPECT_FALSE(problem.empty());
    EXPECT_NE(problem.find(b.problem), std::string::npos) << problem;
  }
  // a riichi on 13 tiles dealt at random, which are not ready
  MjGame riichi = game;
  riichi.player[1].riichi = MJ_RIICHI;
  ASSERT_FALSE(MjIsTenpai(&riichi, 1));
  EXPECT_EQ(TableProblem(riichi, false), "a riichi hand is not ready");
}

}  // namespace
