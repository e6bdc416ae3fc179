/* The course of a game: walls, deals, draws, discards, calls, riichi, furiten, wins,
 * exhaustive draws, payments, the passing of the deal and the end of the game. */
#include "mahjong.h"

#define LIVE_WALL_END (MJ_TILES - MJ_DEAD_WALL)
#define REPLACEMENTS LIVE_WALL_END /* the four replacement tiles begin the dead wall */
#define DORA_INDICATORS (LIVE_WALL_END + 4)
#define URA_INDICATORS (LIVE_WALL_END + 9)
#define TENPAI_PAYMENT 15 /* hundreds: the noten player pays the tenpai one at a draw */
#define HONBA_PAYMENT 3
#define RIICHI_STICK 10

static const MjScore no_score = {{0}, {0}, 0, 0, 0, 0, 0, 0, 0};

/* xorshift32 */
static uint16_t Random16(MjGame* game) {
  uint32_t x = game->random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  game->random = x;
  return (uint16_t)(x >> 16);
}

static uint8_t Opponent(uint8_t player) {
  return (uint8_t)(player ^ 1);
}

/* ---- What the players hold ------------------------------------------------------------ */

void MjCountHand(const MjPlayer* player, uint8_t* counts) {
  uint8_t i;
  for (i = 0; i < MJ_KINDS; i++)
    counts[i] = 0;
  for (i = 0; i < player->hand_count; i++)
    counts[player->hand[i]]++;
}

void MjCountHeld(const MjPlayer* player, uint8_t* held) {
  uint8_t i;
  MjCountHand(player, held);
  for (i = 0; i < player->meld_count; i++)
    MjAddMeld(&player->melds[i], held);
}

static uint8_t IsClosed(const MjPlayer* player) {
  uint8_t i;
  for (i = 0; i < player->meld_count; i++) {
    if (player->melds[i].type != MJ_MELD_CLOSED_KAN) return 0;
  }
  return 1;
}

/* Puts the hand in order, the drawn tile with the others. */
static void SortHand(MjPlayer* player) {
  uint8_t i, j;
  for (i = 1; i < player->hand_count; i++) {
    const uint8_t tile = player->hand[i];
    for (j = i; j > 0 && player->hand[j - 1] > tile; j--)
      player->hand[j] = player->hand[j - 1];
    player->hand[j] = tile;
  }
  player->drawn = 0;
}

static void RemoveAt(MjPlayer* player, uint8_t index) {
  uint8_t i;
  player->hand_count--;
  for (i = index; i < player->hand_count; i++)
    player->hand[i] = player->hand[i + 1];
}

static void RemoveKind(MjPlayer* player, uint8_t kind, uint8_t count) {
  uint8_t i = 0;
  while (count && i < player->hand_count) {
    if (player->hand[i] == kind) {
      RemoveAt(player, i);
      count--;
    } else {
      i++;
    }
  }
}

/* ---- Walls and deals ------------------------------------------------------------------ */

uint8_t MjWallLeft(const MjGame* game) {
  return (uint8_t)(game->live_end - game->next);
}
uint8_t MjDoraIndicatorCount(const MjGame* game) {
  return (uint8_t)(1 + game->kans);
}
uint8_t MjDoraIndicator(const MjGame* game, uint8_t i) {
  return game->wall[DORA_INDICATORS + i];
}
uint8_t MjUraIndicator(const MjGame* game, uint8_t i) {
  return game->wall[URA_INDICATORS + i];
}

uint8_t MjSeatWind(const MjGame* game, uint8_t player) {
  return (uint8_t)(player == game->dealer ? MJ_EAST : MJ_SOUTH);
}

static void Draw(MjGame* game, uint8_t player, uint8_t index) {
  MjPlayer* p = &game->player[player];
  p->hand[p->hand_count++] = game->wall[index];
  p->drawn = 1;
  game->phase = MJ_PHASE_TURN;
  game->actor = player;
}

