/* The CPU opponent.
 *
 * A think runs in stages, a bounded step at a time. On its own turn it evaluates the four
 * groups of its hand, then the shanten each discard leaves; above the lowest level it finds
 * the draws that could lower the best shanten and, for each discard, the unseen tiles among
 * them that do (its acceptance); then it weighs the discards by shanten, acceptance, dora and
 * value tiles, the yaku an open hand still has, and, against a riichi, the danger of each
 * tile. On the opponent's discard it compares the shanten after each call with the shanten
 * now, and calls only what lowers it and leaves the hand a yaku. Ron and tsumo are always
 * taken. */
#include "mahjong.h"

enum {
  STAGE_GROUPS,     /* the four groups of think->counts, one a step */
  STAGE_CANDIDATES, /* the shanten each discard leaves, one a step */
  STAGE_IMPROVING,  /* the draws that would lower the best shanten */
  STAGE_ACCEPTANCE, /* each discard's accepted tiles */
  STAGE_FURTHER,    /* the strongest level: what those draws would accept in turn */
  STAGE_CHOOSE,     /* the turn's decision */
  STAGE_DONE
};

/* What the work besides the search counts as, in search steps of about the same number of
 * board instructions. */
#define MERGE_COST 5
#define PAIR_COST 4
#define EVALUATE_COST 3
#define MAX_CROSS_CHECKS 6
#define BIG_SHANTEN 127

/* The number (0-5) of each pair of groups, and the two groups left beside each pair. */
static const uint8_t pair_index[4][4] = {{0, 0, 1, 2}, {0, 0, 3, 4}, {1, 3, 0, 5}, {2, 4, 5, 0}};
static const uint8_t pair_rest[6][2] = {{2, 3}, {1, 3}, {1, 2}, {0, 3}, {0, 2}, {0, 1}};

static uint8_t GroupStart(uint8_t group) {
  return (uint8_t)(group * 9);
}

static uint8_t IsValueTile(const MjGame* game, uint8_t player, uint8_t kind) {
  return (uint8_t)(kind >= MJ_WHITE || kind == MjSeatWind(game, player) ||
                   kind == MJ_EAST + game->round_wind);
}

static void Evaluate(MjThink* think, const uint8_t* counts, uint8_t group, MjGroupValue* value) {
  const uint16_t steps = MjEvaluateGroup(counts + GroupStart(group), (uint8_t)(group == 3), value);
  think->spent = (uint16_t)(think->spent + steps + EVALUATE_COST);
}

static void Merge(MjThink* think, const MjGroupValue* a, const MjGroupValue* b, MjGroupValue* sum) {
  MjMergeGroups(a, b, sum);
  think->spent = (uint16_t)(think->spent + MERGE_COST);
}

static int8_t PairShanten(MjThink* think, const MjGroupValue* a, const MjGroupValue* b) {
  think->spent = (uint16_t)(think->spent + PAIR_COST);
  return MjPairShanten(a, b, think->melds);
}

/* The seven-pairs and thirteen-orphans shanten of think->counts with `out` discarded and
 * `in` drawn, when the hand is closed; called before the counts change. */
static int8_t SpecialShanten(const MjThink* think, uint8_t out, uint8_t in) {
  if (think->melds) return BIG_SHANTEN;
  return MjSpecialShanten(&think->special, think->counts, out, in);
}

/* think->counts and think->melds are set: what seven pairs and orphans count in them. */
static void CountSpecial(MjThink* think) {
  MjCountSpecial(think->counts, &think->special);
}

static int8_t Least(int8_t a, int8_t b) {
  return a < b ? a : b;
}

static uint8_t OverBudget(const MjThink* think) {
  return (uint8_t)(think->spent >= MJ_THINK_BUDGET);
}

/* ---- Seeing the table ------------------------------------------------------------------ */

/* Four of each kind less what the player sees: the own hand and melds, both players'
 * discards (a called one only once, in its meld), the opponent's melds, the dora
 * indicators. */
