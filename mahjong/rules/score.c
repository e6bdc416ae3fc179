/* Yaku, fu and points of a winning hand.
 *
 * Every reading of the tiles is scored and the best kept: thirteen orphans, seven pairs, and
 * each split of the closed tiles into a pair and sets beside the melds, with the winning
 * tile in each block it can have completed (which decides the wait, and whether a pung it
 * completed on a ron counts as open). */
#include "mahjong.h"

static const char* const yaku_names[MJ_YAKU_COUNT] = {"riichi",
                                                      "double-riichi",
                                                      "ippatsu",
                                                      "menzen-tsumo",
                                                      "pinfu",
                                                      "tanyao",
                                                      "iipeikou",
                                                      "yakuhai-haku",
                                                      "yakuhai-hatsu",
                                                      "yakuhai-chun",
                                                      "yakuhai-seat-wind",
                                                      "yakuhai-round-wind",
                                                      "haitei",
                                                      "houtei",
                                                      "rinshan",
                                                      "chankan",
                                                      "chiitoitsu",
                                                      "sanshoku",
                                                      "ittsu",
                                                      "chanta",
                                                      "toitoi",
                                                      "sanankou",
                                                      "sankantsu",
                                                      "sanshoku-doukou",
                                                      "shousangen",
                                                      "honroutou",
                                                      "honitsu",
                                                      "junchan",
                                                      "ryanpeikou",
                                                      "chinitsu",
                                                      "kokushi",
                                                      "suuankou",
                                                      "daisangen",
                                                      "shousuushii",
                                                      "daisuushii",
                                                      "tsuuiisou",
                                                      "chinroutou",
                                                      "ryuuiisou",
                                                      "chuuren",
                                                      "suukantsu",
                                                      "tenhou",
                                                      "chiihou"};

/* Han of each yaku closed and open (0: closed only); 13 for the yakuman. */
static const uint8_t closed_han[MJ_YAKU_COUNT] = {
    1, 2, 1, 1, 1, 1, 1, 1, 1, 1,  1,  1,  1,  1,  1,  1,  2,  2,  2,  2,  2,
    2, 2, 2, 2, 2, 3, 3, 3, 6, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13};
static const uint8_t open_han[MJ_YAKU_COUNT] = {0, 0, 0, 0, 0,  1,  0,  1,  1,  1,  1, 1,  1, 1,
                                                1, 1, 0, 1, 1,  1,  2,  2,  2,  2,  2, 2,  2, 2,
                                                0, 5, 0, 0, 13, 13, 13, 13, 13, 13, 0, 13, 0, 0};

static const MjScore no_score = {{0}, {0}, 0, 0, 0, 0, 0, 0, 0};

const char* MjYakuName(uint8_t yaku) {
  return yaku < MJ_YAKU_COUNT ? yaku_names[yaku] : "";
}

enum { BLOCK_SEQUENCE, BLOCK_PUNG, BLOCK_KAN };
enum { WAIT_RYANMEN, WAIT_SHANPON, WAIT_KANCHAN, WAIT_PENCHAN, WAIT_TANKI, WAIT_NONE };

typedef struct {
  const MjWin* win;
  uint8_t held[MJ_KINDS];   /* every tile of the hand, the melds' too */
  uint8_t counts[MJ_KINDS]; /* the closed tiles the split has not placed yet */
  uint8_t closed;           /* no melds but closed kans */
  uint8_t dealer;
  uint8_t nine_gates; /* the tiles are 1112345678999 and one more of a suit */
  /* the reading: melds first, then the closed sets found */
  uint8_t type[4];
  uint8_t tile[4];
  uint8_t open[4];
  uint8_t blocks;
  uint8_t pair;
  uint8_t dora; /* dora and ura-dora among the tiles */
  uint8_t ura;
  uint8_t found;
  MjScore best;
  MjScore trial;
  uint8_t yaku[MJ_YAKU_COUNT]; /* flags of the reading being scored */
} Scoring;

static uint8_t IsValueWind(const MjWin* win, uint8_t kind) {
  return (uint8_t)(kind == win->seat_wind || kind == win->round_wind);
}

