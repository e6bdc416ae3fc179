/* Tiles, shanten and winning shapes.
 *
 * The standard form's shanten is 8 - 2 sets - taatsu - (1 with a pair for the head), with
 * sets and taatsu together at most four. Sets and taatsu never reach across suits, so each
 * suit is evaluated on its own (MjEvaluateGroup: the most taatsu for every head and number
 * of sets) and the suits' values are merged. The search takes the sets (pungs and
 * sequences) by recursion from the lowest tile up; the tiles it leaves out of sets are
 * paired into taatsu greedily (the lowest open tile with the next one at most two apart,
 * which is a largest matching), as it goes, and it stops where no entry of the table can
 * still grow. */
#include "mahjong.h"

uint8_t MjGroupOf(uint8_t kind) {
  if (kind >= MJ_EAST) return 3;
  if (kind >= 18) return 2;
  return kind >= 9 ? 1 : 0;
}

uint8_t MjNumberOf(uint8_t kind) {
  if (kind >= MJ_EAST) return (uint8_t)(kind - MJ_EAST);
  if (kind >= 18) return (uint8_t)(kind - 18);
  return kind >= 9 ? (uint8_t)(kind - 9) : kind;
}

uint8_t MjIsTerminalOrHonor(uint8_t kind) {
  const uint8_t number = MjNumberOf(kind);
  return (uint8_t)(kind >= MJ_EAST || number == 0 || number == 8);
}

uint8_t MjDoraOf(uint8_t indicator) {
  if (indicator < MJ_EAST)
    return MjNumberOf(indicator) == 8 ? (uint8_t)(indicator - 8) : (uint8_t)(indicator + 1);
  if (indicator == MJ_NORTH) return MJ_EAST;
  if (indicator == MJ_RED) return MJ_WHITE;
  return (uint8_t)(indicator + 1);
}

/* ---- One group ------------------------------------------------------------------------ */

typedef struct {
  uint8_t c[11]; /* the counts, two empty places after the ninth */
  uint8_t sets;
  uint8_t taatsu;
  uint8_t head;
  uint8_t open; /* a tile left out waits for a partner: at `at` */
  uint8_t at;
  uint8_t left;  /* tiles at and above the search's place, not yet decided */
  uint8_t reach; /* how far apart a taatsu's tiles may be: 2 in a suit, 0 for honors */
  uint16_t steps;
  MjGroupValue* value;
} GroupSearch;

static void SearchSets(GroupSearch* s, uint8_t i, uint8_t sequences_only);

/* Whether some entry of the table could still grow below this point of the search: at most
 * every tile not yet decided pairs up, and three of them make each further set. */
static uint8_t CanGrow(const GroupSearch* s) {
  uint8_t sets = s->sets;
  uint8_t free = (uint8_t)(s->left + s->open);
  int8_t most;
  for (;;) {
    const int8_t cap = (int8_t)(4 - sets);
    most = (int8_t)(s->taatsu + (free >> 1));
    if (most > cap) most = cap;
    if (s->value->taatsu[s->head][sets] < most) return 1;
    if (!s->head && free >= 2) {
      most = (int8_t)(s->taatsu + ((free - 2) >> 1));
      if (most > cap) most = cap;
      if (s->value->taatsu[1][sets] < most) return 1;
    }
    if (free < 3 || sets == 4) return 0;
    free = (uint8_t)(free - 3);
    sets++;
  }
}

/* The `count` tiles at place i stay out of sets: taatsu with an open tile before them and
 * among themselves, an odd one left open; then on to the next place. */
static void LeaveOut(GroupSearch* s, uint8_t i, uint8_t count) {
  const uint8_t taatsu = s->taatsu;
  const uint8_t open = s->open;
  const uint8_t at = s->at;
  if (count && s->open && (uint8_t)(i - s->at) <= s->reach) {
    s->taatsu++;
    count--;
    s->open = 0;
  }
  s->taatsu = (uint8_t)(s->taatsu + (count >> 1));
  if (count & 1) {
    s->open = 1;
    s->at = i;
  }
  SearchSets(s, (uint8_t)(i + 1), 0);
  s->taatsu = taatsu;
  s->open = open;
  s->at = at;
}

