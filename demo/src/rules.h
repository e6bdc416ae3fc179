/* Shisen-sho: 17 x 8 tiles, four of each of 34 kinds. Two tiles of the same kind are
 * removed when a path of at most three straight segments joins them through empty cells;
 * the path may run outside the board. The board is kept inside a grid with an empty border
 * of one cell, so that the outside is just more empty cells. */
#ifndef DEMO_RULES_H
#define DEMO_RULES_H

#include <stdint.h>

#include "art_layout.h"
#include "tables.h"

#define BOARD_TILES (BOARD_COLS * BOARD_ROWS)
#define NO_CELL 0xFF

/* Cell of a board position (row 0-7, column 0-16). */
#define BOARD_CELL(row, column) ((uint8_t)(((row) + 1) * GRID_W + (column) + 1))

extern uint8_t Grid[GRID_CELLS]; /* 0 empty, else kind + 1 */
extern uint8_t TilesLeft;

/* A path as its corners in grid coordinates, from the first tile to the second. */
typedef struct {
  uint8_t points;
  uint8_t row[4];
  uint8_t column[4];
} Path;

void RulesInit(void);
void SeedRandom(uint16_t seed);
uint8_t Random8(void);

void DealBoard(void);
/* Mixes the tiles left over the cells they occupy. */
void ShuffleBoard(void);
/* Whether the tiles in cells a and b (same kind, a != b) are joined by a path; the
 * shortest one goes into `path` when it is not 0. */
uint8_t CanConnect(uint8_t a, uint8_t b, Path* path);
void RemovePair(uint8_t a, uint8_t b);

/* Looking for a pair that can be removed, a few checks at a time. */
#define SEARCH_RUNNING 0
#define SEARCH_FOUND 1
#define SEARCH_NONE 2
void SearchStart(void);
uint8_t SearchStep(uint8_t checks);
uint8_t SearchStatus(void);
extern uint8_t FoundA;
extern uint8_t FoundB;

#endif
