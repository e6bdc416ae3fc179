#include "position.h"

void SetUpPosition(MjGame* game, const uint8_t* tiles, uint8_t offered, uint32_t seed) {
  MjPlayer* me = &game->player[0];
  uint8_t k;
  MjNewGame(game, 0, 0, seed);
  if (offered == MJ_NO_TILE) {
    for (k = 0; k < 14; k++)
      me->hand[k] = tiles[k];
    me->hand_count = 14;
    me->drawn = 1;
    return;
  }
  for (k = 0; k < 13; k++)
    me->hand[k] = tiles[k];
  me->hand_count = 13;
  me->drawn = 0;
  game->player[1].discards[0] = offered;
  game->player[1].discard_count = 1;
  game->phase = MJ_PHASE_CALL;
  game->actor = 0;
  game->offered = offered;
}
