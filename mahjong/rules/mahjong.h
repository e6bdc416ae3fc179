/* Two-player riichi mahjong: the tiles, the wall, the hands, the calls, the yaku, fu and
 * points, the shanten count, and the CPU opponent. Portable C for both builds: gcc on the
 * host (the tests and mahjong-rules) and SDCC for the board (-mz80, 16-bit int, no float,
 * no allocation, no library). All state lives in records the caller owns and passes by
 * pointer, tables are const and no file has variables of its own, so the code can sit in a
 * bank. RULES.md beside this file states the rules as played. */
#ifndef MAHJONG_H
#define MAHJONG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Tiles --------------------------------------------------------------------------- */

/* A tile is its kind: 0-8 the characters (man) 1-9, 9-17 the circles (pin) 1-9, 18-26 the
 * bamboos (sou) 1-9, then East, South, West, North, White, Green and Red. There are four
 * tiles of each kind and no red fives. */
#define MJ_KINDS 34
#define MJ_TILES 136
#define MJ_EAST 27
#define MJ_SOUTH 28
#define MJ_WEST 29
#define MJ_NORTH 30
#define MJ_WHITE 31
#define MJ_GREEN 32
#define MJ_RED 33
#define MJ_NO_TILE 0xFF

#define MJ_IS_HONOR(kind) ((kind) >= MJ_EAST)
/* The suit (0 man, 1 pin, 2 sou) or 3 for the honors, and the number 0-8 within it. */
uint8_t MjGroupOf(uint8_t kind);
uint8_t MjNumberOf(uint8_t kind);
uint8_t MjIsTerminalOrHonor(uint8_t kind);
/* The dora that an indicator shows: the next number in its suit (9 to 1), the next wind
 * (North to East) or the next dragon (Red to White). */
uint8_t MjDoraOf(uint8_t indicator);

/* ---- Shanten -------------------------------------------------------------------------- */

/* How far a suit (or the honors) goes towards a hand: for each head (0 or 1 pair set aside
 * as the hand's pair) and number of sets m (0-4), 1 + the most taatsu (pairs and partial
 * sequences) the remaining tiles make, at most 5 - m; 0 when no split has m sets. The
 * entries of a head run from m = 0 up to the last split's sets with no 0 between. */
typedef struct {
  uint8_t taatsu[2][5];
} MjGroupValue;

/* Evaluates the nine counts of a suit (honors: the seven counts of the honors, which make
 * no sequences). Returns the work done, in search steps (at most MJ_GROUP_STEPS_MAX). */
#define MJ_GROUP_STEPS_MAX 200
uint16_t MjEvaluateGroup(const uint8_t* counts, uint8_t honors, MjGroupValue* value);
/* The value of two groups together. */
void MjMergeGroups(const MjGroupValue* a, const MjGroupValue* b, MjGroupValue* sum);
/* The standard-form shanten of the four groups merged into `value`, beside `melds` called
 * sets; of a and b together without making their sum. */
int8_t MjValueShanten(const MjGroupValue* value, uint8_t melds);
int8_t MjPairShanten(const MjGroupValue* a, const MjGroupValue* b, uint8_t melds);

/* Shanten of the closed tiles `counts` (34 counts, 3n+1 or 3n+2 tiles) beside `melds`
 * called sets: the fewest tiles to exchange for a ready hand (0: ready, -1: complete), the
 * least of the standard form, seven pairs and thirteen orphans (these two only with no
 * melds). */
int8_t MjShanten(const uint8_t* counts, uint8_t melds);
int8_t MjStandardShanten(const uint8_t* counts, uint8_t melds);
int8_t MjPairsShanten(const uint8_t* counts);
int8_t MjOrphansShanten(const uint8_t* counts);
/* What seven pairs and thirteen orphans count in a hand, kept to find their shanten after a
 * tile goes out and another comes in without counting the hand again. */
typedef struct {
  uint8_t pairs;        /* kinds held twice or more */
  uint8_t kinds;        /* kinds held */
  uint8_t orphans;      /* terminal and honor kinds held */
  uint8_t orphan_pairs; /* of those, held twice or more */
} MjSpecialCounts;

void MjCountSpecial(const uint8_t* counts, MjSpecialCounts* special);
/* The lesser of the seven-pairs and thirteen-orphans shanten of `counts` (which `special`
 * counts) with one `out` taken away and one `in` added (MJ_NO_TILE: none). */
int8_t MjSpecialShanten(const MjSpecialCounts* special, const uint8_t* counts, uint8_t out,
                        uint8_t in);