/* The fu of a pair: 2 for a dragon, 2 each for the seat and the round wind. */
static uint8_t PairFu(const MjWin* win, uint8_t kind) {
  uint8_t fu = 0;
  if (kind >= MJ_WHITE) fu = 2;
  if (kind == win->seat_wind) fu = (uint8_t)(fu + 2);
  if (kind == win->round_wind) fu = (uint8_t)(fu + 2);
  return fu;
}

static uint8_t CountDora(const Scoring* s, const uint8_t* dora, uint8_t count) {
  uint8_t i, found = 0;
  for (i = 0; i < count; i++)
    found = (uint8_t)(found + s->held[dora[i]]);
  return found;
}

/* Fills s->trial from the yaku flags, the fu and the dora; keeps it if it beats s->best. */
static void Keep(Scoring* s, uint8_t fu) {
  MjScore* t = &s->trial;
  uint8_t yaku, yakuman = 0, han = 0;
  t->yaku_count = 0;
  for (yaku = MJ_FIRST_YAKUMAN; yaku < MJ_YAKU_COUNT; yaku++) {
    if (s->yaku[yaku]) yakuman = 1;
  }
  for (yaku = yakuman ? MJ_FIRST_YAKUMAN : 0; yaku < MJ_YAKU_COUNT; yaku++) {
    const uint8_t value = s->closed ? closed_han[yaku] : open_han[yaku];
    if (!s->yaku[yaku] || !value || t->yaku_count == MJ_MAX_YAKU) continue;
    t->yaku[t->yaku_count] = yaku;
    t->yaku_han[t->yaku_count] = value;
    t->yaku_count++;
    han = (uint8_t)(han + value);
  }
  if (!t->yaku_count) return;
  t->dora = 0;
  t->ura = 0;
  if (yakuman) {
    han = 13;
  } else {
    t->dora = s->dora;
    t->ura = s->ura;
    han = (uint8_t)(han + s->dora + s->ura);
  }
  t->han = han;
  t->fu = fu;
  t->value = MjHandValue(han, fu, s->dealer, (uint8_t)(s->win->flags & MJ_WIN_TSUMO), &t->limit);
  /* the most points, then the most han, then the most fu */
  if (s->found && (t->value < s->best.value ||
                   (t->value == s->best.value &&
                    (han < s->best.han || (han == s->best.han && fu <= s->best.fu))))) {
    return;
  }
  s->found = 1;
  s->best = *t;
}

static void ClearYaku(Scoring* s) {
  uint8_t yaku;
  for (yaku = 0; yaku < MJ_YAKU_COUNT; yaku++)
    s->yaku[yaku] = 0;
}

/* The yaku any winning shape has from the way it was won. */
static void SituationYaku(Scoring* s) {
  const uint8_t flags = s->win->flags;
  const uint8_t tsumo = (uint8_t)(flags & MJ_WIN_TSUMO);
  if (flags & MJ_WIN_DOUBLE_RIICHI) {
    s->yaku[MJ_YAKU_DOUBLE_RIICHI] = 1;
  } else if (flags & MJ_WIN_RIICHI) {
    s->yaku[MJ_YAKU_RIICHI] = 1;
  }
  if ((flags & MJ_WIN_IPPATSU) && (flags & MJ_WIN_RIICHI)) s->yaku[MJ_YAKU_IPPATSU] = 1;
  if (tsumo && s->closed) s->yaku[MJ_YAKU_MENZEN_TSUMO] = 1;
  if (flags & MJ_WIN_RINSHAN) {
    if (tsumo) s->yaku[MJ_YAKU_RINSHAN] = 1;
  } else if (flags & MJ_WIN_LAST_TILE) {
    s->yaku[tsumo ? MJ_YAKU_HAITEI : MJ_YAKU_HOUTEI] = 1;
  }
  if ((flags & MJ_WIN_CHANKAN) && !tsumo) s->yaku[MJ_YAKU_CHANKAN] = 1;
  if ((flags & MJ_WIN_FIRST_DRAW) && tsumo && s->closed && !s->win->meld_count) {
    s->yaku[s->dealer ? MJ_YAKU_TENHOU : MJ_YAKU_CHIIHOU] = 1;
  }
}

/* Suits of the whole hand: honitsu, chinitsu, tsuuiisou, chinroutou, honroutou, tanyao,
 * ryuuiisou, from the kinds present (closed tiles and melds). */
