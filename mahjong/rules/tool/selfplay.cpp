#include "selfplay.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using Counts = std::array<uint8_t, MJ_KINDS>;

constexpr int kLiveWallEnd = MJ_TILES - MJ_DEAD_WALL;
constexpr int kMaxThinkSteps = 2000;     // MjThinkStep calls a think may take
constexpr int kMaxActionsPerHand = 400;  // far above any real hand
constexpr int kMaxHandsPerGame = 200;    // far above any real game
constexpr size_t kViolationsKept = 20;

// ---- The referee's own view of hands --------------------------------------------------

bool SetsOnly(Counts& c, int kind) {
  while (kind < MJ_KINDS && c[kind] == 0)
    ++kind;
  if (kind == MJ_KINDS) return true;
  if (c[kind] >= 3) {
    c[kind] -= 3;
    const bool ok = SetsOnly(c, kind);
    c[kind] += 3;
    if (ok) return true;
  }
  if (kind < MJ_EAST && kind % 9 <= 6 && c[kind + 1] && c[kind + 2]) {
    --c[kind];
    --c[kind + 1];
    --c[kind + 2];
    const bool ok = SetsOnly(c, kind);
    ++c[kind];
    ++c[kind + 1];
    ++c[kind + 2];
    return ok;
  }
  return false;
}

bool IsOrphan(int kind) {
  return kind >= MJ_EAST || kind % 9 == 0 || kind % 9 == 8;
}

}  // namespace

bool RefereeComplete(const std::array<uint8_t, MJ_KINDS>& counts, int melds) {
  int total = 0;
  for (const uint8_t c : counts)
    total += c;
  if (total + 3 * melds != 14) return false;
  Counts c = counts;
  for (int pair = 0; pair < MJ_KINDS; ++pair) {
    if (c[pair] < 2) continue;
    c[pair] -= 2;
    const bool ok = SetsOnly(c, 0);
    c[pair] += 2;
    if (ok) return true;
  }
  if (melds) return false;
  int pairs = 0;
  for (const uint8_t n : counts)
    pairs += n == 2;
  if (pairs == 7) return true;
  int orphans = 0;
  bool orphan_pair = false;
  for (int kind = 0; kind < MJ_KINDS; ++kind) {
    if (!IsOrphan(kind)) {
      if (counts[kind]) return false;
      continue;
    }
    orphans += counts[kind] > 0;
    orphan_pair |= counts[kind] == 2;
  }
  return orphans == 13 && orphan_pair;
}

namespace {

Counts HandCounts(const MjPlayer& p) {
  Counts c{};
  for (int i = 0; i < p.hand_count; ++i)
    ++c[p.hand[i]];
  return c;
}

void AddMeld(const MjMeld& m, Counts* c) {
  if (m.type == MJ_MELD_CHI) {
    for (int k = 0; k < 3; ++k)
      ++(*c)[m.tile + k];
  } else {
    (*c)[m.tile] += m.type == MJ_MELD_PON ? 3 : 4;
  }
}

Counts HeldCounts(const MjPlayer& p) {
  Counts c = HandCounts(p);
  for (int i = 0; i < p.meld_count; ++i)
    AddMeld(p.melds[i], &c);
  return c;
}

// The kinds completing 13 tiles, a kind the player holds all four of excluded.
std::vector<int> RefereeWaits(const MjPlayer& p) {
  std::vector<int> waits;
  Counts c = HandCounts(p);
  const Counts held = HeldCounts(p);
  for (int kind = 0; kind < MJ_KINDS; ++kind) {
    if (held[kind] >= 4) continue;
    ++c[kind];
    if (RefereeComplete(c, p.meld_count)) waits.push_back(kind);
    --c[kind];
  }
  return waits;
}

bool Completes(const MjPlayer& p, int tile) {
  Counts c = HandCounts(p);
  ++c[tile];
  return RefereeComplete(c, p.meld_count);
}

bool IsOpen(const MjPlayer& p) {
  for (int i = 0; i < p.meld_count; ++i) {
    if (p.melds[i].type != MJ_MELD_CLOSED_KAN) return true;
  }
  return false;
}

// What each hand holds, melds counted as three: 14 while it has a tile to discard (or a kan
// on offer to be robbed), else 13.
int ExpectedTiles(const MjGame& game, int p, bool robbed_kan) {
  switch (game.phase) {
    case MJ_PHASE_TURN:
      return p == game.actor ? 14 : 13;
    case MJ_PHASE_CHANKAN:
      return p == game.actor ? 13 : 14;
    case MJ_PHASE_HAND_END:
      if (game.result.kind == MJ_END_TSUMO) return p == game.result.winner ? 14 : 13;
      if (game.result.kind == MJ_END_RON && robbed_kan) return p == game.result.winner ? 13 : 14;
      return 13;
    default:
      return 13;
  }
}

}  // namespace