static void CountUnseen(MjThink* think, const MjGame* game) {
  uint8_t seen[MJ_KINDS];
  uint8_t p, i;
  const MjPlayer* me = &game->player[think->player];
  MjCountHand(me, seen);
  for (p = 0; p < 2; p++) {
    const MjPlayer* player = &game->player[p];
    for (i = 0; i < player->meld_count; i++)
      MjAddMeld(&player->melds[i], seen);
    for (i = 0; i < player->discard_count; i++) {
      if (!(player->discards[i] & MJ_DISCARD_CALLED)) seen[player->discards[i] & MJ_DISCARD_KIND]++;
    }
  }
  for (i = 0; i < MjDoraIndicatorCount(game); i++)
    seen[MjDoraIndicator(game, i)]++;
  for (i = 0; i < MJ_KINDS; i++)
    think->unseen[i] = (uint8_t)(seen[i] >= 4 ? 0 : 4 - seen[i]);
}

/* A cheap spread for ties, from what is on the table. */
static uint8_t Spread(const MjGame* game, uint8_t kind) {
  const uint16_t x =
      (uint16_t)((uint16_t)game->player[0].discard_count * 31 +
                 (uint16_t)game->player[1].discard_count * 17 + kind * 29 + MjWallLeft(game) * 7);
  return (uint8_t)((x ^ (x >> 3)) & 0x3F);
}

/* ---- Stages -------------------------------------------------------------------------- */

static void StartGroups(MjThink* think) {
  think->stage = STAGE_GROUPS;
  think->cursor = 0;
}

/* Each group's three others merged, from the two pairs of neighbours (`low` the first two
 * groups together, `high` the last two). */
static void MergeOthers(MjThink* think, const MjGroupValue* const* t, MjGroupValue* others,
                        MjGroupValue* low, MjGroupValue* high) {
  Merge(think, t[0], t[1], low);
  Merge(think, t[2], t[3], high);
  Merge(think, t[1], high, &others[0]);
  Merge(think, t[0], high, &others[1]);
  Merge(think, low, t[3], &others[2]);
  Merge(think, low, t[2], &others[3]);
}

/* The groups but one, and (for the acceptance) the groups but two. */
static void FinishGroups(MjThink* think, uint8_t pairs_too) {
  MjGroupValue low, high; /* man and pin, sou and honors */
  const MjGroupValue* t[4];
  uint8_t i;
  for (i = 0; i < 4; i++)
    t[i] = &think->groups[i];
  MergeOthers(think, t, think->others, &low, &high);
  if (!pairs_too) return;
  think->others_2[0] = high;
  think->others_2[5] = low;
  for (i = 1; i < 5; i++)
    Merge(think, t[pair_rest[i][0]], t[pair_rest[i][1]], &think->others_2[i]);
}

/* The kinds the evaluated hand may discard: every kind in it but a call's forbidden ones. */
static void StartCandidates(MjThink* think, uint8_t forbidden, uint8_t forbidden_2) {
  uint8_t kind;
  think->candidate_count = 0;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    MjCandidate* c;
    if (!think->counts[kind] || kind == forbidden || kind == forbidden_2) continue;
    c = &think->candidates[think->candidate_count++];
    c->kind = kind;
    c->shanten = BIG_SHANTEN;
    c->accepted = 0;
    c->accepting[0] = 0;
    c->accepting[1] = 0;
    c->accepting[2] = 0;
    c->further = 0;
  }
  think->best_shanten = BIG_SHANTEN;
  think->cursor = 0;
  think->stage = STAGE_CANDIDATES;
}

static void EvaluateCandidate(MjThink* think, MjCandidate* c) {
  const uint8_t g = MjGroupOf(c->kind);
  const int8_t special = SpecialShanten(think, c->kind, MJ_NO_TILE);
  int8_t s;
  think->counts[c->kind]--;
  Evaluate(think, think->counts, g, &c->rest);
  s = Least(PairShanten(think, &c->rest, &think->others[g]), special);
  think->counts[c->kind]++;
  c->shanten = s;
  if (s < think->best_shanten) think->best_shanten = s;
}

/* Whether a draw of `kind` could join the hand's tiles in a standard shape. */
static uint8_t IsNear(const uint8_t* counts, uint8_t kind) {
  const uint8_t number = MjNumberOf(kind);
  if (counts[kind]) return 1;
  if (kind >= MJ_EAST) return 0;
  return (uint8_t)((number >= 1 && counts[kind - 1]) || (number >= 2 && counts[kind - 2]) ||
                   (number <= 7 && counts[kind + 1]) || (number <= 6 && counts[kind + 2]));
}