static void ColourYaku(Scoring* s) {
  uint8_t kind, suits = 0, honors = 0, simples = 0, terminals = 0, green = 1;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    if (!s->held[kind]) continue;
    if (kind >= MJ_EAST) {
      honors = 1;
    } else {
      suits = (uint8_t)(suits | (1 << MjGroupOf(kind)));
      if (MjIsTerminalOrHonor(kind)) {
        terminals = 1;
      } else {
        simples = 1;
      }
    }
    if (kind != 19 && kind != 20 && kind != 21 && kind != 23 && kind != 25 && kind != MJ_GREEN) {
      green = 0;
    }
  }
  if (!honors && !terminals) s->yaku[MJ_YAKU_TANYAO] = 1;
  if (suits == 1 || suits == 2 || suits == 4) {
    s->yaku[honors ? MJ_YAKU_HONITSU : MJ_YAKU_CHINITSU] = 1;
  }
  if (!suits) s->yaku[MJ_YAKU_TSUUIISOU] = 1;
  if (!simples && !honors) s->yaku[MJ_YAKU_CHINROUTOU] = 1;
  if (!simples && honors && suits) s->yaku[MJ_YAKU_HONROUTOU] = 1;
  if (green) s->yaku[MJ_YAKU_RYUUIISOU] = 1;
}

static uint8_t BlockHasOrphan(uint8_t type, uint8_t tile) {
  if (type != BLOCK_SEQUENCE) return MjIsTerminalOrHonor(tile);
  return (uint8_t)(MjNumberOf(tile) == 0 || MjNumberOf(tile) == 6);
}

/* Scores the standard reading with the winning tile in block `at` (4: the pair) and the
 * given wait. */