static void Record(GroupSearch* s) {
  int8_t taatsu = (int8_t)s->taatsu;
  int8_t* entry = &s->value->taatsu[s->head][s->sets];
  if (taatsu > (int8_t)(4 - s->sets)) taatsu = (int8_t)(4 - s->sets);
  if (*entry < taatsu) *entry = taatsu;
}

/* At the lowest place i with tiles: a pung (not after a sequence from the same place, so
 * each choice of sets is tried once), sequences, then the rest left out, with or without a
 * head taken from it. */
static void SearchSets(GroupSearch* s, uint8_t i, uint8_t sequences_only) {
  uint8_t* c;
  uint8_t count;
  s->steps++;
  while (i < 9 && s->c[i] == 0) {
    i++;
    sequences_only = 0;
  }
  if (i >= 9) {
    Record(s);
    return;
  }
  if (!CanGrow(s)) return;
  c = &s->c[i];
  if (!sequences_only && c[0] >= 3 && s->sets < 4) {
    c[0] = (uint8_t)(c[0] - 3);
    s->sets++;
    s->left = (uint8_t)(s->left - 3);
    SearchSets(s, i, 1);
    s->left = (uint8_t)(s->left + 3);
    s->sets--;
    c[0] = (uint8_t)(c[0] + 3);
  }
  if (s->reach && c[1] && c[2] && s->sets < 4) {
    c[0]--;
    c[1]--;
    c[2]--;
    s->sets++;
    s->left = (uint8_t)(s->left - 3);
    SearchSets(s, i, 1);
    s->left = (uint8_t)(s->left + 3);
    s->sets--;
    c[0]++;
    c[1]++;
    c[2]++;
  }
  count = c[0];
  c[0] = 0;
  s->left = (uint8_t)(s->left - count);
  LeaveOut(s, i, count);
  if (count >= 2 && !s->head) {
    s->head = 1;
    LeaveOut(s, i, (uint8_t)(count - 2));
    s->head = 0;
  }
  s->left = (uint8_t)(s->left + count);
  c[0] = count;
}

uint16_t MjEvaluateGroup(const uint8_t* counts, uint8_t honors, MjGroupValue* value) {
  GroupSearch s;
  uint8_t i;
  int8_t* entry = &value->taatsu[0][0];
  for (i = 0; i < 10; i++)
    entry[i] = -1;
  s.left = 0;
  for (i = 0; i < 11; i++) {
    s.c[i] = (uint8_t)(i < (honors ? 7 : 9) ? counts[i] : 0);
    s.left = (uint8_t)(s.left + s.c[i]);
  }
  s.sets = 0;
  s.taatsu = 0;
  s.head = 0;
  s.open = 0;
  s.at = 0;
  s.reach = (uint8_t)(honors ? 0 : 2);
  s.steps = 0;
  s.value = value;
  SearchSets(&s, 0, 0);
  return s.steps;
}

/* ---- Groups together ------------------------------------------------------------------ */

void MjMergeGroups(const MjGroupValue* a, const MjGroupValue* b, MjGroupValue* sum) {
  uint8_t ha, hb, ma, mb;
  int8_t* entry = &sum->taatsu[0][0];
  for (ma = 0; ma < 10; ma++)
    entry[ma] = -1;
  for (ha = 0; ha < 2; ha++) {
    for (ma = 0; ma < 5; ma++) {
      const int8_t ta = a->taatsu[ha][ma];
      if (ta < 0) continue;
      for (hb = 0; hb + ha < 2; hb++) {
        const int8_t* row = b->taatsu[hb];
        int8_t* out = sum->taatsu[ha + hb];
        for (mb = 0; ma + mb < 5; mb++) {
          int8_t t;
          if (row[mb] < 0) continue;
          t = (int8_t)(ta + row[mb]);
          if (t > (int8_t)(4 - ma - mb)) t = (int8_t)(4 - ma - mb);
          if (out[ma + mb] < t) out[ma + mb] = t;
        }
      }
    }
  }
}