static void StartHand(MjGame* game) {
  uint8_t i, kind, p;
  for (i = 0; i < MJ_TILES; i++)
    game->wall[i] = (uint8_t)(i >> 2);
  for (i = (uint8_t)(MJ_TILES - 1); i > 0; i--) {
    const uint8_t j = (uint8_t)(Random16(game) % (uint16_t)(i + 1));
    kind = game->wall[i];
    game->wall[i] = game->wall[j];
    game->wall[j] = kind;
  }
  for (p = 0; p < 2; p++) {
    MjPlayer* player = &game->player[p];
    const uint8_t first = (uint8_t)(p == game->dealer ? 0 : 13);
    for (i = 0; i < 13; i++)
      player->hand[i] = game->wall[first + i];
    player->hand_count = 13;
    SortHand(player);
    player->meld_count = 0;
    player->discard_count = 0;
    player->riichi = MJ_NOT_RIICHI;
    player->ippatsu = 0;
    player->passed_ron = 0;
    player->riichi_furiten = 0;
    player->riichi_mark = 0;
    player->forbidden = MJ_NO_TILE;
    player->forbidden_2 = MJ_NO_TILE;
  }
  game->next = 26;
  game->live_end = LIVE_WALL_END;
  game->kans = 0;
  game->calls = 0;
  game->rinshan = 0;
  game->riichi_pending = 0;
  game->offered = MJ_NO_TILE;
  Draw(game, game->dealer, game->next++);
}

void MjNewGame(MjGame* game, uint8_t south_game, uint8_t first_dealer, uint32_t seed) {
  uint8_t* bytes = (uint8_t*)game;
  uint16_t i;
  for (i = 0; i < sizeof(MjGame); i++)
    bytes[i] = 0;
  game->south_game = (uint8_t)(south_game != 0);
  game->first_dealer = (uint8_t)(first_dealer & 1);
  game->dealer = game->first_dealer;
  game->player[0].score = MJ_START_SCORE;
  game->player[1].score = MJ_START_SCORE;
  game->random = seed ? seed : 0x6D2B79F5UL;
  StartHand(game);
}

uint8_t MjLeader(const MjGame* game) {
  const int16_t a = game->player[0].score;
  const int16_t b = game->player[1].score;
  if (a == b) return game->first_dealer;
  return (uint8_t)(a > b ? 0 : 1);
}

void MjNextHand(MjGame* game) {
  const MjResult* result = &game->result;
  uint8_t keep, last;
  if (game->phase != MJ_PHASE_HAND_END) return;
  keep = (uint8_t)(result->kind == MJ_END_DRAW ? result->tenpai[game->dealer]
                                               : result->winner == game->dealer);
  last = (uint8_t)(game->round_wind == (game->south_game ? 1 : 0) && game->hand_number == 3);
  if (game->player[0].score < 0 || game->player[1].score < 0 || (last && !keep) ||
      (last && MjLeader(game) == game->dealer)) {
    game->player[MjLeader(game)].score =
        (int16_t)(game->player[MjLeader(game)].score + RIICHI_STICK * game->sticks);
    game->sticks = 0;
    game->phase = MJ_PHASE_GAME_END;
    return;
  }
  if (keep) {
    game->honba++;
  } else {
    game->honba = (uint8_t)(result->kind == MJ_END_DRAW ? game->honba + 1 : 0);
    game->dealer = Opponent(game->dealer);
    if (++game->hand_number == 4) {
      game->hand_number = 0;
      game->round_wind++;
    }
  }
  StartHand(game);
}

/* ---- Readiness and furiten ------------------------------------------------------------ */

static uint8_t Waits(const MjPlayer* player, uint8_t* waits) {
  uint8_t counts[MJ_KINDS], held[MJ_KINDS];
  MjCountHand(player, counts);
  MjCountHeld(player, held);
  return MjFindWaits(counts, player->meld_count, held, waits);
}

uint8_t MjIsTenpai(const MjGame* game, uint8_t player) {
  uint8_t waits[MJ_KINDS];
  const MjPlayer* p = &game->player[player];
  if (p->hand_count % 3 != 1) return 0;
  return (uint8_t)(Waits(p, waits) != 0);
}