/* One kind of draw: whether the 14 tiles and it would have a lower shanten than the best
 * discard leaves; such draws are the only ones that can lower it after any discard. Returns
 * whether it took a group evaluation. */
static uint8_t CheckImproving(MjThink* think, uint8_t kind) {
  MjGroupValue plus;
  const uint8_t g = MjGroupOf(kind);
  const uint8_t near = IsNear(think->counts, kind);
  int8_t s = BIG_SHANTEN, special;
  if (!think->unseen[kind] || think->improving_count == MJ_MAX_IMPROVING) return 0;
  if (!near && think->melds) return 0;
  special = SpecialShanten(think, MJ_NO_TILE, kind);
  think->counts[kind]++;
  if (near) {
    Evaluate(think, think->counts, g, &plus);
    s = PairShanten(think, &plus, &think->others[g]);
  } else {
    plus = think->groups[g]; /* a lone tile changes no group's value */
  }
  s = Least(s, special);
  think->counts[kind]--;
  if (s < think->best_shanten) {
    think->improving[think->improving_count] = kind;
    think->improved[think->improving_count] = plus;
    think->improving_count++;
  }
  return near;
}

/* Whether drawing improving[i] after discarding c lowers c's shanten. Returns 1 when it
 * took a group evaluation. */
static uint8_t CheckAcceptance(MjThink* think, MjCandidate* c, uint8_t i) {
  const uint8_t kind = think->improving[i];
  const uint8_t g = MjGroupOf(c->kind);
  const uint8_t h = MjGroupOf(kind);
  const int8_t special = SpecialShanten(think, c->kind, kind);
  uint8_t evaluated = 0;
  int8_t s;
  think->counts[c->kind]--;
  think->counts[kind]++;
  if (kind == c->kind) {
    s = PairShanten(think, &think->groups[g], &think->others[g]);
  } else if (g == h) {
    MjGroupValue value;
    Evaluate(think, think->counts, g, &value);
    s = PairShanten(think, &value, &think->others[g]);
    evaluated = 1;
  } else {
    MjGroupValue both;
    Merge(think, &c->rest, &think->improved[i], &both);
    s = PairShanten(think, &both, &think->others_2[pair_index[g][h]]);
  }
  s = Least(s, special);
  think->counts[kind]--;
  think->counts[c->kind]++;
  if (s < c->shanten) {
    c->accepted = (uint8_t)(c->accepted + think->unseen[kind]);
    c->accepting[i >> 3] = (uint8_t)(c->accepting[i >> 3] | (1 << (i & 7)));
  }
  return evaluated;
}

/* ---- Looking a draw further ---------------------------------------------------------- */

/* The groups of the hand after discarding c and drawing improving[i], and each three of
 * them merged. */
static void SetUpFurther(MjThink* think, const MjCandidate* c, uint8_t i) {
  const MjGroupValue* t[4];
  MjGroupValue low, high;
  const uint8_t kind = think->improving[i];
  const uint8_t g = MjGroupOf(c->kind);
  const uint8_t h = MjGroupOf(kind);
  uint8_t k;
  for (k = 0; k < 4; k++)
    t[k] = &think->groups[k];
  if (g == h) {
    think->counts[c->kind]--;
    think->counts[kind]++;
    Evaluate(think, think->counts, g, &think->drawn_group);
    think->counts[kind]--;
    think->counts[c->kind]++;
    t[g] = &think->drawn_group;
  } else {
    t[g] = &c->rest;
    t[h] = &think->improved[i];
  }
  MergeOthers(think, t, think->others_drawn, &low, &high);
  think->further_count = 0;
}

/* Whether the next draw improving[j] would lower the shanten once more, with a free discard
 * (seven pairs and orphans aside). Returns 1 when it took a group evaluation. */
static uint8_t CheckFurther(MjThink* think, const MjCandidate* c, uint8_t i, uint8_t j) {
  MjGroupValue value;
  const MjGroupValue* plus = &think->improved[j];
  const uint8_t first = think->improving[i];
  const uint8_t kind = think->improving[j];
  const uint8_t k = MjGroupOf(kind);
  const uint8_t left = (uint8_t)(think->unseen[kind] - (kind == first ? 1 : 0));
  uint8_t evaluated = 0;
  if (!left) return 0;
  if (k == MjGroupOf(c->kind) || k == MjGroupOf(first)) {
    think->counts[c->kind]--;
    think->counts[first]++;
    think->counts[kind]++;
    Evaluate(think, think->counts, k, &value);
    think->counts[kind]--;
    think->counts[first]--;
    think->counts[c->kind]++;
    plus = &value;
    evaluated = 1;
  }
  if (PairShanten(think, plus, &think->others_drawn[k]) < c->shanten - 1) {
    think->further_count = (uint8_t)(think->further_count + left);
  }
  return evaluated;
}