std::string TableProblem(const MjGame& game, bool robbed_kan) {
  Counts seen{};
  for (const MjPlayer& p : game.player) {
    for (int i = 0; i < p.hand_count; ++i) {
      if (p.hand[i] >= MJ_KINDS) return "a hand holds no tile";
      ++seen[p.hand[i]];
    }
    for (int i = 0; i < p.meld_count; ++i)
      AddMeld(p.melds[i], &seen);
    for (int i = 0; i < p.discard_count; ++i) {
      if (!(p.discards[i] & MJ_DISCARD_CALLED)) ++seen[p.discards[i] & MJ_DISCARD_KIND];
    }
  }
  // the wall's tiles not yet drawn: the live ones, those the kans moved to the dead wall, and
  // the dead wall but the replacements taken
  for (int i = game.next; i < MJ_TILES; ++i) {
    if (i >= kLiveWallEnd && i < kLiveWallEnd + game.kans) continue;
    ++seen[game.wall[i]];
  }
  for (int kind = 0; kind < MJ_KINDS; ++kind) {
    if (seen[kind] != 4) {
      return "kind " + std::to_string(kind) + " counted " + std::to_string(seen[kind]) + " times";
    }
  }
  if (game.player[0].score + game.player[1].score + 10 * game.sticks != 2 * MJ_START_SCORE) {
    return "the points and sticks do not add up to 50,000";
  }
  if (game.kans > 4 || game.live_end != kLiveWallEnd - game.kans || game.next > game.live_end) {
    return "the wall's ends do not match the kans";
  }
  for (int p = 0; p < 2; ++p) {
    const MjPlayer& player = game.player[p];
    const int tiles = player.hand_count + 3 * player.meld_count;
    if (game.phase != MJ_PHASE_GAME_END && tiles != ExpectedTiles(game, p, robbed_kan)) {
      return "player " + std::to_string(p + 1) + " holds " + std::to_string(tiles) + " tiles";
    }
    if (player.riichi) {
      if (IsOpen(player)) return "a riichi hand is open";
      if (tiles == 13 && RefereeWaits(player).empty()) return "a riichi hand is not ready";
    }
  }
  return "";
}

namespace {

// What the referee keeps beside the game: furiten as it sees it, and the state before the
// action on trial.
struct Watch {
  std::array<bool, 2> passed{};         // a completing tile passed since the own discard
  std::array<bool, 2> riichi_passed{};  // one passed after the own riichi
};

class Referee {
 public:
  Referee(uint64_t game_number, SelfplayReport* report) : game_(game_number), report_(report) {}

  bool Ok() const { return ok_; }

  void Fail(const MjGame& game, const std::string& what) {
    ok_ = false;
    ++report_->violation_count;
    if (report_->violations.size() >= kViolationsKept) return;
    char where[96];
    std::snprintf(where, sizeof where,
                  "game %llu, %s %d, honba %d: ", static_cast<unsigned long long>(game_),
                  game.round_wind ? "South" : "East", game.hand_number + 1, game.honba);
    report_->violations.push_back(where + what);
  }

  void Check(const MjGame& game, bool condition, const std::string& what) {
    if (!condition) Fail(game, what);
  }

  // Balance and shape of the table after any action.
  void CheckTable(const MjGame& game) {
    const std::string problem = TableProblem(game, last_phase_ == MJ_PHASE_CHANKAN);
    if (!problem.empty()) Fail(game, problem);
  }

  // Whether the opponent could have robbed a kan of `tile` declared now.
  static bool Robbable(const MjPlayer& p, int tile, bool closed_kan) {
    if (!Completes(p, tile)) return false;
    if (!closed_kan) return true;
    Counts c = HandCounts(p);
    ++c[tile];
    int orphans = 0;
    for (int kind = 0; kind < MJ_KINDS; ++kind)
      orphans += IsOrphan(kind) && c[kind];
    return p.meld_count == 0 && orphans == 13;
  }

