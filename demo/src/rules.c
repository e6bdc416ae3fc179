#include "rules.h"

uint8_t Grid[GRID_CELLS];
uint8_t TilesLeft;
uint8_t FoundA;
uint8_t FoundB;

/* Tiles counted along every grid row and column: rowPrefix[r][c] is the number of tiles in
 * row r left of column c, so a stretch of a line is empty when two entries agree. */
static uint8_t rowPrefix[GRID_H][GRID_W + 1];
static uint8_t columnPrefix[GRID_W][GRID_H + 1];

/* For each tile, how far the empty cells reach from it in a straight line: the first and
 * last grid row of its column, and column of its row, that it can see (its own included). */
static uint8_t reachUp[GRID_CELLS];
static uint8_t reachDown[GRID_CELLS];
static uint8_t reachLeft[GRID_CELLS];
static uint8_t reachRight[GRID_CELLS];

/* The cells of each kind still on the board. */
static uint8_t kindCells[TILE_KINDS][4];
static uint8_t kindCount[TILE_KINDS];

static uint8_t scratch[BOARD_TILES];
static uint16_t randomState = 1;

/* The search: kind, then the pair (i, j) of its cells. */
static uint8_t searchStatus;
static uint8_t searchKind;
static uint8_t searchesDone;
static uint8_t searchI;
static uint8_t searchJ;
static uint8_t searchFirstKind;

void SeedRandom(uint16_t seed) {
  randomState = seed ? seed : 0xACE1;
}

uint8_t Random8(void) {
  /* xorshift, 16 bits */
  randomState ^= randomState << 7;
  randomState ^= randomState >> 9;
  randomState ^= randomState << 8;
  return (uint8_t)randomState;
}

static uint8_t RandomBelow(uint8_t limit) {
  uint8_t mask = 1;
  uint8_t value;
  while (mask < limit - 1)
    mask = (uint8_t)((mask << 1) | 1);
  do {
    value = Random8() & mask;
  } while (value >= limit);
  return value;
}

void RulesInit(void) {
  uint8_t cell;
  for (cell = 0; cell < GRID_CELLS; cell++)
    Grid[cell] = 0;
}

static void CountRow(uint8_t row) {
  uint8_t* prefix = rowPrefix[row];
  const uint8_t* cell = &Grid[(uint8_t)(row * GRID_W)];
  uint8_t count = 0;
  uint8_t column;
  for (column = 0; column < GRID_W; column++) {
    prefix[column] = count;
    if (cell[column]) count++;
  }
  prefix[GRID_W] = count;
}

static void CountColumn(uint8_t column) {
  uint8_t* prefix = columnPrefix[column];
  const uint8_t* cell = &Grid[column];
  uint8_t count = 0;
  uint8_t row;
  for (row = 0; row < GRID_H; row++) {
    prefix[row] = count;
    if (*cell) count++;
    cell += GRID_W;
  }
  prefix[GRID_H] = count;
}

/* The cells strictly between columns first and last (first < last) of a row are empty. */
static uint8_t RowClear(uint8_t row, uint8_t first, uint8_t last) {
  const uint8_t* prefix = rowPrefix[row];
  return prefix[last] == prefix[(uint8_t)(first + 1)];
}

static uint8_t ColumnClear(uint8_t column, uint8_t first, uint8_t last) {
  const uint8_t* prefix = columnPrefix[column];
  return prefix[last] == prefix[(uint8_t)(first + 1)];
}

static void ReachAlongRow(uint8_t row) {
  uint8_t* cell = &Grid[(uint8_t)(row * GRID_W)];
  const uint8_t base = (uint8_t)(row * GRID_W);
  uint8_t column;
  uint8_t reach = 0; /* the border column 0 is always empty */
  /* Left to right: a tile sees left up to the cell after the previous tile. */
  for (column = 1; column < GRID_W - 1; column++) {
    if (cell[column]) {
      reachLeft[(uint8_t)(base + column)] = reach;
      reach = (uint8_t)(column + 1);
    }
  }
  reach = GRID_W - 1;
  for (column = GRID_W - 2; column > 0; column--) {
    if (cell[column]) {
      reachRight[(uint8_t)(base + column)] = reach;
      reach = (uint8_t)(column - 1);
    }
  }
}