/* The two discards at the best shanten with the most acceptance, when there are two and
 * the hand is short of ready. */
static uint8_t ChooseTop(MjThink* think) {
  uint8_t i, found = 0;
  think->top[0] = MJ_MAX_CANDIDATES;
  think->top[1] = MJ_MAX_CANDIDATES;
  if (think->best_shanten < 1) return 0;
  for (i = 0; i < think->candidate_count; i++) {
    const MjCandidate* c = &think->candidates[i];
    if (c->shanten != think->best_shanten) continue;
    found++;
    if (think->top[0] == MJ_MAX_CANDIDATES ||
        c->accepted > think->candidates[think->top[0]].accepted) {
      think->top[1] = think->top[0];
      think->top[0] = i;
    } else if (think->top[1] == MJ_MAX_CANDIDATES ||
               c->accepted > think->candidates[think->top[1]].accepted) {
      think->top[1] = i;
    }
  }
  return (uint8_t)(found >= 2);
}

static void StartFurther(MjThink* think) {
  think->further_ready = 0;
  think->cursor = 0;
  think->inner = 0;
  think->set_up = 0;
  think->stage = think->level >= 3 && ChooseTop(think) ? STAGE_FURTHER : STAGE_CHOOSE;
}

static void StepFurther(MjThink* think) {
  uint8_t checks = 0;
  while (think->cursor < 2 && !OverBudget(think)) {
    MjCandidate* c = &think->candidates[think->top[think->cursor]];
    const uint8_t i = think->inner;
    if (i >= think->improving_count) {
      think->cursor++;
      think->inner = 0;
      continue;
    }
    if (!(c->accepting[i >> 3] & (1 << (i & 7)))) {
      think->inner++;
      continue;
    }
    if (!think->set_up) {
      SetUpFurther(think, c, i);
      think->set_up = 1;
      think->deep = 0;
      return;
    }
    if (think->deep >= think->improving_count) {
      c->further = (uint16_t)(c->further +
                              (uint16_t)think->unseen[think->improving[i]] * think->further_count);
      think->inner++;
      think->set_up = 0;
      continue;
    }
    if (CheckFurther(think, c, i, think->deep++) || ++checks == MAX_CROSS_CHECKS) return;
  }
  think->further_ready = (uint8_t)(think->cursor >= 2);
  think->stage = STAGE_CHOOSE;
}

/* ---- Judging ------------------------------------------------------------------------- */

/* What the opponent's riichi makes of a discard: 0 for a tile it cannot ron (its own
 * discards, or ours after its riichi), up to 12 for a middle tile with no safety. */
static uint8_t Danger(const MjThink* think, const MjGame* game, uint8_t kind) {
  const MjPlayer* them = &game->player[think->player ^ 1];
  const MjPlayer* me = &game->player[think->player];
  uint8_t safe[MJ_KINDS];
  uint8_t i, number, danger;
  for (i = 0; i < MJ_KINDS; i++)
    safe[i] = 0;
  for (i = 0; i < them->discard_count; i++)
    safe[them->discards[i] & MJ_DISCARD_KIND] = 1;
  for (i = them->riichi_mark; i < me->discard_count; i++)
    safe[me->discards[i] & MJ_DISCARD_KIND] = 1;
  if (safe[kind]) return 0;
  if (kind >= MJ_EAST) {
    /* an honor waits only as a pair or a pung: the fewer left, the safer */
    const uint8_t left = (uint8_t)(think->unseen[kind]);
    return (uint8_t)(left == 0 ? 1 : left == 1 ? 2 : 5);
  }
  number = MjNumberOf(kind);
  /* suji: a two-sided wait on it would have the tile three away among its discards */
  {
    const uint8_t low = (uint8_t)(number >= 3 && safe[kind - 3]);
    const uint8_t high = (uint8_t)(number <= 5 && safe[kind + 3]);
    const uint8_t ends = (uint8_t)(number <= 2 || number >= 6);
    if (number == 0 || number == 8) {
      danger = (uint8_t)((low || high) ? 3 : 6);
    } else if (ends) {
      danger = (uint8_t)((low || high) ? 4 : 8);
    } else {
      danger = (uint8_t)((low && high) ? 5 : (low || high) ? 9 : 12);
    }
  }
  return danger;
}

