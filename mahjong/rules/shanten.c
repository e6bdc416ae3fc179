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

void MjAddMeld(const MjMeld* meld, uint8_t* counts) {
  const uint8_t tile = meld->tile;
  if (meld->type == MJ_MELD_CHI) {
    counts[tile]++;
    counts[tile + 1]++;
    counts[tile + 2]++;
  } else {
    counts[tile] = (uint8_t)(counts[tile] + (meld->type == MJ_MELD_PON ? 3 : 4));
  }
}

/* ---- One group ------------------------------------------------------------------------ */

/* The search keeps its table in MjGroupValue's form (1 + the most taatsu, 0 for none, so
 * that every comparison is unsigned) and writes it out at the end. */
typedef struct {
  uint8_t c[11]; /* the counts, two empty places after the ninth */
  uint8_t sets;
  uint8_t taatsu;
  uint8_t head;
  uint8_t open; /* a tile left out waits for a partner at place `at` */
  uint8_t at;
  uint8_t left;     /* tiles at and above the search's place, not yet decided */
  uint8_t reach;    /* how far apart a taatsu's tiles may be: 2 in a suit, 0 for honors */
  uint8_t best[10]; /* by head * 5 + sets */
  uint16_t steps;
} GroupSearch;

static void SearchSets(GroupSearch* s, uint8_t i, uint8_t sequences_only);

/* Whether some entry of the table could still grow below this point of the search: at most
 * every tile not yet decided pairs up, and three of them make each further set. */