static void ReachAlongColumn(uint8_t column) {
  uint8_t row;
  uint8_t reach = 0;
  uint8_t cell = (uint8_t)(GRID_W + column);
  for (row = 1; row < GRID_H - 1; row++) {
    if (Grid[cell]) {
      reachUp[cell] = reach;
      reach = (uint8_t)(row + 1);
    }
    cell += GRID_W;
  }
  reach = GRID_H - 1;
  cell = (uint8_t)((GRID_H - 2) * GRID_W + column);
  for (row = GRID_H - 2; row > 0; row--) {
    if (Grid[cell]) {
      reachDown[cell] = reach;
      reach = (uint8_t)(row - 1);
    }
    cell -= GRID_W;
  }
}

static void RebuildAll(void) {
  uint8_t i;
  uint8_t cell;
  TilesLeft = 0;
  for (i = 0; i < TILE_KINDS; i++)
    kindCount[i] = 0;
  for (cell = 0; cell < GRID_CELLS; cell++) {
    const uint8_t kind = Grid[cell];
    if (kind) {
      kindCells[kind - 1][kindCount[kind - 1]++] = cell;
      TilesLeft++;
    }
  }
  for (i = 0; i < GRID_H; i++) {
    CountRow(i);
    ReachAlongRow(i);
  }
  for (i = 0; i < GRID_W; i++) {
    CountColumn(i);
    ReachAlongColumn(i);
  }
}

void DealBoard(void) {
  uint8_t i;
  uint8_t row;
  uint8_t column;
  for (i = 0; i < BOARD_TILES; i++)
    scratch[i] = (uint8_t)(i / 4 + 1);
  /* Fisher-Yates. */
  for (i = (uint8_t)(BOARD_TILES - 1); i > 0; i--) {
    const uint8_t j = RandomBelow((uint8_t)(i + 1));
    const uint8_t kind = scratch[i];
    scratch[i] = scratch[j];
    scratch[j] = kind;
  }
  i = 0;
  for (row = 0; row < BOARD_ROWS; row++) {
    for (column = 0; column < BOARD_COLS; column++)
      Grid[BOARD_CELL(row, column)] = scratch[i++];
  }
  RebuildAll();
}

void ShuffleBoard(void) {
  uint8_t cell;
  uint8_t count = 0;
  uint8_t i;
  for (cell = 0; cell < GRID_CELLS; cell++) {
    if (Grid[cell]) scratch[count++] = Grid[cell];
  }
  for (i = count - 1; i > 0; i--) {
    const uint8_t j = RandomBelow((uint8_t)(i + 1));
    const uint8_t kind = scratch[i];
    scratch[i] = scratch[j];
    scratch[j] = kind;
  }
  i = 0;
  for (cell = 0; cell < GRID_CELLS; cell++) {
    if (Grid[cell]) Grid[cell] = scratch[i++];
  }
  RebuildAll();
}

static uint8_t Distance(uint8_t a, uint8_t b) {
  return a > b ? (uint8_t)(a - b) : (uint8_t)(b - a);
}

static void StorePath(Path* path, uint8_t r0, uint8_t c0, uint8_t r1, uint8_t c1, uint8_t r2,
                      uint8_t c2, uint8_t r3, uint8_t c3) {
  /* Corners that coincide with the tile they turn at are left out. */
  uint8_t n = 0;
  path->row[n] = r0;
  path->column[n++] = c0;
  if (r1 != r0 || c1 != c0) {
    path->row[n] = r1;
    path->column[n++] = c1;
  }
  if (r2 != path->row[n - 1] || c2 != path->column[n - 1]) {
    path->row[n] = r2;
    path->column[n++] = c2;
  }
  if (r3 != path->row[n - 1] || c3 != path->column[n - 1]) {
    path->row[n] = r3;
    path->column[n++] = c3;
  }
  path->points = n;
}