/* The shanten left after discarding one tile of each kind present in the 3n+2 closed tiles,
 * in after[kind] (34 entries; 127 for the kinds absent), when some discard can leave `most`
 * or less: else every entry is 127, found from the 14 tiles alone. */
void MjShantenAfterDiscards(const uint8_t* counts, uint8_t melds, int8_t most, int8_t* after);
/* Whether the 3n+2 closed tiles make a winning shape (sets and a pair, seven different
 * pairs, or thirteen orphans). */
uint8_t MjIsComplete(const uint8_t* counts, uint8_t melds);
/* The kinds that would complete 3n+1 closed tiles, one flag a kind in `waits` (34 bytes);
 * returns their number. A kind of which the player holds all four (hand and melds, in
 * `held`, or 0 for the hand alone) is no wait. MjHasWait only says whether there is one. */
uint8_t MjFindWaits(const uint8_t* counts, uint8_t melds, const uint8_t* held, uint8_t* waits);
uint8_t MjHasWait(const uint8_t* counts, uint8_t melds, const uint8_t* held);

/* ---- Scoring -------------------------------------------------------------------------- */

/* The yaku, in the order a result lists them. MjYakuName gives each its fixed spelling. */
enum {
  MJ_YAKU_RIICHI,
  MJ_YAKU_DOUBLE_RIICHI,
  MJ_YAKU_IPPATSU,
  MJ_YAKU_MENZEN_TSUMO,
  MJ_YAKU_PINFU,
  MJ_YAKU_TANYAO,
  MJ_YAKU_IIPEIKOU,
  MJ_YAKU_HAKU,
  MJ_YAKU_HATSU,
  MJ_YAKU_CHUN,
  MJ_YAKU_SEAT_WIND,
  MJ_YAKU_ROUND_WIND,
  MJ_YAKU_HAITEI,
  MJ_YAKU_HOUTEI,
  MJ_YAKU_RINSHAN,
  MJ_YAKU_CHANKAN,
  MJ_YAKU_CHIITOITSU,
  MJ_YAKU_SANSHOKU,
  MJ_YAKU_ITTSU,
  MJ_YAKU_CHANTA,
  MJ_YAKU_TOITOI,
  MJ_YAKU_SANANKOU,
  MJ_YAKU_SANKANTSU,
  MJ_YAKU_SANSHOKU_DOUKOU,
  MJ_YAKU_SHOUSANGEN,
  MJ_YAKU_HONROUTOU,
  MJ_YAKU_HONITSU,
  MJ_YAKU_JUNCHAN,
  MJ_YAKU_RYANPEIKOU,
  MJ_YAKU_CHINITSU,
  /* the yakuman */
  MJ_YAKU_KOKUSHI,
  MJ_YAKU_SUUANKOU,
  MJ_YAKU_DAISANGEN,
  MJ_YAKU_SHOUSUUSHII,
  MJ_YAKU_DAISUUSHII,
  MJ_YAKU_TSUUIISOU,
  MJ_YAKU_CHINROUTOU,
  MJ_YAKU_RYUUIISOU,
  MJ_YAKU_CHUUREN,
  MJ_YAKU_SUUKANTSU,
  MJ_YAKU_TENHOU,
  MJ_YAKU_CHIIHOU,
  MJ_YAKU_COUNT
};
#define MJ_FIRST_YAKUMAN MJ_YAKU_KOKUSHI
const char* MjYakuName(uint8_t yaku);

/* A called set. `tile` is its kind, for a chi the lowest of the three; `called` is the kind
 * taken from the opponent (MJ_NO_TILE for a closed kan). */
enum { MJ_MELD_CHI, MJ_MELD_PON, MJ_MELD_OPEN_KAN, MJ_MELD_ADDED_KAN, MJ_MELD_CLOSED_KAN };
typedef struct {
  uint8_t type;
  uint8_t tile;
  uint8_t called;
} MjMeld;

/* Adds a meld's tiles (four for a kan) to 34 counts by kind. */
void MjAddMeld(const MjMeld* meld, uint8_t* counts);