/* Whether a wait of the 13 tiles lies among the player's own discards. */
static uint8_t DiscardFuriten(const MjPlayer* player) {
  uint8_t waits[MJ_KINDS];
  uint8_t i;
  if (!Waits(player, waits)) return 0;
  for (i = 0; i < player->discard_count; i++) {
    if (waits[player->discards[i] & MJ_DISCARD_KIND]) return 1;
  }
  return 0;
}

uint8_t MjIsFuriten(const MjGame* game, uint8_t player) {
  const MjPlayer* p = &game->player[player];
  if (p->hand_count % 3 != 1) return 0;
  return (uint8_t)(p->passed_ron || p->riichi_furiten || DiscardFuriten(p));
}

/* Whether `tile` completes the player's 13 tiles. */
static uint8_t Completes(const MjPlayer* player, uint8_t tile) {
  uint8_t counts[MJ_KINDS];
  MjCountHand(player, counts);
  counts[tile]++;
  return MjIsComplete(counts, player->meld_count);
}

/* ---- Scoring a win -------------------------------------------------------------------- */

static void FillWin(const MjGame* game, uint8_t player, uint8_t tile, uint8_t flags, MjWin* win) {
  const MjPlayer* p = &game->player[player];
  uint8_t i;
  win->hand_count = 0;
  for (i = 0; i < p->hand_count; i++)
    win->hand[win->hand_count++] = p->hand[i];
  if (!(flags & MJ_WIN_TSUMO)) win->hand[win->hand_count++] = tile;
  win->meld_count = p->meld_count;
  for (i = 0; i < p->meld_count; i++)
    win->melds[i] = p->melds[i];
  win->tile = tile;
  if (p->riichi) flags |= MJ_WIN_RIICHI;
  if (p->riichi == MJ_DOUBLE_RIICHI) flags |= MJ_WIN_DOUBLE_RIICHI;
  if (p->ippatsu) flags |= MJ_WIN_IPPATSU;
  if (MjWallLeft(game) == 0) flags |= MJ_WIN_LAST_TILE;
  win->flags = flags;
  win->round_wind = (uint8_t)(MJ_EAST + game->round_wind);
  win->seat_wind = MjSeatWind(game, player);
  win->dora_count = MjDoraIndicatorCount(game);
  win->ura_count = p->riichi ? win->dora_count : 0;
  for (i = 0; i < win->dora_count; i++) {
    win->dora[i] = MjDoraOf(MjDoraIndicator(game, i));
    win->ura[i] = MjDoraOf(MjUraIndicator(game, i));
  }
}

/* The score of a tsumo by the actor, or of a ron of the offered tile; 0 when there is no
 * win (not complete, no yaku, furiten). */
static uint8_t ScoreOption(const MjGame* game, uint8_t tsumo, MjScore* score) {
  MjWin win;
  const MjPlayer* p = &game->player[game->actor];
  uint8_t flags = 0, tile;
  if (tsumo) {
    tile = p->hand[p->hand_count - 1];
    flags = MJ_WIN_TSUMO;
    if (game->rinshan) flags |= MJ_WIN_RINSHAN;
    if (!p->discard_count && !game->calls) flags |= MJ_WIN_FIRST_DRAW;
  } else {
    tile = game->offered;
    if (!Completes(p, tile) || MjIsFuriten(game, game->actor)) return 0;
    if (game->phase == MJ_PHASE_CHANKAN) flags = MJ_WIN_CHANKAN;
  }
  FillWin(game, game->actor, tile, flags, &win);
  if (!MjScoreWin(&win, score)) return 0;
  /* a closed kan is robbed only for thirteen orphans */
  return (uint8_t)(game->phase != MJ_PHASE_CHANKAN || game->kan_type != MJ_MELD_CLOSED_KAN ||
                   score->yaku[0] == MJ_YAKU_KOKUSHI);
}