/* The yaku an open hand can still make from these tiles and melds (with one more meld when
 * `extra_type` is not MJ_NO_TILE): a value pung, all simples, or (strong levels) one suit. */
enum { PLAN_NONE = 0, PLAN_VALUE = 1, PLAN_SIMPLES = 2, PLAN_ONE_SUIT = 4 };

static uint8_t MeldIsSimple(const MjMeld* meld) {
  if (meld->type == MJ_MELD_CHI)
    return (uint8_t)(MjNumberOf(meld->tile) >= 1 && MjNumberOf(meld->tile) <= 5);
  return (uint8_t)!MjIsTerminalOrHonor(meld->tile);
}

static uint8_t YakuPlans(const MjThink* think, const MjGame* game, const MjMeld* extra,
                         uint8_t* suit) {
  const MjPlayer* me = &game->player[think->player];
  MjMeld melds[4];
  uint8_t count = 0, i, kind, plans = 0, orphans = 0, s;
  for (i = 0; i < me->meld_count; i++)
    melds[count++] = me->melds[i];
  if (extra) melds[count++] = *extra;
  plans = PLAN_SIMPLES;
  for (i = 0; i < count; i++) {
    if (melds[i].type != MJ_MELD_CHI && IsValueTile(game, think->player, melds[i].tile))
      plans |= PLAN_VALUE;
    if (!MeldIsSimple(&melds[i])) plans = (uint8_t)(plans & ~PLAN_SIMPLES);
  }
  for (kind = 0; kind < MJ_KINDS; kind++) {
    if (MjIsTerminalOrHonor(kind)) orphans = (uint8_t)(orphans + think->counts[kind]);
  }
  if (orphans > 2) plans = (uint8_t)(plans & ~PLAN_SIMPLES);
  if (think->level >= 2) {
    for (s = 0; s < 3; s++) {
      uint8_t off = 0, ok = 1;
      for (kind = 0; kind < MJ_EAST; kind++) {
        if (MjGroupOf(kind) != s) off = (uint8_t)(off + think->counts[kind]);
      }
      for (i = 0; i < count; i++) {
        if (melds[i].tile < MJ_EAST && MjGroupOf(melds[i].tile) != s) ok = 0;
      }
      if (ok && off <= 2) {
        plans |= PLAN_ONE_SUIT;
        *suit = s;
      }
    }
  }
  return plans;
}

static uint8_t DoraCount(const MjGame* game, uint8_t kind) {
  uint8_t i, found = 0;
  for (i = 0; i < MjDoraIndicatorCount(game); i++) {
    if (MjDoraOf(MjDoraIndicator(game, i)) == kind) found++;
  }
  return found;
}

static int16_t Worth(const MjThink* think, const MjGame* game, const MjCandidate* c, uint8_t plans,
                     uint8_t suit) {
  const uint8_t kind = c->kind;
  const MjPlayer* them = &game->player[think->player ^ 1];
  int16_t worth;
  if (c->shanten == BIG_SHANTEN) return -32000;
  worth = (int16_t)(-400 * c->shanten);
  if (think->level == 0) return (int16_t)(worth + Spread(game, kind));
  worth = (int16_t)(worth + 8 * c->accepted);
  if (think->further_ready) worth = (int16_t)(worth + (int16_t)(c->further >> 3));
  if (MjIsTerminalOrHonor(kind) && think->counts[kind] == 1) worth = (int16_t)(worth + 2);
  if (think->level >= 2) {
    worth = (int16_t)(worth - 25 * DoraCount(game, kind));
    if (IsValueTile(game, think->player, kind)) {
      if (think->counts[kind] >= 2)
        worth = (int16_t)(worth - 30);
      else if (think->unseen[kind] < 2)
        worth = (int16_t)(worth + 6);
    }
    if (game->player[think->player].meld_count) {
      if ((plans & PLAN_SIMPLES) && !(plans & PLAN_VALUE) && MjIsTerminalOrHonor(kind))
        worth = (int16_t)(worth + 60);
      if ((plans & PLAN_ONE_SUIT) && kind < MJ_EAST && MjGroupOf(kind) != suit)
        worth = (int16_t)(worth + 60);
    }
    if (them->riichi) {
      const int16_t danger = Danger(think, game, kind);
      /* fold far from ready, weigh both one away, push when ready */
      if (think->best_shanten >= 2) {
        worth = (int16_t)(worth - 200 * danger);
      } else if (think->best_shanten == 1) {
        worth = (int16_t)(worth - 30 * danger);
      } else {
        worth = (int16_t)(worth - 8 * danger);
      }
    }
  }
  return worth;
}