/* What a win is scored on. */
#define MJ_WIN_TSUMO 0x01         /* else ron */
#define MJ_WIN_RIICHI 0x02        /* the winner has declared riichi */
#define MJ_WIN_DOUBLE_RIICHI 0x04 /* with MJ_WIN_RIICHI: on the first go-around */
#define MJ_WIN_IPPATSU 0x08       /* within the go-around after the riichi, no call between */
#define MJ_WIN_LAST_TILE 0x10     /* on the last tile of the wall (haitei) or its discard */
#define MJ_WIN_RINSHAN 0x20       /* on a kan's replacement tile */
#define MJ_WIN_CHANKAN 0x40       /* on the tile robbed from a kan */
#define MJ_WIN_FIRST_DRAW 0x80    /* tsumo on the first draw, no call before (tenhou, chiihou) */
#define MJ_MAX_DORA 10

typedef struct {
  uint8_t hand[14]; /* the closed tiles, the winning tile among them */
  uint8_t hand_count;
  MjMeld melds[4];
  uint8_t meld_count;
  uint8_t tile; /* the winning tile */
  uint8_t flags;
  uint8_t round_wind;        /* MJ_EAST ... */
  uint8_t seat_wind;         /* MJ_EAST for the dealer */
  uint8_t dora[MJ_MAX_DORA]; /* the dora themselves, one entry per indicator */
  uint8_t dora_count;
  uint8_t ura[MJ_MAX_DORA]; /* the ura-dora, counted only with riichi */
  uint8_t ura_count;
} MjWin;

/* The limits a hand's points reach. */
enum {
  MJ_LIMIT_NONE,
  MJ_LIMIT_MANGAN,
  MJ_LIMIT_HANEMAN,
  MJ_LIMIT_BAIMAN,
  MJ_LIMIT_SANBAIMAN,
  MJ_LIMIT_YAKUMAN
};
#define MJ_MAX_YAKU 12

typedef struct {
  uint8_t yaku[MJ_MAX_YAKU];
  uint8_t yaku_han[MJ_MAX_YAKU]; /* 13 for each yakuman */
  uint8_t yaku_count;
  uint8_t dora; /* dora and ura-dora counted (none with a yakuman) */
  uint8_t ura;
  uint8_t han; /* yaku and dora together; 13 or more for a yakuman */
  uint8_t fu;
  uint8_t limit;
  uint16_t value; /* in hundreds: what a four-player table pays for it in all, honba aside */
} MjScore;

/* Scores the best reading of a winning hand. Returns 0 (score cleared) when the tiles do
 * not win or the win has no yaku. */
uint8_t MjScoreWin(const MjWin* win, MjScore* score);
/* The four-player total in hundreds for han and fu, by the standard table with its limits:
 * mangan from 5 han, 4 han from 40 fu and 3 han from 70 fu, haneman 6-7, baiman 8-10,
 * sanbaiman 11-12, yakuman 13 and more; the dealer's value is 1.5 times. */
uint16_t MjHandValue(uint8_t han, uint8_t fu, uint8_t dealer, uint8_t tsumo, uint8_t* limit);

/* ---- The game ------------------------------------------------------------------------- */

#define MJ_DEAD_WALL 14
#define MJ_MAX_DISCARDS 60
#define MJ_START_SCORE 250 /* in hundreds */

/* A discard's flags beside its kind (low six bits). */
#define MJ_DISCARD_KIND 0x3F
#define MJ_DISCARD_RIICHI 0x40 /* the tile laid sideways for the riichi */
#define MJ_DISCARD_CALLED 0x80 /* taken by the opponent into a meld */

enum { MJ_NOT_RIICHI, MJ_RIICHI, MJ_DOUBLE_RIICHI };

typedef struct {
  uint8_t hand[14]; /* closed tiles in order, the one just drawn last while `drawn` */
  uint8_t hand_count;
  uint8_t drawn;
  MjMeld melds[4];
  uint8_t meld_count;
  uint8_t discards[MJ_MAX_DISCARDS];
  uint8_t discard_count;
  int16_t score; /* in hundreds of points */
  uint8_t riichi;
  uint8_t ippatsu;        /* a riichi's ippatsu chance is open */
  uint8_t passed_ron;     /* passed a winning tile since the own last discard */
  uint8_t riichi_furiten; /* passed a winning tile after the own riichi */
  uint8_t riichi_mark;    /* the opponent's discard count when this player declared riichi:
                           * the opponent's discards from there on are safe against it */
  uint8_t forbidden;      /* after a chi or pon: the kinds it may not discard, two at most */
  uint8_t forbidden_2;
} MjPlayer;