  // Before the actor's action: what the rules must offer, as the referee sees it.
  void CheckOffer(const MjGame& game, const MjAction* actions, int count) {
    const MjPlayer& me = game.player[game.actor];
    bool tsumo = false, ron = false;
    for (int i = 0; i < count; ++i) {
      tsumo |= actions[i].type == MJ_ACTION_TSUMO;
      ron |= actions[i].type == MJ_ACTION_RON;
      if (me.riichi &&
          (actions[i].type == MJ_ACTION_CHI || actions[i].type == MJ_ACTION_PON ||
           actions[i].type == MJ_ACTION_OPEN_KAN || actions[i].type == MJ_ACTION_ADDED_KAN)) {
        Fail(game, "a riichi hand is offered a call");
      }
      if (actions[i].type == MJ_ACTION_DISCARD && me.riichi) {
        Check(game, actions[i].index == me.hand_count - 1 && me.drawn,
              "a riichi hand may discard a tile it did not draw");
      }
      if ((actions[i].type == MJ_ACTION_CHI || actions[i].type == MJ_ACTION_PON ||
           actions[i].type == MJ_ACTION_OPEN_KAN) &&
          MjWallLeft(&game) == 0) {
        Fail(game, "a call is offered on the last discard");
      }
    }
    if (game.phase == MJ_PHASE_TURN && me.drawn) {
      Counts c = HandCounts(me);
      const bool complete = RefereeComplete(c, me.meld_count);
      if (tsumo) Check(game, complete, "tsumo offered on a hand that does not win");
      if (complete && !IsOpen(me)) Check(game, tsumo, "a closed winning hand is not offered tsumo");
    }
    if (game.phase == MJ_PHASE_CALL ||
        (game.phase == MJ_PHASE_CHANKAN && game.kan_type == MJ_MELD_ADDED_KAN)) {
      const bool complete = Completes(me, game.offered);
      bool furiten = watch_.passed[game.actor] || watch_.riichi_passed[game.actor];
      for (const int wait : RefereeWaits(me)) {
        for (int i = 0; i < me.discard_count; ++i)
          furiten |= (me.discards[i] & MJ_DISCARD_KIND) == wait;
      }
      if (ron) {
        Check(game, complete, "ron offered on a tile that does not win");
        Check(game, !furiten, "ron offered to a furiten hand");
      }
      if (complete && !furiten && me.riichi)
        Check(game, ron, "a riichi hand is not offered its ron");
    }
  }

  // Keeps what the referee must know of the action about to be played.
  void BeforeAction(const MjGame& game, const MjAction& action) {
    const MjPlayer& me = game.player[game.actor];
    if (game.phase == MJ_PHASE_TURN && me.riichi && action.type == MJ_ACTION_DISCARD) {
      Check(game, action.index == me.hand_count - 1,
            "a riichi hand discards a tile it did not draw");
    }
    if (action.type == MJ_ACTION_RIICHI) {
      Check(game, !IsOpen(me) && me.score >= 10 && MjWallLeft(&game) >= 2,
            "a riichi without its conditions");
    }
    if ((game.phase == MJ_PHASE_CALL || game.phase == MJ_PHASE_CHANKAN) &&
        action.type == MJ_ACTION_SKIP) {
      const bool closed_kan = game.phase == MJ_PHASE_CHANKAN && game.kan_type == MJ_MELD_CLOSED_KAN;
      if (Robbable(me, game.offered, closed_kan)) {
        watch_.passed[game.actor] = true;
        if (me.riichi) watch_.riichi_passed[game.actor] = true;
      }
    }
    last_phase_ = game.phase;
    sticks_ = game.sticks;
    honba_ = game.honba;
    dealer_ = game.dealer;
    scores_ = {game.player[0].score, game.player[1].score};
    if (action.type == MJ_ACTION_RIICHI) ++report_->riichi;
    if (action.type == MJ_ACTION_CHI || action.type == MJ_ACTION_PON) ++report_->calls;
    if (action.type == MJ_ACTION_CLOSED_KAN || action.type == MJ_ACTION_ADDED_KAN ||
        action.type == MJ_ACTION_OPEN_KAN) {
      ++report_->kans;
    }
  }