static void ScoreReading(Scoring* s, uint8_t at, uint8_t wait) {
  const MjWin* win = s->win;
  const uint8_t tsumo = (uint8_t)(win->flags & MJ_WIN_TSUMO);
  uint8_t i, j, sequences = 0, pungs = 0, concealed = 0, kans = 0, orphan_blocks = 0;
  uint8_t dragon_pungs = 0, wind_pungs = 0, honor_blocks = 0, fu = 20, pinfu;
  uint8_t open[4];
  for (i = 0; i < 4; i++)
    open[i] = s->open[i];
  /* A pung completed by a ron counts as an open one. */
  if (at < 4 && !tsumo && s->type[at] == BLOCK_PUNG) open[at] = 1;
  ClearYaku(s);
  SituationYaku(s);
  ColourYaku(s);
  if (s->nine_gates) s->yaku[MJ_YAKU_CHUUREN] = 1;
  for (i = 0; i < 4; i++) {
    const uint8_t type = s->type[i];
    const uint8_t tile = s->tile[i];
    if (BlockHasOrphan(type, tile)) orphan_blocks++;
    if (tile >= MJ_EAST) honor_blocks++;
    if (type == BLOCK_SEQUENCE) {
      sequences++;
      continue;
    }
    pungs++;
    if (!open[i]) concealed++;
    if (type == BLOCK_KAN) kans++;
    if (tile >= MJ_WHITE) {
      dragon_pungs++;
      s->yaku[MJ_YAKU_HAKU + tile - MJ_WHITE] = 1;
    } else if (tile >= MJ_EAST) {
      wind_pungs++;
    }
    if (tile == win->seat_wind) s->yaku[MJ_YAKU_SEAT_WIND] = 1;
    if (tile == win->round_wind) s->yaku[MJ_YAKU_ROUND_WIND] = 1;
    {
      uint8_t block_fu = 2;
      if (MjIsTerminalOrHonor(tile)) block_fu = 4;
      if (!open[i]) block_fu = (uint8_t)(block_fu * 2);
      if (type == BLOCK_KAN) block_fu = (uint8_t)(block_fu * 4);
      fu = (uint8_t)(fu + block_fu);
    }
  }
  pinfu = (uint8_t)(s->closed && sequences == 4 && wait == WAIT_RYANMEN && s->pair < MJ_WHITE &&
                    !IsValueWind(win, s->pair));
  if (pinfu) s->yaku[MJ_YAKU_PINFU] = 1;
  /* Identical sequences, and the sequence and pung patterns across suits. */
  if (s->closed) {
    uint8_t twins = 0, used = 0;
    for (i = 0; i < 4; i++) {
      if (s->type[i] != BLOCK_SEQUENCE || (used & (1 << i))) continue;
      for (j = (uint8_t)(i + 1); j < 4; j++) {
        if (s->type[j] == BLOCK_SEQUENCE && s->tile[j] == s->tile[i] && !(used & (1 << j))) {
          twins++;
          used = (uint8_t)(used | (1 << i) | (1 << j));
          break;
        }
      }
    }
    if (twins == 2) {
      s->yaku[MJ_YAKU_RYANPEIKOU] = 1;
    } else if (twins == 1) {
      s->yaku[MJ_YAKU_IIPEIKOU] = 1;
    }
  }
  for (i = 0; i < 4; i++) {
    const uint8_t number = MjNumberOf(s->tile[i]);
    uint8_t suits = 0, straight = 0;
    if (s->tile[i] >= MJ_EAST) continue;
    for (j = 0; j < 4; j++) {
      const uint8_t other = s->tile[j];
      if (other >= MJ_EAST) continue;
      if ((s->type[j] == BLOCK_SEQUENCE) != (s->type[i] == BLOCK_SEQUENCE)) continue;
      if (MjNumberOf(other) == number) suits = (uint8_t)(suits | (1 << MjGroupOf(other)));
      if (s->type[i] == BLOCK_SEQUENCE && MjGroupOf(other) == MjGroupOf(s->tile[i]) &&
          (MjNumberOf(other) == 0 || MjNumberOf(other) == 3 || MjNumberOf(other) == 6)) {
        straight = (uint8_t)(straight | (1 << (MjNumberOf(other) / 3)));
      }
    }
    if (suits == 7)
      s->yaku[s->type[i] == BLOCK_SEQUENCE ? MJ_YAKU_SANSHOKU : MJ_YAKU_SANSHOKU_DOUKOU] = 1;
    if (straight == 7) s->yaku[MJ_YAKU_ITTSU] = 1;
  }
  /* Terminals and honors in every block and the pair. */
  if (orphan_blocks == 4 && MjIsTerminalOrHonor(s->pair) && sequences) {
    s->yaku[(honor_blocks || s->pair >= MJ_EAST) ? MJ_YAKU_CHANTA : MJ_YAKU_JUNCHAN] = 1;
  }
  if (pungs == 4) s->yaku[MJ_YAKU_TOITOI] = 1;
  if (concealed == 4) {
    s->yaku[MJ_YAKU_SUUANKOU] = 1;
  } else if (concealed == 3) {
    s->yaku[MJ_YAKU_SANANKOU] = 1;
  }
  if (kans == 4) {
    s->yaku[MJ_YAKU_SUUKANTSU] = 1;
  } else if (kans == 3) {
    s->yaku[MJ_YAKU_SANKANTSU] = 1;
  }
  if (dragon_pungs == 3) s->yaku[MJ_YAKU_DAISANGEN] = 1;
  if (dragon_pungs == 2 && s->pair >= MJ_WHITE) s->yaku[MJ_YAKU_SHOUSANGEN] = 1;
  if (wind_pungs == 4) s->yaku[MJ_YAKU_DAISUUSHII] = 1;
  if (wind_pungs == 3 && s->pair >= MJ_EAST && s->pair < MJ_WHITE) s->yaku[MJ_YAKU_SHOUSUUSHII] = 1;
  /* Fu: the pungs above, the pair, the wait, the way of winning. */
  if (pinfu) {
    fu = (uint8_t)(tsumo ? 20 : 30);
  } else {
    fu = (uint8_t)(fu + PairFu(win, s->pair));
    if (wait >= WAIT_KANCHAN) fu = (uint8_t)(fu + 2);
    if (tsumo) {
      fu = (uint8_t)(fu + 2);
    } else if (s->closed) {
      fu = (uint8_t)(fu + 10);
    }
    fu = (uint8_t)((fu + 9) / 10 * 10);
    if (fu == 20) fu = 30; /* an open hand without fu */
  }
  Keep(s, fu);
}

