// Whole games of the CPU against itself on the host, with a referee that checks every rule
// as the game goes: each action is one the rules list, the tiles, the points and the wall
// balance after it, riichi hands stay closed and ready, furiten is kept, every win is a
// winning hand with a yaku paid by the table, every draw pays by who is ready, and the deal,
// the rounds and the end of the game follow the rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mahjong.h"

struct SelfplayOptions {
  uint64_t games = 1;
  uint32_t seed = 1;
  std::array<uint8_t, 2> levels = {MJ_LEVELS - 1, MJ_LEVELS - 1};  // of players 1 and 2
  bool south = false;                                              // East and South games
};

struct SelfplayReport {
  uint64_t games = 0;
  std::array<uint64_t, 2> won{};         // games each player ended ahead
  std::array<int64_t, 2> final_score{};  // points at the ends, summed
  uint64_t hands = 0;
  uint64_t draws = 0;  // exhaustive
  std::array<uint64_t, 2> wins{};
  uint64_t tsumo = 0;
  uint64_t win_points = 0;  // what the wins were worth, summed (honba and sticks aside)
  std::array<uint64_t, MJ_YAKU_COUNT> yaku{};
  uint64_t actions = 0;
  uint64_t riichi = 0;
  uint64_t calls = 0;
  uint64_t kans = 0;
  uint16_t longest_think = 0;  // the most search steps a think spent
  uint64_t violation_count = 0;
  std::vector<std::string> violations;  // the first few, with the game and hand they came in
};

// Plays the games; false when the referee found a violation.
bool RunSelfplay(const SelfplayOptions& options, SelfplayReport* report);

// The first thing wrong with the table as the referee checks it after every action (the 136
// tiles, the 50,000 points, the wall's ends, each hand's tiles, riichi hands closed and
// ready), or "" when nothing is. `robbed_kan`: a ron on a kan's tile ended the hand (its
// declarer still holds the kan's tiles).
std::string TableProblem(const MjGame& game, bool robbed_kan);

// The referee's own check of a winning shape (sets and a pair, seven pairs, thirteen
// orphans) over 34 counts beside `melds` called sets.
bool RefereeComplete(const std::array<uint8_t, MJ_KINDS>& counts, int melds);