static void Settle(MjGame* game, uint8_t winner, uint8_t kind, uint8_t tile, const MjScore* score) {
  MjResult* result = &game->result;
  const int16_t paid = (int16_t)(score->value + HONBA_PAYMENT * game->honba);
  result->score = *score;
  result->kind = kind;
  result->winner = winner;
  result->tile = tile;
  result->tenpai[0] = 0;
  result->tenpai[1] = 0;
  result->change[winner] = (int16_t)(paid + RIICHI_STICK * game->sticks);
  result->change[Opponent(winner)] = (int16_t)-paid;
  result->ura_count = game->player[winner].riichi ? MjDoraIndicatorCount(game) : 0;
  game->player[winner].score = (int16_t)(game->player[winner].score + result->change[winner]);
  game->player[Opponent(winner)].score = (int16_t)(game->player[Opponent(winner)].score - paid);
  game->sticks = 0;
  game->phase = MJ_PHASE_HAND_END;
}

static void ExhaustiveDraw(MjGame* game) {
  MjResult* result = &game->result;
  uint8_t p;
  result->score = no_score;
  result->kind = MJ_END_DRAW;
  result->winner = 0;
  result->tile = MJ_NO_TILE;
  result->ura_count = 0;
  for (p = 0; p < 2; p++)
    result->tenpai[p] = MjIsTenpai(game, p);
  for (p = 0; p < 2; p++) {
    result->change[p] = 0;
    if (result->tenpai[p] && !result->tenpai[Opponent(p)]) result->change[p] = TENPAI_PAYMENT;
    if (!result->tenpai[p] && result->tenpai[Opponent(p)]) result->change[p] = -TENPAI_PAYMENT;
    game->player[p].score = (int16_t)(game->player[p].score + result->change[p]);
  }
  game->phase = MJ_PHASE_HAND_END;
}

/* ---- Listing the actions -------------------------------------------------------------- */

typedef struct {
  MjAction* actions;
  uint8_t count;
} ActionList;

static void Add(ActionList* list, uint8_t type, uint8_t index, uint8_t tile) {
  MjAction* action = &list->actions[list->count++];
  action->type = type;
  action->index = index;
  action->tile = tile;
}

static uint8_t Forbidden(const MjPlayer* player, uint8_t kind) {
  return (uint8_t)(kind == player->forbidden || kind == player->forbidden_2);
}

/* Whether the tiles the player holds besides `counts` (3n+1 closed tiles of shanten 0) leave
 * a wait to win on: always, unless the player holds all four of some kind, which might be
 * the only waits. */
static uint8_t LiveReady(const uint8_t* counts, uint8_t melds, const uint8_t* held) {
  uint8_t kind;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    if (held[kind] >= 4) return MjHasWait(counts, melds, held);
  }
  return 1;
}

/* The kinds whose discard leaves the 3n+2 tiles ready (with a wait not all in the hand). */
static void ReadyDiscards(const MjPlayer* player, uint8_t* ready) {
  uint8_t counts[MJ_KINDS], held[MJ_KINDS];
  int8_t after[MJ_KINDS];
  uint8_t kind;
  MjCountHand(player, counts);
  MjCountHeld(player, held);
  MjShantenAfterDiscards(counts, player->meld_count, 0, after);
  for (kind = 0; kind < MJ_KINDS; kind++) {
    ready[kind] = 0;
    if (after[kind] != 0) continue;
    counts[kind]--;
    held[kind]--;
    ready[kind] = LiveReady(counts, player->meld_count, held);
    counts[kind]++;
    held[kind]++;
  }
}

/* Whether a riichi hand may declare a closed kan of the tile it drew: the waits stay the
 * same. */
static uint8_t KanKeepsWaits(const MjPlayer* player, uint8_t kind) {
  uint8_t counts[MJ_KINDS], held[MJ_KINDS], before[MJ_KINDS], after[MJ_KINDS];
  uint8_t i;
  if (player->hand[player->hand_count - 1] != kind) return 0;
  MjCountHand(player, counts);
  MjCountHeld(player, held);
  counts[kind]--;
  if (!MjFindWaits(counts, player->meld_count, held, before)) return 0;
  counts[kind] = (uint8_t)(counts[kind] - 3);
  MjFindWaits(counts, (uint8_t)(player->meld_count + 1), held, after);
  for (i = 0; i < MJ_KINDS; i++) {
    if (before[i] != after[i]) return 0;
  }
  return 1;
}

