/* Constant tables in ROM, so that the frame loop looks positions up rather than multiplying
 * (the Z80 has no multiply instruction). */
#include "tables.h"

#include "romset_layout.h"

#define ROW19(r) r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r, r
const uint8_t CellRow[GRID_CELLS] = {ROW19(0), ROW19(1), ROW19(2), ROW19(3), ROW19(4),
                                     ROW19(5), ROW19(6), ROW19(7), ROW19(8), ROW19(9)};

#define COLUMNS19 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18
const uint8_t CellColumn[GRID_CELLS] = {COLUMNS19, COLUMNS19, COLUMNS19, COLUMNS19, COLUMNS19,
                                        COLUMNS19, COLUMNS19, COLUMNS19, COLUMNS19, COLUMNS19};

/* Board row r's cells are tile records r * 17 to r * 17 + 16; the border has none. */
#define BORDER_ROW                                                                                \
  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, \
      0xFF, 0xFF, 0xFF
#define RECORD(r, c) (uint8_t)((r)*17 + (c))
#define BOARD_ROW(r)                                                                        \
  0xFF, RECORD(r, 0), RECORD(r, 1), RECORD(r, 2), RECORD(r, 3), RECORD(r, 4), RECORD(r, 5), \
      RECORD(r, 6), RECORD(r, 7), RECORD(r, 8), RECORD(r, 9), RECORD(r, 10), RECORD(r, 11), \
      RECORD(r, 12), RECORD(r, 13), RECORD(r, 14), RECORD(r, 15), RECORD(r, 16), 0xFF
const uint8_t CellRecord[GRID_CELLS] = {BORDER_ROW,   BOARD_ROW(0), BOARD_ROW(1), BOARD_ROW(2),
                                        BOARD_ROW(3), BOARD_ROW(4), BOARD_ROW(5), BOARD_ROW(6),
                                        BOARD_ROW(7), BORDER_ROW};

/* The tiles' top-left corners; the border columns and rows hold where a path runs outside
 * the board (see PathX, PathY in game.c). */
#define X(c) (BOARD_X + (c)*TILE_PITCH_X)
const int16_t ColumnX[GRID_W] = {X(-1), X(0),  X(1),  X(2),  X(3),  X(4),  X(5),  X(6),  X(7), X(8),
                                 X(9),  X(10), X(11), X(12), X(13), X(14), X(15), X(16), X(17)};
#define Y(r) (BOARD_Y + (r)*TILE_PITCH_Y)
const int16_t RowY[GRID_H] = {Y(-1), Y(0), Y(1), Y(2), Y(3), Y(4), Y(5), Y(6), Y(7), Y(8)};

#define TILE(n) GFX_TILES + (n)*TILE_WORDS
const uint32_t TileWord[TILE_IMAGES] = {
    TILE(0),  TILE(1),  TILE(2),  TILE(3),  TILE(4),  TILE(5),  TILE(6),  TILE(7),  TILE(8),
    TILE(9),  TILE(10), TILE(11), TILE(12), TILE(13), TILE(14), TILE(15), TILE(16), TILE(17),
    TILE(18), TILE(19), TILE(20), TILE(21), TILE(22), TILE(23), TILE(24), TILE(25), TILE(26),
    TILE(27), TILE(28), TILE(29), TILE(30), TILE(31), TILE(32), TILE(33), TILE(34)};