/* Where a game stands: who acts (`actor`) and how. */
enum {
  MJ_PHASE_TURN,     /* the actor has drawn or called: discard, riichi, kan or tsumo */
  MJ_PHASE_CALL,     /* the actor may ron, chi, pon or kan the opponent's discard */
  MJ_PHASE_CHANKAN,  /* the actor may ron the tile the opponent adds to (or closes) a kan */
  MJ_PHASE_HAND_END, /* the hand is over: `result`; MjNextHand goes on */
  MJ_PHASE_GAME_END  /* the game is over */
};

enum { MJ_END_TSUMO, MJ_END_RON, MJ_END_DRAW };

typedef struct {
  uint8_t kind; /* MJ_END_... */
  uint8_t winner;
  uint8_t tile;      /* the winning tile */
  MjScore score;     /* of the win */
  uint8_t tenpai[2]; /* at an exhaustive draw */
  int16_t change[2]; /* the points each player gained (lost when negative), in hundreds */
  uint8_t ura_count; /* ura-dora indicators shown (wall after the dora indicators) */
} MjResult;

typedef struct {
  MjPlayer player[2];
  uint8_t wall[MJ_TILES]; /* the live wall from the front, the dead wall the last 14 */
  uint8_t next;           /* the next live tile */
  uint8_t live_end;       /* one past the last live tile: each kan's replacement shortens it */
  uint8_t kans;           /* kans declared this hand */
  uint8_t south_game;     /* an East and South game, else East only */
  uint8_t round_wind;     /* 0 East, 1 South */
  uint8_t hand_number;    /* 0-3 within the round */
  uint8_t first_dealer;
  uint8_t dealer;
  uint8_t honba;
  uint8_t sticks; /* riichi sticks on the table */
  uint8_t phase;
  uint8_t actor;
  uint8_t offered;        /* the tile the opponent may take (MJ_PHASE_CALL, MJ_PHASE_CHANKAN) */
  uint8_t calls;          /* melds declared this hand, closed kans included */
  uint8_t rinshan;        /* the actor's last tile is a kan's replacement */
  uint8_t kan_type;       /* MJ_PHASE_CHANKAN: MJ_MELD_ADDED_KAN or MJ_MELD_CLOSED_KAN */
  uint8_t riichi_pending; /* 1 + the player whose riichi discard is on offer: the stick is
                           * paid once it passes */
  MjResult result;
  uint32_t random;
} MjGame;

/* Starts a game: both players at 25,000, `first_dealer` (0 or 1) deals first; `seed` (any)
 * shuffles the walls. The first hand is dealt. */
void MjNewGame(MjGame* game, uint8_t south_game, uint8_t first_dealer, uint32_t seed);
/* After MJ_PHASE_HAND_END: the next hand, or MJ_PHASE_GAME_END. */
void MjNextHand(MjGame* game);

/* What a player may do. */
enum {
  MJ_ACTION_DISCARD, /* `index`: the position in the hand */
  MJ_ACTION_RIICHI,  /* riichi and discard hand[index] */
  MJ_ACTION_TSUMO,
  MJ_ACTION_CLOSED_KAN, /* of `tile` */
  MJ_ACTION_ADDED_KAN,  /* the fourth `tile` onto its pon */
  MJ_ACTION_RON,
  MJ_ACTION_CHI, /* the offered tile with two of the hand: the sequence from `tile` */
  MJ_ACTION_PON,
  MJ_ACTION_OPEN_KAN,
  MJ_ACTION_SKIP
};
#define MJ_MAX_ACTIONS 34
#define MJ_MAX_CANDIDATES 14

typedef struct {
  uint8_t type;
  uint8_t index; /* a discard's position in the hand */
  uint8_t tile;  /* the kind discarded, declared or called; a chi's lowest kind */
} MjAction;

/* The actions open to game->actor now, in the order of the enum above; returns how many.
 * MjListPlainActions leaves out the riichi discards, which cost the most to find, for a
 * caller that asks MjMayRiichi about the one discard it has in mind. */
uint8_t MjListActions(const MjGame* game, MjAction* actions);
uint8_t MjListPlainActions(const MjGame* game, MjAction* actions);
uint8_t MjMayRiichi(const MjGame* game, uint8_t index);
/* Plays an action of the actor. Returns 0, changing nothing, when it is not allowed. */
uint8_t MjApplyAction(MjGame* game, const MjAction* action);

/* After a chi of `tile` into the sequence from `low`: the kind at the sequence's far end,
 * which swap-calling bars besides the called kind (MJ_NO_TILE when the tile was the middle
 * one or the far end lies outside the suit). */
uint8_t MjSwapKind(uint8_t low, uint8_t tile);