/* Whether the actor may discard hand[index] on its turn: a riichi hand only the tile it drew,
 * a caller nothing its call forbids. */
static uint8_t MayDiscard(const MjPlayer* p, uint8_t index) {
  if (index >= p->hand_count) return 0;
  if (p->riichi && (!p->drawn || index != p->hand_count - 1)) return 0;
  return (uint8_t)!Forbidden(p, p->hand[index]);
}

/* Whether a riichi may be declared now, whatever the discard: a closed hand after a draw, not
 * in riichi yet, with 1,000 points and two tiles left to draw. */
static uint8_t RiichiConditions(const MjGame* game, const MjPlayer* p) {
  return (uint8_t)(p->drawn && !p->riichi && IsClosed(p) && p->score >= RIICHI_STICK &&
                   MjWallLeft(game) >= 2);
}

uint8_t MjMayRiichi(const MjGame* game, uint8_t index) {
  const MjPlayer* p = &game->player[game->actor];
  uint8_t counts[MJ_KINDS], held[MJ_KINDS];
  if (game->phase != MJ_PHASE_TURN || index >= p->hand_count || !RiichiConditions(game, p))
    return 0;
  MjCountHand(p, counts);
  MjCountHeld(p, held);
  counts[p->hand[index]]--;
  held[p->hand[index]]--;
  return (uint8_t)(MjShanten(counts, p->meld_count) == 0 && LiveReady(counts, p->meld_count, held));
}

static void ListTurn(const MjGame* game, ActionList* list, uint8_t riichi) {
  const MjPlayer* p = &game->player[game->actor];
  uint8_t counts[MJ_KINDS], ready[MJ_KINDS];
  uint8_t i, kind;
  MjScore score;
  const uint8_t last = (uint8_t)(p->hand_count - 1);
  const uint8_t can_kan = (uint8_t)(p->drawn && game->kans < 4 && MjWallLeft(game) >= 1);
  for (i = 0; i < p->hand_count; i++) {
    if (MayDiscard(p, i)) Add(list, MJ_ACTION_DISCARD, i, p->hand[i]);
  }
  if (riichi && RiichiConditions(game, p)) {
    ReadyDiscards(p, ready);
    for (i = 0; i < p->hand_count; i++) {
      if (ready[p->hand[i]]) Add(list, MJ_ACTION_RIICHI, i, p->hand[i]);
    }
  }
  if (p->drawn && ScoreOption(game, 1, &score)) Add(list, MJ_ACTION_TSUMO, last, p->hand[last]);
  if (!can_kan) return;
  MjCountHand(p, counts);
  for (kind = 0; kind < MJ_KINDS; kind++) {
    if (counts[kind] == 4 && (!p->riichi || KanKeepsWaits(p, kind))) {
      Add(list, MJ_ACTION_CLOSED_KAN, 0, kind);
    }
  }
  for (i = 0; i < p->meld_count; i++) {
    kind = p->melds[i].tile;
    if (p->melds[i].type == MJ_MELD_PON && counts[kind]) Add(list, MJ_ACTION_ADDED_KAN, 0, kind);
  }
}

/* Whether the tiles left after a call hold one the caller may discard. */
static uint8_t LeavesDiscard(const uint8_t* counts, uint8_t forbidden, uint8_t forbidden_2) {
  uint8_t kind;
  for (kind = 0; kind < MJ_KINDS; kind++) {
    if (counts[kind] && kind != forbidden && kind != forbidden_2) return 1;
  }
  return 0;
}

uint8_t MjSwapKind(uint8_t low, uint8_t tile) {
  if (tile == low && MjNumberOf(low) <= 5) return (uint8_t)(low + 3);
  if (tile == low + 2 && MjNumberOf(low) >= 1) return (uint8_t)(low - 1);
  return MJ_NO_TILE;
}