uint8_t CanConnect(uint8_t a, uint8_t b, Path* path) {
  const uint8_t ra = CellRow[a];
  const uint8_t ca = CellColumn[a];
  const uint8_t rb = CellRow[b];
  const uint8_t cb = CellColumn[b];
  uint8_t best = 0xFF;
  uint8_t low;
  uint8_t high;
  uint8_t line;

  /* One straight segment. */
  if (ra == rb && RowClear(ra, ca < cb ? ca : cb, ca < cb ? cb : ca)) {
    if (path) StorePath(path, ra, ca, ra, ca, rb, cb, rb, cb);
    return 1;
  }
  if (ca == cb && ColumnClear(ca, ra < rb ? ra : rb, ra < rb ? rb : ra)) {
    if (path) StorePath(path, ra, ca, ra, ca, rb, cb, rb, cb);
    return 1;
  }

  /* Up or down from both tiles to a common row, and across it. */
  if (ca != cb) {
    const uint8_t first = ca < cb ? ca : cb;
    const uint8_t last = ca < cb ? cb : ca;
    low = reachUp[a] > reachUp[b] ? reachUp[a] : reachUp[b];
    high = reachDown[a] < reachDown[b] ? reachDown[a] : reachDown[b];
    for (line = low; line <= high; line++) {
      if (RowClear(line, first, last)) {
        const uint8_t length = (uint8_t)(Distance(line, ra) + Distance(line, rb));
        if (!path) return 1;
        if (length < best) {
          best = length;
          StorePath(path, ra, ca, line, ca, line, cb, rb, cb);
        }
      }
    }
  }
  /* Left or right from both tiles to a common column, and along it. */
  if (ra != rb) {
    const uint8_t first = ra < rb ? ra : rb;
    const uint8_t last = ra < rb ? rb : ra;
    low = reachLeft[a] > reachLeft[b] ? reachLeft[a] : reachLeft[b];
    high = reachRight[a] < reachRight[b] ? reachRight[a] : reachRight[b];
    for (line = low; line <= high; line++) {
      if (ColumnClear(line, first, last)) {
        const uint8_t length = (uint8_t)(Distance(line, ca) + Distance(line, cb));
        if (!path) return 1;
        if (length < best) {
          best = length;
          StorePath(path, ra, ca, ra, line, rb, line, rb, cb);
        }
      }
    }
  }
  return best != 0xFF;
}

static void ForgetCell(uint8_t cell) {
  const uint8_t kind = (uint8_t)(Grid[cell] - 1);
  uint8_t* cells = kindCells[kind];
  uint8_t i;
  for (i = 0; i < kindCount[kind]; i++) {
    if (cells[i] == cell) {
      cells[i] = cells[--kindCount[kind]];
      break;
    }
  }
  Grid[cell] = 0;
  TilesLeft--;
}

void RemovePair(uint8_t a, uint8_t b) {
  ForgetCell(a);
  ForgetCell(b);
  CountRow(CellRow[a]);
  ReachAlongRow(CellRow[a]);
  CountColumn(CellColumn[a]);
  ReachAlongColumn(CellColumn[a]);
  if (CellRow[b] != CellRow[a]) {
    CountRow(CellRow[b]);
    ReachAlongRow(CellRow[b]);
  }
  if (CellColumn[b] != CellColumn[a]) {
    CountColumn(CellColumn[b]);
    ReachAlongColumn(CellColumn[b]);
  }
}

void SearchStart(void) {
  /* Start at another kind each time, so that hints vary. */
  searchFirstKind = (uint8_t)(searchFirstKind + 11);
  if (searchFirstKind >= TILE_KINDS) searchFirstKind -= TILE_KINDS;
  searchKind = searchFirstKind;
  searchesDone = 0;
  searchI = 0;
  searchJ = 1;
  searchStatus = TilesLeft ? SEARCH_RUNNING : SEARCH_NONE;
}

uint8_t SearchStatus(void) {
  return searchStatus;
}

uint8_t SearchStep(uint8_t checks) {
  while (searchStatus == SEARCH_RUNNING && checks) {
    const uint8_t count = kindCount[searchKind];
    if (searchJ < count) {
      const uint8_t a = kindCells[searchKind][searchI];
      const uint8_t b = kindCells[searchKind][searchJ];
      checks--;
      if (CanConnect(a, b, 0)) {
        FoundA = a;
        FoundB = b;
        searchStatus = SEARCH_FOUND;
        break;
      }
      searchJ++;
      continue;
    }
    /* Next i, or the next kind. */
    searchI++;
    searchJ = (uint8_t)(searchI + 1);
    if (searchJ < count) continue;
    searchI = 0;
    searchJ = 1;
    if (++searchesDone == TILE_KINDS) {
      searchStatus = SEARCH_NONE;
      break;
    }
    if (++searchKind == TILE_KINDS) searchKind = 0;
  }
  return searchStatus;
}
