/* Constant tables for the board (tables.c). */
#ifndef DEMO_TABLES_H
#define DEMO_TABLES_H

#include <stdint.h>

#include "art_layout.h"

#define GRID_W (BOARD_COLS + 2)
#define GRID_H (BOARD_ROWS + 2)
#define GRID_CELLS (GRID_W * GRID_H)

extern const uint8_t CellRow[GRID_CELLS];    /* grid row 0-9 (board row + 1) */
extern const uint8_t CellColumn[GRID_CELLS]; /* grid column 0-18 (board column + 1) */
extern const uint8_t CellRecord[GRID_CELLS]; /* the cell's tile record, 0xFF on the border */
extern const int16_t ColumnX[GRID_W];        /* left edge of a grid column's tiles */
extern const int16_t RowY[GRID_H];           /* top edge of a grid row's tiles */
extern const uint32_t TileWord[TILE_IMAGES]; /* the graphics ROM word of each tile image */

#endif