static void ListCall(const MjGame* game, ActionList* list) {
  const MjPlayer* p = &game->player[game->actor];
  const uint8_t tile = game->offered;
  uint8_t counts[MJ_KINDS];
  MjScore score;
  uint8_t low;
  if (ScoreOption(game, 0, &score)) Add(list, MJ_ACTION_RON, 0, tile);
  if (game->phase == MJ_PHASE_CHANKAN || p->riichi || MjWallLeft(game) == 0) {
    Add(list, MJ_ACTION_SKIP, 0, tile);
    return;
  }
  MjCountHand(p, counts);
  if (tile < MJ_EAST) {
    const uint8_t number = MjNumberOf(tile);
    for (low = (uint8_t)(number >= 2 ? tile - 2 : tile - number); low <= tile; low++) {
      const uint8_t* c = counts;
      uint8_t ok;
      if (MjNumberOf(low) > 6 || MjGroupOf(low) != MjGroupOf(tile)) continue;
      if ((low != tile && !c[low]) || (low + 1 != tile && !c[low + 1]) ||
          (low + 2 != tile && !c[low + 2])) {
        continue;
      }
      counts[low]--;
      counts[low + 1]--;
      counts[low + 2]--;
      counts[tile]++;
      ok = LeavesDiscard(counts, tile, MjSwapKind(low, tile));
      counts[low]++;
      counts[low + 1]++;
      counts[low + 2]++;
      counts[tile]--;
      if (ok) Add(list, MJ_ACTION_CHI, 0, low);
    }
  }
  if (counts[tile] >= 2) {
    counts[tile] = (uint8_t)(counts[tile] - 2);
    if (LeavesDiscard(counts, tile, MJ_NO_TILE)) Add(list, MJ_ACTION_PON, 0, tile);
    counts[tile] = (uint8_t)(counts[tile] + 2);
  }
  if (counts[tile] == 3 && game->kans < 4) Add(list, MJ_ACTION_OPEN_KAN, 0, tile);
  Add(list, MJ_ACTION_SKIP, 0, tile);
}

static uint8_t List(const MjGame* game, MjAction* actions, uint8_t riichi) {
  ActionList list;
  list.actions = actions;
  list.count = 0;
  if (game->phase == MJ_PHASE_TURN) {
    ListTurn(game, &list, riichi);
  } else if (game->phase == MJ_PHASE_CALL || game->phase == MJ_PHASE_CHANKAN) {
    ListCall(game, &list);
  }
  return list.count;
}

uint8_t MjListActions(const MjGame* game, MjAction* actions) {
  return List(game, actions, 1);
}
uint8_t MjListPlainActions(const MjGame* game, MjAction* actions) {
  return List(game, actions, 0);
}

/* ---- Playing them --------------------------------------------------------------------- */

static void PayRiichiStick(MjGame* game) {
  if (!game->riichi_pending) return;
  game->player[game->riichi_pending - 1].score =
      (int16_t)(game->player[game->riichi_pending - 1].score - RIICHI_STICK);
  game->sticks++;
  game->riichi_pending = 0;
}

static void ClearIppatsu(MjGame* game) {
  game->player[0].ippatsu = 0;
  game->player[1].ippatsu = 0;
}

/* A kan's replacement tile: the next of the four, a new dora indicator, and the live wall one
 * shorter. */
static void DrawReplacement(MjGame* game, uint8_t player) {
  game->kans++;
  game->live_end--;
  game->rinshan = 1;
  Draw(game, player, (uint8_t)(REPLACEMENTS + game->kans - 1));
}

/* Whether a completing offered tile was one the passer could have taken: any but a closed
 * kan's, which only thirteen orphans may rob. */
static uint8_t RonShape(const MjGame* game, const MjPlayer* passer) {
  uint8_t counts[MJ_KINDS];
  if (game->phase != MJ_PHASE_CHANKAN || game->kan_type != MJ_MELD_CLOSED_KAN) return 1;
  MjCountHand(passer, counts);
  counts[game->offered]++;
  return (uint8_t)(passer->meld_count == 0 && MjOrphansShanten(counts) == -1);
}