/* The waits the winning tile can have had in the reading: for each block it belongs to. */
static void ScorePlacements(Scoring* s) {
  const uint8_t tile = s->win->tile;
  uint8_t i;
  if (s->pair == tile) ScoreReading(s, 4, WAIT_TANKI);
  for (i = s->win->meld_count; i < 4; i++) {
    const uint8_t start = s->tile[i];
    if (s->type[i] == BLOCK_PUNG) {
      if (start == tile) ScoreReading(s, i, WAIT_SHANPON);
      continue;
    }
    if (tile < start || tile > start + 2 || MjGroupOf(tile) != MjGroupOf(start)) continue;
    if (tile == start + 1) {
      ScoreReading(s, i, WAIT_KANCHAN);
    } else if (tile == start) {
      ScoreReading(s, i, MjNumberOf(start) == 6 ? WAIT_PENCHAN : WAIT_RYANMEN);
    } else {
      ScoreReading(s, i, MjNumberOf(start) == 0 ? WAIT_PENCHAN : WAIT_RYANMEN);
    }
  }
}

/* Splits the closed tiles left in s->counts into sets from the lowest kind up. */
static void FindSets(Scoring* s, uint8_t kind) {
  uint8_t* c = s->counts;
  const uint8_t block = s->blocks;
  while (kind < MJ_KINDS && !c[kind])
    kind++;
  if (kind == MJ_KINDS) {
    ScorePlacements(s);
    return;
  }
  s->blocks++;
  s->open[block] = 0;
  s->tile[block] = kind;
  if (c[kind] >= 3) {
    s->type[block] = BLOCK_PUNG;
    c[kind] = (uint8_t)(c[kind] - 3);
    FindSets(s, kind);
    c[kind] = (uint8_t)(c[kind] + 3);
  }
  if (kind < MJ_EAST && MjNumberOf(kind) <= 6 && c[kind + 1] && c[kind + 2]) {
    s->type[block] = BLOCK_SEQUENCE;
    c[kind]--;
    c[kind + 1]--;
    c[kind + 2]--;
    FindSets(s, kind);
    c[kind]++;
    c[kind + 1]++;
    c[kind + 2]++;
  }
  s->blocks--;
}

static void ScoreSevenPairs(Scoring* s) {
  ClearYaku(s);
  SituationYaku(s);
  ColourYaku(s);
  s->yaku[MJ_YAKU_CHIITOITSU] = 1;
  Keep(s, 25);
}

static void ScoreOrphans(Scoring* s) {
  ClearYaku(s);
  SituationYaku(s);
  s->yaku[MJ_YAKU_KOKUSHI] = 1;
  /* 20, and 10 for the closed ron or 2 for the tsumo, rounded up */
  Keep(s, 30);
}

/* Nine gates: one suit, closed, 1112345678999 and one more. */
static uint8_t IsNineGates(const Scoring* s) {
  static const uint8_t least[9] = {3, 1, 1, 1, 1, 1, 1, 1, 3};
  uint8_t group, i;
  if (s->win->meld_count) return 0;
  for (group = 0; group < 3; group++) {
    const uint8_t* c = s->held + 9 * group;
    uint8_t ok = 1;
    for (i = 0; i < 9; i++) {
      if (c[i] < least[i]) ok = 0;
    }
    if (ok) return 1;
  }
  return 0;
}

/* Checks the tiles: 14 in all, at most four of a kind, the winning tile among them. */
/* Whether every entry of a list is a kind. */
static uint8_t AreKinds(const uint8_t* kinds, uint8_t count) {
  uint8_t i;
  for (i = 0; i < count; i++) {
    if (kinds[i] >= MJ_KINDS) return 0;
  }
  return 1;
}