/* 8 - 2 sets - taatsu - head, taatsu capped so that sets and taatsu make at most four. */
static int8_t FormShanten(uint8_t sets, int8_t taatsu, uint8_t head) {
  if (taatsu > (int8_t)(4 - sets)) taatsu = (int8_t)(4 - sets);
  return (int8_t)(8 - 2 * sets - taatsu - head);
}

int8_t MjValueShanten(const MjGroupValue* value, uint8_t melds) {
  int8_t best = 8;
  uint8_t head, sets;
  for (head = 0; head < 2; head++) {
    for (sets = 0; sets + melds < 5; sets++) {
      int8_t s;
      if (value->taatsu[head][sets] < 0) continue;
      s = FormShanten((uint8_t)(sets + melds), value->taatsu[head][sets], head);
      if (s < best) best = s;
    }
  }
  return best;
}

int8_t MjPairShanten(const MjGroupValue* a, const MjGroupValue* b, uint8_t melds) {
  int8_t best = 8;
  uint8_t ha, hb, ma, mb;
  for (ha = 0; ha < 2; ha++) {
    for (ma = 0; ma + melds < 5; ma++) {
      const int8_t ta = a->taatsu[ha][ma];
      if (ta < 0) continue;
      for (hb = 0; hb + ha < 2; hb++) {
        for (mb = 0; ma + mb + melds < 5; mb++) {
          int8_t s;
          const int8_t tb = b->taatsu[hb][mb];
          if (tb < 0) continue;
          s = FormShanten((uint8_t)(ma + mb + melds), (int8_t)(ta + tb), (uint8_t)(ha + hb));
          if (s < best) best = s;
        }
      }
    }
  }
  return best;
}

int8_t MjStandardShanten(const uint8_t* counts, uint8_t melds) {
  MjGroupValue man, pin, sou, honors, sum;
  MjEvaluateGroup(counts, 0, &man);
  MjEvaluateGroup(counts + 9, 0, &pin);
  MjEvaluateGroup(counts + 18, 0, &sou);
  MjEvaluateGroup(counts + MJ_EAST, 1, &honors);
  MjMergeGroups(&man, &pin, &sum);
  MjMergeGroups(&sou, &honors, &man);
  return MjPairShanten(&sum, &man, melds);
}

void MjCountSpecial(const uint8_t* counts, MjSpecialCounts* special) {
  uint8_t kind;
  special->pairs = 0;
  special->kinds = 0;
  special->orphans = 0;
  special->orphan_pairs = 0;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    const uint8_t n = counts[kind];
    const uint8_t orphan = MjIsTerminalOrHonor(kind);
    if (!n) continue;
    special->kinds++;
    if (orphan) special->orphans++;
    if (n < 2) continue;
    special->pairs++;
    if (orphan) special->orphan_pairs++;
  }
}

static int8_t PairsShantenOf(uint8_t pairs, uint8_t kinds) {
  return (int8_t)(6 - pairs + (kinds < 7 ? 7 - kinds : 0));
}

static int8_t OrphansShantenOf(uint8_t orphans, uint8_t orphan_pairs) {
  return (int8_t)(13 - orphans - (orphan_pairs ? 1 : 0));
}