/* ---- Decisions ----------------------------------------------------------------------- */

static uint8_t FindAction(const MjThink* think, uint8_t type, uint8_t tile, MjAction* out) {
  uint8_t i, found = 0;
  for (i = 0; i < think->action_count; i++) {
    const MjAction* a = &think->actions[i];
    if (a->type != type || a->tile != tile) continue;
    *out = *a; /* the last of them: for a discard, the tile just drawn if it is one */
    found = 1;
  }
  return found;
}

static void Choose(MjThink* think, const MjAction* action) {
  think->choice = *action;
  think->done = 1;
  think->stage = STAGE_DONE;
}

/* The shanten of the hand with a kan of `kind` declared (counted as a search step cost). */
static int8_t ShantenAfterKan(MjThink* think, uint8_t kind, uint8_t removed) {
  int8_t s;
  think->counts[kind] = (uint8_t)(think->counts[kind] - removed);
  s = MjStandardShanten(think->counts, (uint8_t)(think->melds + 1));
  think->spent = (uint16_t)(think->spent + 4 * 40);
  think->counts[kind] = (uint8_t)(think->counts[kind] + removed);
  return s;
}

static void DecideTurn(MjThink* think, const MjGame* game) {
  const MjPlayer* them = &game->player[think->player ^ 1];
  MjAction action;
  uint8_t i, best = 0, plans, suit = 0;
  int16_t best_worth = -32767;
  /* kans */
  for (i = 0; i < think->action_count; i++) {
    const MjAction* a = &think->actions[i];
    if (a->type != MJ_ACTION_CLOSED_KAN && a->type != MJ_ACTION_ADDED_KAN) continue;
    if (think->level == 0) {
      Choose(think, a);
      return;
    }
    if (them->riichi && think->best_shanten > 0) continue;
    if (ShantenAfterKan(think, a->tile, (uint8_t)(a->type == MJ_ACTION_CLOSED_KAN ? 4 : 1)) <=
        think->best_shanten) {
      Choose(think, a);
      return;
    }
  }
  plans = YakuPlans(think, game, 0, &suit);
  for (i = 0; i < think->candidate_count; i++) {
    const int16_t worth = Worth(think, game, &think->candidates[i], plans, suit);
    if (worth > best_worth) {
      best_worth = worth;
      best = i;
    }
  }
  {
    const MjCandidate* c = &think->candidates[best];
    const uint8_t riichi = (uint8_t)(c->shanten == 0 && (think->level == 0 || c->accepted > 0));
    if (FindAction(think, MJ_ACTION_DISCARD, c->kind, &action)) {
      if (riichi && MjMayRiichi(game, action.index)) action.type = MJ_ACTION_RIICHI;
      Choose(think, &action);
      return;
    }
  }
  Choose(think, &think->actions[0]);
}

/* ---- Calls --------------------------------------------------------------------------- */

/* The hand as it would be after the call: the tiles the meld takes from it. */
static void ApplyCallTiles(MjThink* think, const MjGame* game, const MjAction* a) {
  const MjPlayer* me = &game->player[think->player];
  uint8_t k;
  MjCountHand(me, think->counts);
  think->melds = (uint8_t)(me->meld_count + 1);
  if (a->type == MJ_ACTION_CHI) {
    for (k = a->tile; k < a->tile + 3; k++) {
      if (k != game->offered) think->counts[k]--;
    }
  } else {
    think->counts[a->tile] = (uint8_t)(think->counts[a->tile] - (a->type == MJ_ACTION_PON ? 2 : 3));
  }
  CountSpecial(think);
}