  // The passes the game made without asking (a discard no one could take) and the discards
  // that end a player's temporary furiten.
  void AfterAction(const MjGame& before, const MjGame& after, const MjAction& action) {
    if (before.phase == MJ_PHASE_TURN &&
        (action.type == MJ_ACTION_DISCARD || action.type == MJ_ACTION_RIICHI)) {
      const int discarder = before.actor;
      const int other = discarder ^ 1;
      watch_.passed[discarder] = false;
      const uint8_t tile = before.player[discarder].hand[action.index];
      // not offered as a call phase: passed at once
      if (!(after.phase == MJ_PHASE_CALL && after.actor == other) &&
          !(after.phase == MJ_PHASE_HAND_END && after.result.kind == MJ_END_RON)) {
        if (Completes(before.player[other], tile)) {
          watch_.passed[other] = true;
          if (before.player[other].riichi) watch_.riichi_passed[other] = true;
        }
      }
    }
    if (before.phase == MJ_PHASE_TURN &&
        (action.type == MJ_ACTION_ADDED_KAN || action.type == MJ_ACTION_CLOSED_KAN) &&
        after.phase != MJ_PHASE_CHANKAN) {
      const int other = before.actor ^ 1;
      if (Robbable(before.player[other], action.tile, action.type == MJ_ACTION_CLOSED_KAN)) {
        watch_.passed[other] = true;
        if (before.player[other].riichi) watch_.riichi_passed[other] = true;
      }
    }
  }

  // At a hand's end: the win or the draw and its payments.
  void CheckResult(const MjGame& game) {
    const MjResult& r = game.result;
    ++report_->hands;
    if (r.kind == MJ_END_DRAW) {
      ++report_->draws;
      Check(game, MjWallLeft(&game) == 0, "a draw with tiles left in the wall");
      std::array<bool, 2> ready{};
      for (int p = 0; p < 2; ++p) {
        ready[p] = !RefereeWaits(game.player[p]).empty();
        Check(game, r.tenpai[p] == ready[p], "a draw's tenpai is wrong");
      }
      const int pay = ready[0] == ready[1] ? 0 : 15;
      for (int p = 0; p < 2; ++p) {
        const int expected =
            ready[p] && !ready[p ^ 1] ? pay : (!ready[p] && ready[p ^ 1] ? -pay : 0);
        Check(game, r.change[p] == expected && game.player[p].score == scores_[p] + expected,
              "a draw's tenpai payment is wrong");
      }
      return;
    }
    const int w = r.winner;
    const MjPlayer& winner = game.player[w];
    Counts c = HandCounts(winner);
    if (r.kind == MJ_END_RON) ++c[r.tile];
    Check(game, RefereeComplete(c, winner.meld_count), "a win on a hand that does not win");
    Check(game, r.score.yaku_count >= 1 && r.score.han >= 1, "a win without yaku");
    uint8_t limit = 0;
    const uint16_t value =
        MjHandValue(r.score.han, r.score.fu, w == dealer_, r.kind == MJ_END_TSUMO, &limit);
    Check(game, value == r.score.value && value > 0, "a win's points are not the table's");
    const int paid = r.score.value + 3 * honba_;
    Check(game, r.change[w] == paid + 10 * sticks_ && r.change[w ^ 1] == -paid,
          "a win's payments are wrong");
    Check(game,
          game.player[w].score == scores_[w] + paid + 10 * sticks_ &&
              game.player[w ^ 1].score == scores_[w ^ 1] - paid,
          "a win's scores are wrong");
    if (r.kind == MJ_END_RON) {
      bool furiten = watch_.passed[w] || watch_.riichi_passed[w];
      for (const int wait : RefereeWaits(winner)) {
        for (int i = 0; i < winner.discard_count; ++i)
          furiten |= (winner.discards[i] & MJ_DISCARD_KIND) == wait;
      }
      Check(game, !furiten, "a ron by a furiten hand");
    }
    ++report_->wins[w];
    if (r.kind == MJ_END_TSUMO) ++report_->tsumo;
    report_->win_points += 100ull * r.score.value;
    for (int i = 0; i < r.score.yaku_count; ++i)
      ++report_->yaku[r.score.yaku[i]];
  }

