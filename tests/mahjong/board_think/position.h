/* A position the measuring program thinks over, set up the same way on the board and on
 * the host: a fresh table from `seed` with player 1's tiles replaced, on its first turn (14
 * tiles, the last one just drawn) or on the opponent's first discard `offered` (13 tiles). */
#ifndef BOARD_THINK_POSITION_H
#define BOARD_THINK_POSITION_H

#include <stdint.h>

#include "mahjong.h"

#ifdef __cplusplus
extern "C" {
#endif

void SetUpPosition(MjGame* game, const uint8_t* tiles, uint8_t offered, uint32_t seed);

#ifdef __cplusplus
}
#endif

#endif