/* Whether the opponent has anything but skip on the offered tile. */
static uint8_t OfferHasChoice(MjGame* game) {
  MjAction actions[MJ_MAX_ACTIONS];
  return (uint8_t)(MjListPlainActions(game, actions) > 1);
}

/* The offered tile is not taken: a tile that completed the passer's hand makes them
 * furiten, and the game goes on. */
static void Pass(MjGame* game) {
  MjPlayer* passer = &game->player[game->actor];
  const uint8_t from = Opponent(game->actor);
  if (Completes(passer, game->offered) && RonShape(game, passer)) {
    passer->passed_ron = 1;
    if (passer->riichi) passer->riichi_furiten = 1;
  }
  if (game->phase == MJ_PHASE_CHANKAN) {
    MjPlayer* declarer = &game->player[from];
    uint8_t i;
    game->calls++;
    ClearIppatsu(game);
    if (game->kan_type == MJ_MELD_ADDED_KAN) {
      RemoveKind(declarer, game->offered, 1);
      for (i = 0; i < declarer->meld_count; i++) {
        if (declarer->melds[i].type == MJ_MELD_PON && declarer->melds[i].tile == game->offered) {
          declarer->melds[i].type = MJ_MELD_ADDED_KAN;
        }
      }
    } else {
      MjMeld* meld = &declarer->melds[declarer->meld_count++];
      RemoveKind(declarer, game->offered, 4);
      meld->type = MJ_MELD_CLOSED_KAN;
      meld->tile = game->offered;
      meld->called = MJ_NO_TILE;
    }
    SortHand(declarer);
    game->offered = MJ_NO_TILE;
    DrawReplacement(game, from);
    return;
  }
  PayRiichiStick(game);
  game->offered = MJ_NO_TILE;
  if (MjWallLeft(game) == 0) {
    ExhaustiveDraw(game);
    return;
  }
  game->rinshan = 0;
  Draw(game, game->actor, game->next++);
}

/* Offers the tile to the opponent of the actor: as a call phase when they have a choice. */
static void Offer(MjGame* game, uint8_t phase, uint8_t tile) {
  game->offered = tile;
  game->phase = phase;
  game->actor = Opponent(game->actor);
  if (!OfferHasChoice(game)) Pass(game);
}

static void Discard(MjGame* game, uint8_t index, uint8_t riichi) {
  MjPlayer* p = &game->player[game->actor];
  const uint8_t tile = p->hand[index];
  RemoveAt(p, index);
  SortHand(p);
  if (riichi) {
    p->riichi = (uint8_t)(!p->discard_count && !game->calls ? MJ_DOUBLE_RIICHI : MJ_RIICHI);
    p->ippatsu = 1;
    p->riichi_mark = game->player[Opponent(game->actor)].discard_count;
    game->riichi_pending = (uint8_t)(game->actor + 1);
  } else {
    p->ippatsu = 0;
  }
  p->discards[p->discard_count++] = (uint8_t)(tile | (riichi ? MJ_DISCARD_RIICHI : 0));
  p->passed_ron = 0;
  p->forbidden = MJ_NO_TILE;
  p->forbidden_2 = MJ_NO_TILE;
  game->rinshan = 0;
  Offer(game, MJ_PHASE_CALL, tile);
}

/* Chi, pon or open kan of the offered tile. */
static void Call(MjGame* game, uint8_t type, uint8_t low) {
  MjPlayer* p = &game->player[game->actor];
  MjPlayer* from = &game->player[Opponent(game->actor)];
  MjMeld* meld = &p->melds[p->meld_count++];
  const uint8_t tile = game->offered;
  PayRiichiStick(game);
  from->discards[from->discard_count - 1] |= MJ_DISCARD_CALLED;
  meld->type = type;
  meld->tile = low;
  meld->called = tile;
  if (type == MJ_MELD_CHI) {
    uint8_t k;
    for (k = low; k < low + 3; k++) {
      if (k != tile) RemoveKind(p, k, 1);
    }
    p->forbidden = tile;
    p->forbidden_2 = MjSwapKind(low, tile);
  } else {
    RemoveKind(p, tile, (uint8_t)(type == MJ_MELD_PON ? 2 : 3));
    p->forbidden = (uint8_t)(type == MJ_MELD_PON ? tile : MJ_NO_TILE);
  }
  p->drawn = 0;
  game->calls++;
  ClearIppatsu(game);
  game->offered = MJ_NO_TILE;
  game->phase = MJ_PHASE_TURN;
  if (type == MJ_MELD_OPEN_KAN) DrawReplacement(game, game->actor);
}

