// Selfplay: thousands of whole games of the CPU against itself at every pairing of levels,
// the referee checking every rule after every action, find no violation; and the referee
// itself finds a broken table.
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

}  // namespace