static uint8_t CallHasPlan(const MjThink* think, const MjGame* game, const MjAction* a) {
  MjMeld meld;
  uint8_t suit = 0;
  meld.type = a->type == MJ_ACTION_CHI   ? MJ_MELD_CHI
              : a->type == MJ_ACTION_PON ? MJ_MELD_PON
                                         : MJ_MELD_OPEN_KAN;
  meld.tile = a->tile;
  meld.called = game->offered;
  return (uint8_t)(YakuPlans(think, game, &meld, &suit) != PLAN_NONE);
}

/* The next call option worth a trial, from think->option on, its tiles set up; once all are
 * tried, the best of them or skip (always the last action of a call phase). */
static void NextCallOption(MjThink* think, const MjGame* game) {
  while (think->option < think->action_count) {
    const MjAction* a = &think->actions[think->option];
    if ((a->type == MJ_ACTION_CHI || a->type == MJ_ACTION_PON || a->type == MJ_ACTION_OPEN_KAN) &&
        CallHasPlan(think, game, a) && !OverBudget(think)) {
      ApplyCallTiles(think, game, a);
      StartGroups(think);
      return;
    }
    think->option++;
  }
  /* every option tried */
  Choose(think,
         &think->actions[think->best_option < think->action_count ? think->best_option
                                                                  : think->action_count - 1]);
}

/* An option's shanten is in: keep it when it lowers the shanten now. */
static void RecordCallOption(MjThink* think, const MjGame* game, int8_t shanten) {
  const MjAction* a = &think->actions[think->option];
  const MjPlayer* them = &game->player[think->player ^ 1];
  const uint8_t better = (uint8_t)(a->type == MJ_ACTION_OPEN_KAN ? shanten <= think->base_shanten
                                                                 : shanten < think->base_shanten);
  if (better && !(think->level >= 2 && them->riichi && shanten > 0) &&
      shanten < think->best_option_shanten) {
    think->best_option = think->option;
    think->best_option_shanten = shanten;
  }
  think->option++;
  NextCallOption(think, game);
}

/* The lowest level calls pon (and kan) on value tiles only, without looking. */
static void DecideCallNaively(MjThink* think, const MjGame* game) {
  MjAction action;
  if (IsValueTile(game, think->player, game->offered) &&
      (FindAction(think, MJ_ACTION_OPEN_KAN, game->offered, &action) ||
       FindAction(think, MJ_ACTION_PON, game->offered, &action))) {
    Choose(think, &action);
    return;
  }
  Choose(think, &think->actions[think->action_count - 1]); /* skip, always the last */
}

/* ---- The think ----------------------------------------------------------------------- */

void MjThinkStart(MjThink* think, const MjGame* game, uint8_t level) {
  MjAction action;
  const MjPlayer* me = &game->player[game->actor];
  think->level = (uint8_t)(level < MJ_LEVELS ? level : MJ_LEVELS - 1);
  think->player = game->actor;
  think->done = 0;
  think->spent = 0;
  think->improving_count = 0;
  think->candidate_count = 0;
  think->further_ready = 0;
  think->best_option = MJ_MAX_ACTIONS;
  think->best_option_shanten = BIG_SHANTEN;
  think->action_count = MjListPlainActions(game, think->actions);
  if (!think->action_count) {
    think->done = 1;
    think->stage = STAGE_DONE;
    return;
  }
  if (think->action_count == 1) {
    Choose(think, &think->actions[0]);
    return;
  }
  if (FindAction(think, MJ_ACTION_TSUMO, me->hand[me->hand_count - 1], &action) ||
      FindAction(think, MJ_ACTION_RON, game->offered, &action)) {
    Choose(think, &action);
    return;
  }
  if (game->phase == MJ_PHASE_TURN && me->riichi) {
    /* a riichi hand discards what it draws, or declares the kan it may */
    if (!FindAction(think, MJ_ACTION_CLOSED_KAN, me->hand[me->hand_count - 1], &action)) {
      FindAction(think, MJ_ACTION_DISCARD, me->hand[me->hand_count - 1], &action);
    }
    Choose(think, &action);
    return;
  }
  CountUnseen(think, game);
  MjCountHand(me, think->counts);
  think->melds = me->meld_count;
  CountSpecial(think);
  if (game->phase != MJ_PHASE_TURN) {
    if (think->level == 0) {
      DecideCallNaively(think, game);
      return;
    }
    /* the shanten now, then each call */
    think->option = MJ_MAX_ACTIONS;
    StartGroups(think);
    return;
  }
  StartGroups(think);
}