int8_t MjSpecialShanten(const MjSpecialCounts* special, const uint8_t* counts, uint8_t out,
                        uint8_t in) {
  uint8_t pairs = special->pairs, kinds = special->kinds;
  uint8_t orphans = special->orphans, orphan_pairs = special->orphan_pairs;
  int8_t a, b;
  if (out != MJ_NO_TILE) {
    const uint8_t n = counts[out];
    const uint8_t orphan = MjIsTerminalOrHonor(out);
    if (n == 2) {
      pairs--;
      if (orphan) orphan_pairs--;
    } else if (n == 1) {
      kinds--;
      if (orphan) orphans--;
    }
  }
  if (in != MJ_NO_TILE) {
    const uint8_t n = (uint8_t)(counts[in] - (in == out ? 1 : 0));
    const uint8_t orphan = MjIsTerminalOrHonor(in);
    if (n == 1) {
      pairs++;
      if (orphan) orphan_pairs++;
    } else if (n == 0) {
      kinds++;
      if (orphan) orphans++;
    }
  }
  a = PairsShantenOf(pairs, kinds);
  b = OrphansShantenOf(orphans, orphan_pairs);
  return a < b ? a : b;
}

int8_t MjPairsShanten(const uint8_t* counts) {
  MjSpecialCounts special;
  MjCountSpecial(counts, &special);
  return PairsShantenOf(special.pairs, special.kinds);
}

int8_t MjOrphansShanten(const uint8_t* counts) {
  MjSpecialCounts special;
  MjCountSpecial(counts, &special);
  return OrphansShantenOf(special.orphans, special.orphan_pairs);
}

int8_t MjShanten(const uint8_t* counts, uint8_t melds) {
  int8_t best = MjStandardShanten(counts, melds);
  int8_t other;
  if (melds) return best;
  other = MjPairsShanten(counts);
  if (other < best) best = other;
  other = MjOrphansShanten(counts);
  return other < best ? other : best;
}

/* ---- Winning shapes ------------------------------------------------------------------- */

/* Whether a suit's counts are sets alone: the lowest tiles go into a pung when there are
 * three or more (three sequences from there would leave the same), the rest into
 * sequences from there. */
static uint8_t SuitIsSets(const uint8_t* counts, uint8_t honors) {
  uint8_t c[11];
  uint8_t i;
  for (i = 0; i < 11; i++)
    c[i] = (uint8_t)(i < (honors ? 7 : 9) ? counts[i] : 0);
  for (i = 0; i < 9; i++) {
    uint8_t x = c[i];
    if (x >= 3) x = (uint8_t)(x - 3);
    if (!x) continue;
    if (honors || c[i + 1] < x || c[i + 2] < x) return 0;
    c[i + 1] = (uint8_t)(c[i + 1] - x);
    c[i + 2] = (uint8_t)(c[i + 2] - x);
  }
  return 1;
}

static uint8_t GroupIsSetsAndPair(uint8_t* counts, uint8_t honors) {
  uint8_t i;
  const uint8_t places = (uint8_t)(honors ? 7 : 9);
  for (i = 0; i < places; i++) {
    uint8_t ok;
    if (counts[i] < 2) continue;
    counts[i] = (uint8_t)(counts[i] - 2);
    ok = SuitIsSets(counts, honors);
    counts[i] = (uint8_t)(counts[i] + 2);
    if (ok) return 1;
  }
  return 0;
}

static uint8_t IsStandardComplete(const uint8_t* counts, uint8_t melds) {
  uint8_t c[MJ_KINDS];
  uint8_t group, i, total = 0, paired = 0;
  for (i = 0; i < MJ_KINDS; i++) {
    c[i] = counts[i];
    total = (uint8_t)(total + c[i]);
  }
  if (total + 3 * melds != 14) return 0;
  for (group = 0; group < 4; group++) {
    uint8_t* g = c + 9 * group;
    const uint8_t honors = (uint8_t)(group == 3);
    uint8_t n = 0;
    for (i = 0; i < (honors ? 7 : 9); i++)
      n = (uint8_t)(n + g[i]);
    while (n >= 3)
      n = (uint8_t)(n - 3);
    if (n == 1) return 0;
    if (n == 2) {
      if (paired++ || !GroupIsSetsAndPair(g, honors)) return 0;
    } else if (!SuitIsSets(g, honors)) {
      return 0;
    }
  }
  return paired;
}