/* Tiles left to draw in the live wall. */
uint8_t MjWallLeft(const MjGame* game);
/* The dora indicators shown (1 + kans) and the i-th of them; the i-th ura-dora indicator. */
uint8_t MjDoraIndicatorCount(const MjGame* game);
uint8_t MjDoraIndicator(const MjGame* game, uint8_t i);
uint8_t MjUraIndicator(const MjGame* game, uint8_t i);
/* The seat wind (MJ_EAST or MJ_SOUTH) of a player in this hand. */
uint8_t MjSeatWind(const MjGame* game, uint8_t player);
/* Whether the player's 13 tiles are ready, and whether a ron is barred to them now. */
uint8_t MjIsTenpai(const MjGame* game, uint8_t player);
uint8_t MjIsFuriten(const MjGame* game, uint8_t player);
/* The player ahead at the end (ties go to the first dealer). */
uint8_t MjLeader(const MjGame* game);
/* The closed tiles and melds of a player counted by kind, 34 bytes each; `held` counts the
 * melds' tiles too. */
void MjCountHand(const MjPlayer* player, uint8_t* counts);
void MjCountHeld(const MjPlayer* player, uint8_t* held);

/* ---- The CPU opponent ------------------------------------------------------------------ */

/* Levels of play, from the naive (lowest shanten, any such discard, calls only on value
 * pairs, no defence) to the strongest (tile acceptance, yaku and dora, defence against a
 * riichi, looking a draw further). */
#define MJ_LEVELS 4

/* The CPU's decision for game->actor (in a turn, call or chankan phase), made a bounded step
 * at a time: MjThinkStart, then MjThinkStep until it returns 1; `choice` then holds one of
 * the actions MjListActions gives. A step evaluates at most one suit (MJ_GROUP_STEPS_MAX
 * search steps) and a few merges; a whole think stops looking further once it has spent
 * MJ_THINK_BUDGET search steps (merges and the like counted as steps too) and decides on what
 * it has. The CPU sees only what its player sees: its hand, the discards, the melds, the
 * dora indicators and the scores. */
#define MJ_THINK_BUDGET 2200
#define MJ_MAX_IMPROVING 24

typedef struct {
  uint8_t kind;         /* the discard */
  int8_t shanten;       /* of the tiles left */
  uint8_t accepted;     /* unseen tiles that lower it */
  uint8_t accepting[3]; /* which of the improving draws do, a bit each */
  uint16_t further;     /* those draws' own acceptance, by their number (strongest level) */
  MjGroupValue rest;    /* its group without it */
} MjCandidate;

typedef struct {
  uint8_t level;
  uint8_t player;
  uint8_t stage;
  uint8_t done;
  uint16_t spent; /* search steps so far, merges counted too */
  MjAction choice;
  MjAction actions[MJ_MAX_ACTIONS];
  uint8_t action_count;
  uint8_t unseen[MJ_KINDS]; /* tiles not in sight */
  /* the hand being evaluated: the player's own, or as it would be after a call */
  uint8_t counts[MJ_KINDS];
  uint8_t melds;
  MjSpecialCounts special;
  MjGroupValue groups[4];
  MjGroupValue others[4];   /* the groups but one */
  MjGroupValue others_2[6]; /* the groups but two, by pair */
  MjCandidate candidates[MJ_MAX_CANDIDATES];
  uint8_t candidate_count;
  int8_t best_shanten;                 /* of the best discard */
  uint8_t improving[MJ_MAX_IMPROVING]; /* draws that would lower it, with their groups */
  MjGroupValue improved[MJ_MAX_IMPROVING];
  uint8_t improving_count;
  uint8_t cursor; /* the candidate, kind or call being worked on */
  uint8_t inner;
  /* looking a draw further: the two discards compared, the draw and the next draw on
   * trial, the groups after the first draw and what its next draws accept */
  uint8_t top[2];
  uint8_t deep;
  uint8_t set_up;
  uint8_t further_ready;
  uint8_t further_count;
  MjGroupValue drawn_group;
  MjGroupValue others_drawn[4];
  /* calls: the shanten now, the option on trial and the best one found */
  int8_t base_shanten;
  uint8_t option;
  uint8_t best_option;
  int8_t best_option_shanten;
} MjThink;

void MjThinkStart(MjThink* think, const MjGame* game, uint8_t level);
uint8_t MjThinkStep(MjThink* think, const MjGame* game);

#ifdef __cplusplus
}
#endif

#endif