static void Kan(MjGame* game, uint8_t type, uint8_t kind) {
  game->kan_type = type;
  /* The opponent may rob the kan first: its tiles stay in the hand, and it counts as a call
   * (ending ippatsu), once it is made (Pass). */
  Offer(game, MJ_PHASE_CHANKAN, kind);
}

/* A tsumo of the drawn tile or a ron of the offered one, when the rules allow it: the win
 * scored once, for the check and the payment. */
static uint8_t Win(MjGame* game, const MjAction* action) {
  MjScore score;
  const MjPlayer* p = &game->player[game->actor];
  const uint8_t tsumo = (uint8_t)(action->type == MJ_ACTION_TSUMO);
  uint8_t tile;
  if (tsumo) {
    if (game->phase != MJ_PHASE_TURN || !p->drawn) return 0;
    tile = p->hand[p->hand_count - 1];
  } else {
    if (game->phase != MJ_PHASE_CALL && game->phase != MJ_PHASE_CHANKAN) return 0;
    tile = game->offered;
  }
  if (action->tile != tile || !ScoreOption(game, tsumo, &score)) return 0;
  /* a riichi discard that is ronned pays no stick */
  game->riichi_pending = 0;
  Settle(game, game->actor, tsumo ? MJ_END_TSUMO : MJ_END_RON, tile, &score);
  return 1;
}

static uint8_t Allowed(const MjGame* game, const MjAction* action) {
  MjAction actions[MJ_MAX_ACTIONS];
  uint8_t count, i;
  /* discards and riichi one by one; the rest from the list without the riichi discards */
  if (game->phase == MJ_PHASE_TURN &&
      (action->type == MJ_ACTION_DISCARD || action->type == MJ_ACTION_RIICHI)) {
    const MjPlayer* p = &game->player[game->actor];
    if (!MayDiscard(p, action->index) || p->hand[action->index] != action->tile) return 0;
    return (uint8_t)(action->type == MJ_ACTION_DISCARD || MjMayRiichi(game, action->index));
  }
  count = MjListPlainActions(game, actions);
  for (i = 0; i < count; i++) {
    const MjAction* a = &actions[i];
    if (a->type != action->type || a->tile != action->tile) continue;
    if ((a->type == MJ_ACTION_DISCARD || a->type == MJ_ACTION_RIICHI) && a->index != action->index)
      continue;
    return 1;
  }
  return 0;
}

uint8_t MjApplyAction(MjGame* game, const MjAction* action) {
  if (action->type == MJ_ACTION_TSUMO || action->type == MJ_ACTION_RON) return Win(game, action);
  if (!Allowed(game, action)) return 0;
  switch (action->type) {
    case MJ_ACTION_DISCARD:
      Discard(game, action->index, 0);
      break;
    case MJ_ACTION_RIICHI:
      Discard(game, action->index, 1);
      break;
    case MJ_ACTION_CLOSED_KAN:
      Kan(game, MJ_MELD_CLOSED_KAN, action->tile);
      break;
    case MJ_ACTION_ADDED_KAN:
      Kan(game, MJ_MELD_ADDED_KAN, action->tile);
      break;
    case MJ_ACTION_CHI:
      Call(game, MJ_MELD_CHI, action->tile);
      break;
    case MJ_ACTION_PON:
      Call(game, MJ_MELD_PON, game->offered);
      break;
    case MJ_ACTION_OPEN_KAN:
      Call(game, MJ_MELD_OPEN_KAN, game->offered);
      break;
    default:
      Pass(game);
      break;
  }
  return 1;
}