  // MjNextHand: the deal passes, stays or the game ends as the rules say.
  void CheckNextHand(const MjGame& before, const MjGame& after) {
    const MjResult& r = before.result;
    const bool keep =
        r.kind == MJ_END_DRAW ? r.tenpai[before.dealer] != 0 : r.winner == before.dealer;
    const bool last = before.round_wind == (before.south_game ? 1 : 0) && before.hand_number == 3;
    const bool below = before.player[0].score < 0 || before.player[1].score < 0;
    const bool ends = below || (last && (!keep || MjLeader(&before) == before.dealer));
    Check(after, (after.phase == MJ_PHASE_GAME_END) == ends,
          ends ? "the game goes on past its end" : "the game ends early");
    if (ends) {
      const int leader = MjLeader(&before);
      Check(after,
            after.sticks == 0 &&
                after.player[leader].score == before.player[leader].score + 10 * before.sticks,
            "the sticks left do not go to the leader");
      return;
    }
    Check(after, after.dealer == (keep ? before.dealer : before.dealer ^ 1),
          "the deal moves wrongly");
    const int honba = keep || r.kind == MJ_END_DRAW ? before.honba + 1 : 0;
    Check(after, after.honba == honba, "the honba count is wrong");
    watch_ = Watch{};
  }

 private:
  uint64_t game_;
  SelfplayReport* report_;
  bool ok_ = true;
  Watch watch_;
  int last_phase_ = MJ_PHASE_TURN;
  int sticks_ = 0;
  int honba_ = 0;
  int dealer_ = 0;
  std::array<int, 2> scores_{};
};

// The CPU's choice for the actor, checked for its bounds.
bool Think(const MjGame& game, uint8_t level, MjAction* action, Referee* referee,
           SelfplayReport* report) {
  MjThink think;
  MjThinkStart(&think, &game, level);
  int steps = 0;
  while (!think.done && steps < kMaxThinkSteps) {
    MjThinkStep(&think, &game);
    ++steps;
  }
  if (!think.done) {
    referee->Fail(game, "a think never ends");
    return false;
  }
  report->longest_think = std::max(report->longest_think, think.spent);
  *action = think.choice;
  return true;
}

// splitmix64: a game's seed from the run's.
uint32_t GameSeed(uint32_t seed, uint64_t game) {
  uint64_t z = (static_cast<uint64_t>(seed) << 32) + game + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

void PlayGame(const SelfplayOptions& options, uint64_t number, SelfplayReport* report) {
  Referee referee(number, report);
  MjGame game;
  MjNewGame(&game, options.south, static_cast<uint8_t>(number & 1), GameSeed(options.seed, number));
  int hands = 0;
  while (game.phase != MJ_PHASE_GAME_END && referee.Ok()) {
    if (++hands > kMaxHandsPerGame) return referee.Fail(game, "the game never ends");
    referee.CheckTable(game);
    int actions = 0;
    while (game.phase != MJ_PHASE_HAND_END && referee.Ok()) {
      if (++actions > kMaxActionsPerHand) return referee.Fail(game, "the hand never ends");
      MjAction listed[MJ_MAX_ACTIONS];
      const int count = MjListActions(&game, listed);
      if (count <= 0) return referee.Fail(game, "the actor has no action");
      referee.CheckOffer(game, listed, count);
      MjAction action;
      if (!Think(game, options.levels[game.actor], &action, &referee, report)) return;
      bool listed_choice = false;
      for (int i = 0; i < count; ++i) {
        listed_choice |= listed[i].type == action.type && listed[i].tile == action.tile &&
                         listed[i].index == action.index;
      }
      referee.Check(game, listed_choice, "the CPU chose an action the rules do not list");
      referee.BeforeAction(game, action);
      const MjGame before = game;
      if (!MjApplyAction(&game, &action)) return referee.Fail(game, "a listed action was refused");
      ++report->actions;
      referee.AfterAction(before, game, action);
      referee.CheckTable(game);
    }
    if (!referee.Ok()) return;
    referee.CheckResult(game);
    const MjGame before = game;
    MjNextHand(&game);
    referee.CheckNextHand(before, game);
  }
  if (!referee.Ok()) return;
  ++report->games;
  ++report->won[MjLeader(&game)];
  for (int p = 0; p < 2; ++p)
    report->final_score[p] += 100 * game.player[p].score;
}

}  // namespace

bool RunSelfplay(const SelfplayOptions& options, SelfplayReport* report) {
  for (uint64_t number = 0; number < options.games; ++number)
    PlayGame(options, number, report);
  return report->violation_count == 0;
}