static void StepGroups(MjThink* think, const MjGame* game) {
  const MjPlayer* me = &game->player[think->player];
  if (think->cursor < 4) {
    Evaluate(think, think->counts, think->cursor, &think->groups[think->cursor]);
    think->cursor++;
    return;
  }
  FinishGroups(think, (uint8_t)(game->phase == MJ_PHASE_TURN && think->level > 0));
  if (game->phase == MJ_PHASE_TURN) {
    StartCandidates(think, me->forbidden, me->forbidden_2);
    return;
  }
  if (think->option == MJ_MAX_ACTIONS) {
    /* the hand as it is, 13 tiles */
    think->base_shanten = Least(PairShanten(think, &think->groups[0], &think->others[0]),
                                SpecialShanten(think, MJ_NO_TILE, MJ_NO_TILE));
    think->option = 0;
    NextCallOption(think, game);
    return;
  }
  if (think->actions[think->option].type == MJ_ACTION_OPEN_KAN) {
    RecordCallOption(think, game, PairShanten(think, &think->groups[0], &think->others[0]));
    return;
  }
  {
    const MjAction* a = &think->actions[think->option];
    StartCandidates(think, game->offered,
                    a->type == MJ_ACTION_CHI ? MjSwapKind(a->tile, game->offered) : MJ_NO_TILE);
  }
}

/* The acceptance decides between discards at the best shanten, and for a ready hand whether
 * its waits are live (riichi): with a single such discard short of ready it has nothing to
 * decide. */
static uint8_t NeedsAcceptance(const MjThink* think) {
  uint8_t i, best = 0;
  for (i = 0; i < think->candidate_count; i++) {
    if (think->candidates[i].shanten == think->best_shanten) best++;
  }
  return (uint8_t)(best > 1 || think->best_shanten == 0);
}

static void StepCandidates(MjThink* think, const MjGame* game) {
  if (think->cursor < think->candidate_count && !(think->cursor && OverBudget(think))) {
    EvaluateCandidate(think, &think->candidates[think->cursor++]);
    return;
  }
  if (game->phase != MJ_PHASE_TURN) {
    RecordCallOption(think, game, think->best_shanten);
    return;
  }
  think->cursor = 0;
  think->stage = think->level == 0 || !NeedsAcceptance(think) ? STAGE_CHOOSE : STAGE_IMPROVING;
}

static void StepImproving(MjThink* think) {
  while (think->cursor < MJ_KINDS && !OverBudget(think)) {
    if (CheckImproving(think, think->cursor++)) return;
  }
  think->cursor = 0;
  think->inner = 0;
  think->stage = STAGE_ACCEPTANCE;
}

/* The discards worth the acceptance count: those at the best shanten. */
static uint8_t WorthAccepting(const MjThink* think, const MjCandidate* c) {
  return (uint8_t)(c->shanten == think->best_shanten);
}

static void StepAcceptance(MjThink* think) {
  uint8_t checks = 0;
  while (think->cursor < think->candidate_count && !OverBudget(think)) {
    MjCandidate* c = &think->candidates[think->cursor];
    if (!WorthAccepting(think, c) || think->inner >= think->improving_count) {
      think->cursor++;
      think->inner = 0;
      continue;
    }
    if (CheckAcceptance(think, c, think->inner++) || ++checks == MAX_CROSS_CHECKS) return;
  }
  StartFurther(think);
}

uint8_t MjThinkStep(MjThink* think, const MjGame* game) {
  switch (think->stage) {
    case STAGE_GROUPS:
      StepGroups(think, game);
      break;
    case STAGE_CANDIDATES:
      StepCandidates(think, game);
      break;
    case STAGE_IMPROVING:
      StepImproving(think);
      break;
    case STAGE_ACCEPTANCE:
      StepAcceptance(think);
      break;
    case STAGE_FURTHER:
      StepFurther(think);
      break;
    case STAGE_CHOOSE:
      DecideTurn(think, game);
      break;
    default:
      break;
  }
  return think->done;
}