static uint8_t CheckTiles(Scoring* s) {
  const MjWin* win = s->win;
  uint8_t i, kind;
  if (win->meld_count > 4 || win->hand_count + 3 * win->meld_count != 14) return 0;
  if (win->tile >= MJ_KINDS || win->dora_count > MJ_MAX_DORA || win->ura_count > MJ_MAX_DORA)
    return 0;
  if (!AreKinds(win->hand, win->hand_count) || !AreKinds(win->dora, win->dora_count) ||
      !AreKinds(win->ura, win->ura_count)) {
    return 0;
  }
  for (kind = 0; kind < MJ_KINDS; kind++)
    s->counts[kind] = 0;
  for (i = 0; i < win->hand_count; i++)
    s->counts[win->hand[i]]++;
  if (!s->counts[win->tile]) return 0;
  for (kind = 0; kind < MJ_KINDS; kind++)
    s->held[kind] = s->counts[kind];
  s->closed = 1;
  for (i = 0; i < win->meld_count; i++) {
    const MjMeld* meld = &win->melds[i];
    if (meld->tile >= MJ_KINDS || meld->type > MJ_MELD_CLOSED_KAN) return 0;
    if (meld->type == MJ_MELD_CHI && (meld->tile >= MJ_EAST || MjNumberOf(meld->tile) > 6))
      return 0;
    if (meld->type != MJ_MELD_CLOSED_KAN) s->closed = 0;
    MjAddMeld(meld, s->held);
  }
  for (kind = 0; kind < MJ_KINDS; kind++) {
    if (s->held[kind] > 4) return 0;
  }
  return 1;
}

uint8_t MjScoreWin(const MjWin* win, MjScore* score) {
  Scoring s;
  uint8_t i, kind, pairs = 0;
  *score = no_score;
  s.win = win;
  s.found = 0;
  s.dealer = (uint8_t)(win->seat_wind == MJ_EAST);
  if (!CheckTiles(&s)) return 0;
  s.nine_gates = IsNineGates(&s);
  s.dora = CountDora(&s, win->dora, win->dora_count);
  s.ura = (uint8_t)((win->flags & MJ_WIN_RIICHI) ? CountDora(&s, win->ura, win->ura_count) : 0);
  if (s.closed && !win->meld_count) {
    if (MjOrphansShanten(s.counts) == -1) ScoreOrphans(&s);
    for (kind = 0; kind < MJ_KINDS; kind++) {
      if (s.counts[kind] == 2) pairs++;
    }
    if (pairs == 7) ScoreSevenPairs(&s);
  }
  /* The melds, then each pair with the sets the rest make. */
  for (i = 0; i < win->meld_count; i++) {
    const MjMeld* meld = &win->melds[i];
    s.tile[i] = meld->tile;
    s.type[i] = meld->type == MJ_MELD_CHI   ? BLOCK_SEQUENCE
                : meld->type == MJ_MELD_PON ? BLOCK_PUNG
                                            : BLOCK_KAN;
    s.open[i] = (uint8_t)(meld->type != MJ_MELD_CLOSED_KAN);
  }
  for (kind = 0; kind < MJ_KINDS; kind++) {
    if (s.counts[kind] < 2) continue;
    s.counts[kind] = (uint8_t)(s.counts[kind] - 2);
    s.pair = kind;
    s.blocks = win->meld_count;
    FindSets(&s, 0);
    s.counts[kind] = (uint8_t)(s.counts[kind] + 2);
  }
  if (!s.found) return 0;
  *score = s.best;
  return 1;
}

uint16_t MjHandValue(uint8_t han, uint8_t fu, uint8_t dealer, uint8_t tsumo, uint8_t* limit) {
  uint16_t base;
  *limit = MJ_LIMIT_NONE;
  if (!han) return 0;
  if (han >= 13) {
    *limit = MJ_LIMIT_YAKUMAN;
    base = 8000;
  } else if (han >= 11) {
    *limit = MJ_LIMIT_SANBAIMAN;
    base = 6000;
  } else if (han >= 8) {
    *limit = MJ_LIMIT_BAIMAN;
    base = 4000;
  } else if (han >= 6) {
    *limit = MJ_LIMIT_HANEMAN;
    base = 3000;
  } else {
    base = (uint16_t)((uint16_t)fu << (han + 2));
    if (han == 5 || base >= 2000) {
      *limit = MJ_LIMIT_MANGAN;
      base = 2000;
    }
  }
  if (tsumo) {
    const uint16_t double_share = (uint16_t)((2 * base + 99) / 100);
    if (dealer) return (uint16_t)(3 * double_share);
    return (uint16_t)(double_share + 2 * ((base + 99) / 100));
  }
  return (uint16_t)(((dealer ? 6 : 4) * base + 99) / 100);
}