static uint8_t CanGrow(const GroupSearch* s) {
  const uint8_t* best = s->best;
  uint8_t sets = s->sets;
  uint8_t free = (uint8_t)(s->left + s->open);
  const uint8_t taatsu = (uint8_t)(s->taatsu + 1);
  const uint8_t head = s->head;
  for (;;) {
    const uint8_t cap = (uint8_t)(5 - sets);
    uint8_t most = (uint8_t)(taatsu + (free >> 1));
    if (most > cap) most = cap;
    if (best[head ? 5 + sets : sets] < most) return 1;
    if (!head && free >= 2) {
      most = (uint8_t)(taatsu + ((uint8_t)(free - 2) >> 1));
      if (most > cap) most = cap;
      if (best[5 + sets] < most) return 1;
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
  if (count && open && (uint8_t)(i - at) <= s->reach) {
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

/* At the lowest place i with tiles: a pung (not after a sequence from the same place, so
 * each choice of sets is tried once), sequences, then the rest left out, with or without a
 * head taken from it. */
static void SearchSets(GroupSearch* s, uint8_t i, uint8_t sequences_only) {
  uint8_t* c;
  uint8_t count;
  s->steps++;
  for (;; i++, sequences_only = 0) {
    if (i == 9) {
      /* a leaf: the taatsu so far, capped so that sets and taatsu make at most four */
      const uint8_t cap = (uint8_t)(5 - s->sets);
      uint8_t* entry = &s->best[s->head ? 5 + s->sets : s->sets];
      count = (uint8_t)(s->taatsu + 1);
      if (count > cap) count = cap;
      if (*entry < count) *entry = count;
      return;
    }
    if (s->c[i]) break;
  }
  c = &s->c[i];
  if (!CanGrow(s)) return;
  if (s->sets < 4) {
    if (!sequences_only && c[0] >= 3) {
      c[0] = (uint8_t)(c[0] - 3);
      s->sets++;
      s->left = (uint8_t)(s->left - 3);
      SearchSets(s, i, 1);
      s->left = (uint8_t)(s->left + 3);
      s->sets--;
      c[0] = (uint8_t)(c[0] + 3);
    }
    if (s->reach && c[1] && c[2]) {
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
  const uint8_t places = (uint8_t)(honors ? 7 : 9);
  uint8_t left = 0;
  for (i = 0; i < places; i++) {
    const uint8_t n = counts[i];
    s.c[i] = n;
    left = (uint8_t)(left + n);
  }
  for (; i < 11; i++)
    s.c[i] = 0;
  for (i = 0; i < 10; i++)
    s.best[i] = 0;
  s.left = left;
  s.sets = 0;
  s.taatsu = 0;
  s.head = 0;
  s.open = 0;
  s.at = 0;
  s.reach = (uint8_t)(honors ? 0 : 2);
  s.steps = 0;
  SearchSets(&s, 0, 0);
  for (i = 0; i < 10; i++)
    (&value->taatsu[0][0])[i] = s.best[i];
  return s.steps;
}

/* ---- Groups together ------------------------------------------------------------------ */

void MjMergeGroups(const MjGroupValue* a, const MjGroupValue* b, MjGroupValue* sum) {
  uint8_t ha, hb, ma, mb;
  uint8_t* entry = &sum->taatsu[0][0];
  for (ma = 0; ma < 10; ma++)
    entry[ma] = 0;
  for (ha = 0; ha < 2; ha++) {
    const uint8_t* row_a = a->taatsu[ha];
    for (ma = 0; ma < 5 && row_a[ma]; ma++) {
      const uint8_t ea = row_a[ma];
      for (hb = 0; hb + ha < 2; hb++) {
        const uint8_t* row_b = b->taatsu[hb];
        uint8_t* out = sum->taatsu[ha + hb] + ma;
        for (mb = 0; ma + mb < 5 && row_b[mb]; mb++) {
          const uint8_t cap = (uint8_t)(5 - ma - mb);
          uint8_t e = (uint8_t)(ea + row_b[mb] - 1);
          if (e > cap) e = cap;
          if (out[mb] < e) out[mb] = e;
        }
      }
    }
  }
}

/* What a reading is worth towards the shanten: 2 a set, 1 a taatsu (capped so that sets and
 * taatsu make at most four), 1 the head; the shanten is 8 less the best of it. `e` is 1 +
 * the taatsu. */
static uint8_t FormWorth(uint8_t sets, uint8_t e, uint8_t head) {
  const uint8_t cap = (uint8_t)(5 - sets);
  if (e > cap) e = cap;
  return (uint8_t)(2 * sets + e - 1 + head);
}

int8_t MjValueShanten(const MjGroupValue* value, uint8_t melds) {
  uint8_t best = 0, head, sets;
  for (head = 0; head < 2; head++) {
    const uint8_t* row = value->taatsu[head];
    for (sets = 0; sets + melds < 5 && row[sets]; sets++) {
      const uint8_t w = FormWorth((uint8_t)(sets + melds), row[sets], head);
      if (w > best) best = w;
    }
  }
  return (int8_t)(8 - best);
}

int8_t MjPairShanten(const MjGroupValue* a, const MjGroupValue* b, uint8_t melds) {
  uint8_t best = 0, ha, hb, ma, mb;
  for (ha = 0; ha < 2; ha++) {
    const uint8_t* row_a = a->taatsu[ha];
    for (ma = 0; ma + melds < 5 && row_a[ma]; ma++) {
      const uint8_t ea = row_a[ma];
      for (hb = 0; hb + ha < 2; hb++) {
        const uint8_t* row_b = b->taatsu[hb];
        for (mb = 0; ma + mb + melds < 5 && row_b[mb]; mb++) {
          const uint8_t w = FormWorth((uint8_t)(ma + mb + melds), (uint8_t)(ea + row_b[mb] - 1),
                                      (uint8_t)(ha + hb));
          if (w > best) best = w;
        }
      }
    }
  }
  return (int8_t)(8 - best);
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

/* Whether a suit's counts (with two empty places after them) are sets alone: the lowest
 * tiles go into a pung when there are three or more (three sequences from there would leave
 * the same), the rest into sequences from there. Changes the counts. */
static uint8_t IsSets(uint8_t* c, uint8_t honors) {
  uint8_t i;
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

/* Whether a group's tiles split into sets, with one pair when their number leaves 2 over
 * threes (none when it leaves 1). */
static uint8_t GroupFits(const uint8_t* counts, uint8_t honors) {
  uint8_t c[11];
  uint8_t i, n = 0, pair;
  const uint8_t places = (uint8_t)(honors ? 7 : 9);
  for (i = 0; i < places; i++)
    n = (uint8_t)(n + counts[i]);
  while (n >= 3)
    n = (uint8_t)(n - 3);
  if (n == 1) return 0;
  for (pair = 0; pair < places; pair++) {
    if (n == 2 && counts[pair] < 2) continue;
    for (i = 0; i < 11; i++)
      c[i] = (uint8_t)(i < places ? counts[i] : 0);
    if (n == 2) c[pair] = (uint8_t)(c[pair] - 2);
    if (IsSets(c, honors)) return 1;
    if (n == 0) return 0;
  }
  return 0;
}

/* The tiles of each group, less threes: 0, 1 or 2. */
static uint8_t GroupRest(const uint8_t* counts, uint8_t group) {
  uint8_t i, n = 0;
  const uint8_t places = (uint8_t)(group == 3 ? 7 : 9);
  for (i = 0; i < places; i++)
    n = (uint8_t)(n + counts[9 * group + i]);
  while (n >= 3)
    n = (uint8_t)(n - 3);
  return n;
}

static uint8_t IsStandardComplete(const uint8_t* counts, uint8_t melds) {
  uint8_t group, pairs = 0, total = 0, i;
  for (i = 0; i < MJ_KINDS; i++)
    total = (uint8_t)(total + counts[i]);
  if (total + 3 * melds != 14) return 0;
  for (group = 0; group < 4; group++) {
    const uint8_t rest = GroupRest(counts, group);
    if (rest == 1 || !GroupFits(counts + 9 * group, (uint8_t)(group == 3))) return 0;
    if (rest == 2) pairs++;
  }
  return (uint8_t)(pairs == 1);
}

uint8_t MjIsComplete(const uint8_t* counts, uint8_t melds) {
  MjSpecialCounts special;
  uint8_t kind, total = 0;
  if (IsStandardComplete(counts, melds)) return 1;
  if (melds) return 0;
  for (kind = 0; kind < MJ_KINDS; kind++)
    total = (uint8_t)(total + counts[kind]);
  MjCountSpecial(counts, &special);
  /* with 14 tiles, seven kinds held twice or more are seven pairs exactly */
  return (uint8_t)(total == 14 && MjSpecialShanten(&special, counts, MJ_NO_TILE, MJ_NO_TILE) == -1);
}

/* The waits, all of them or (first_only) up to the first. */
static uint8_t Waits(const uint8_t* counts, uint8_t melds, const uint8_t* held, uint8_t* waits,
                     uint8_t first_only) {
  uint8_t c[MJ_KINDS];
  uint8_t rest[4], fits[4];
  MjSpecialCounts special;
  uint8_t kind, group, found = 0, total = 0;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    c[kind] = counts[kind];
    total = (uint8_t)(total + c[kind]);
    waits[kind] = 0;
  }
  if (total + 3 * melds != 13) return 0;
  if (!melds) MjCountSpecial(c, &special);
  for (group = 0; group < 4; group++) {
    rest[group] = GroupRest(c, group);
    fits[group] = GroupFits(c + 9 * group, (uint8_t)(group == 3));
  }
  for (kind = 0; kind < MJ_KINDS; kind++) {
    const uint8_t h = MjGroupOf(kind);
    const uint8_t number = MjNumberOf(kind);
    const uint8_t joined = (uint8_t)(rest[h] == 2 ? 0 : rest[h] + 1); /* its group's rest then */
    uint8_t near = c[kind], pairs = 0, ok = 1, g;
    if ((held ? held[kind] : c[kind]) >= 4) continue;
    /* seven pairs and thirteen orphans, counted on the hand as it is */
    if (!melds && MjSpecialShanten(&special, c, MJ_NO_TILE, kind) == -1) {
      waits[kind] = 1;
      if (++found && first_only) return found;
      continue;
    }
    /* a standard wait touches a tile of the hand: the same kind, or in a suit one or two
     * numbers away; every other group must already fit, with the one pair among them all */
    if (kind < MJ_EAST) {
      if (number >= 1 && c[kind - 1]) near = 1;
      if (number >= 2 && c[kind - 2]) near = 1;
      if (number <= 7 && c[kind + 1]) near = 1;
      if (number <= 6 && c[kind + 2]) near = 1;
    }
    if (!near) continue;
    for (g = 0; g < 4; g++) {
      if (g == h) continue;
      if (rest[g] == 1 || !fits[g]) ok = 0;
      if (rest[g] == 2) pairs++;
    }
    if (joined == 2) pairs++;
    if (!ok || joined == 1 || pairs != 1) continue;
    c[kind]++;
    if (GroupFits(c + 9 * h, (uint8_t)(h == 3))) {
      waits[kind] = 1;
      found++;
    }
    c[kind]--;
    if (found && first_only) return found;
  }
  return found;
}

uint8_t MjFindWaits(const uint8_t* counts, uint8_t melds, const uint8_t* held, uint8_t* waits) {
  return Waits(counts, melds, held, waits, 0);
}

uint8_t MjHasWait(const uint8_t* counts, uint8_t melds, const uint8_t* held) {
  uint8_t waits[MJ_KINDS];
  return Waits(counts, melds, held, waits, 1);
}

void MjShantenAfterDiscards(const uint8_t* counts, uint8_t melds, int8_t most, int8_t* after) {
  MjGroupValue group[4], others, low, high;
  MjSpecialCounts special;
  uint8_t c[MJ_KINDS];
  uint8_t g, kind;
  int8_t whole;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    c[kind] = counts[kind];
    after[kind] = 127;
  }
  MjCountSpecial(c, &special);
  for (g = 0; g < 4; g++)
    MjEvaluateGroup(c + 9 * g, (uint8_t)(g == 3), &group[g]);
  MjMergeGroups(&group[0], &group[1], &low);
  MjMergeGroups(&group[2], &group[3], &high);
  /* a discard never lowers the shanten of the 14 tiles */
  whole = MjPairShanten(&low, &high, melds);
  if (!melds) {
    const int8_t other = MjSpecialShanten(&special, c, MJ_NO_TILE, MJ_NO_TILE);
    if (other < whole) whole = other;
  }
  if (whole > most) return;
  for (g = 0; g < 4; g++) {
    /* the three other groups together */
    if (g < 2) {
      MjMergeGroups(&group[1 - g], &high, &others);
    } else {
      MjMergeGroups(&low, &group[5 - g], &others);
    }
    for (kind = (uint8_t)(9 * g); kind < (g == 3 ? MJ_KINDS : 9 * g + 9); kind++) {
      MjGroupValue value;
      int8_t s, other = 127;
      if (!c[kind]) continue;
      if (!melds) other = MjSpecialShanten(&special, c, kind, MJ_NO_TILE);
      c[kind]--;
      MjEvaluateGroup(c + 9 * g, (uint8_t)(g == 3), &value);
      s = MjPairShanten(&value, &others, melds);
      if (other < s) s = other;
      after[kind] = s;
      c[kind]++;
    }
  }
}