uint8_t MjIsComplete(const uint8_t* counts, uint8_t melds) {
  uint8_t kind, pairs = 0, total = 0, orphans = 0, others = 0;
  if (IsStandardComplete(counts, melds)) return 1;
  if (melds) return 0;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    const uint8_t n = counts[kind];
    if (!n) continue;
    total = (uint8_t)(total + n);
    if (n == 2) pairs++;
    if (MjIsTerminalOrHonor(kind)) {
      orphans++;
    } else {
      others++;
    }
  }
  /* seven different pairs, or the thirteen orphans with one of them twice */
  return (uint8_t)(total == 14 && (pairs == 7 || (orphans == 13 && !others)));
}

uint8_t MjFindWaits(const uint8_t* counts, uint8_t melds, const uint8_t* held, uint8_t* waits) {
  uint8_t c[MJ_KINDS];
  uint8_t kind, found = 0;
  const uint8_t orphans = (uint8_t)(melds == 0 && MjOrphansShanten(counts) == 0);
  for (kind = 0; kind < MJ_KINDS; kind++)
    c[kind] = counts[kind];
  for (kind = 0; kind < MJ_KINDS; kind++) {
    const uint8_t number = MjNumberOf(kind);
    uint8_t near = c[kind];
    waits[kind] = 0;
    if ((held ? held[kind] : c[kind]) >= 4) continue;
    /* A standard or seven-pairs wait touches a tile of the hand: the same kind, or in a
     * suit one or two numbers away. */
    if (kind < MJ_EAST) {
      if (number >= 1 && c[kind - 1]) near = 1;
      if (number >= 2 && c[kind - 2]) near = 1;
      if (number <= 7 && c[kind + 1]) near = 1;
      if (number <= 6 && c[kind + 2]) near = 1;
    }
    if (!near && !(orphans && MjIsTerminalOrHonor(kind))) continue;
    c[kind]++;
    if (MjIsComplete(c, melds)) {
      waits[kind] = 1;
      found++;
    }
    c[kind]--;
  }
  return found;
}

void MjShantenAfterDiscards(const uint8_t* counts, uint8_t melds, int8_t* after) {
  MjGroupValue group[4], others, half;
  MjSpecialCounts special;
  uint8_t c[MJ_KINDS];
  uint8_t g, kind;
  for (kind = 0; kind < MJ_KINDS; kind++)
    c[kind] = counts[kind];
  MjCountSpecial(c, &special);
  for (g = 0; g < 4; g++)
    MjEvaluateGroup(c + 9 * g, (uint8_t)(g == 3), &group[g]);
  for (g = 0; g < 4; g++) {
    /* the three other groups together */
    const uint8_t a = (uint8_t)(g == 0 ? 1 : 0);
    const uint8_t b = (uint8_t)(g <= 1 ? 2 : 1);
    const uint8_t d = (uint8_t)(g <= 2 ? 3 : 2);
    MjMergeGroups(&group[a], &group[b], &half);
    MjMergeGroups(&half, &group[d], &others);
    for (kind = (uint8_t)(9 * g); kind < (g == 3 ? MJ_KINDS : 9 * g + 9); kind++) {
      MjGroupValue value;
      int8_t s, other = 127;
      after[kind] = 127;
      if (!c[kind]) continue;
      if (!melds) other = MjSpecialShanten(&special, c, kind, MJ_NO_TILE);
      c[kind]--;
      MjEvaluateGroup(c + 9 * g, (uint8_t)(g == 3), &value);
      s = MjPairShanten(&value, &others, melds);
      if (!melds && other < s) s = other;
      after[kind] = s;
      c[kind]++;
    }
  }
}
