/* The game screen: the board, the selection cursor or pointer, picking pairs, the path of a
 * match, hints, shuffles when no pair is left, the clock and the status line. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "rules.h"
#include "screens.h"
#include "sound.h"
#include "tables.h"
#include "video.h"

/* Plays one game from the deal to a cleared board or an expired clock. RunGame's loop takes the
   input first, then runs the clock and the countdowns, looks for a stuck board, and rebuilds the
   lists that changed before the frame is shown. The tiles lie in a list built once per game, whose
   records DrawCell alters in place whenever the state of a cell changes, while the effects are
   built afresh in each pass. Most of the state is a set of frame counters, where zero means that
   the thing is over; input and clock wait while a deal or shuffle runs. */
#define GAME_SECONDS 300
#define HINT_PENALTY 10            /* seconds */
#define TIMER_TICKS_PER_SECOND 235 /* four 0x42 interrupts a frame, 58.8 frames a second */
#define MATCH_POINTS 10
#define CHAIN_POINTS 5
#define CHAIN_FRAMES 300 /* a match within 5 s of the last one adds to the chain */
#define PATH_FRAMES 20
#define HINT_FRAMES 240
#define DEAL_STEPS 30
#define MESSAGE_FRAMES 90
#define SHUFFLE_FRAMES 60
#define PENALTY_FRAMES 120

#define HINT_BUTTON_X 452
#define HINT_BUTTON_Y 1

uint16_t GameScore;
uint16_t GameTimeLeft;
uint16_t GameTimeBonus;

static uint8_t cursorRow;
static uint8_t cursorColumn;
static int16_t cursorX;
static int16_t cursorY;
static uint8_t picked;
static uint8_t hintA;
static uint8_t hintB;
static uint8_t hintFrames;
static Path path;
static uint8_t pathFrames;
static uint8_t vanishA;
static uint8_t vanishB;
static uint8_t vanishKind;
static uint8_t lastPoints;
static uint8_t chain;
static uint16_t chainFrames;
static uint16_t timerAccumulator;
static uint8_t lastTimer;
static uint8_t dealStep;
static uint8_t shuffleFrames;
static uint8_t messageFrames;
static uint8_t animation;
static uint8_t pairsFound;
static uint8_t shuffles;
static uint8_t penaltyFrames;

/* What the status line shows, to redraw it only when something changed. */
static uint8_t shownCredits = 0xFF;
/* No real score or time of a game reaches this value: the clock starts at 300. Setting shownTime
   back to it forces the status line to be rebuilt. */
static uint16_t shownScore = 0xFFFF;
static uint16_t shownTime = 0xFFFF;
static uint8_t shownTiles = 0xFF;

int16_t CellX(uint8_t cell) {
  return ColumnX[CellColumn[cell]];
}

int16_t CellY(uint8_t cell) {
  return RowY[CellRow[cell]];
}

/* Turns a screen position into a grid cell by counting how many whole pitches fit. Positions left
   of or above the board are refused first, since the loops would otherwise leave them in column or
   row 0. */
uint8_t CellAt(int16_t x, int16_t y) {
  uint8_t row = 0;
  uint8_t column = 0;
  if (x < BOARD_X || y < BOARD_Y) return NO_CELL;
  x -= BOARD_X;
  y -= BOARD_Y;
  while (x >= TILE_PITCH_X) {
    x -= TILE_PITCH_X;
    column++;
  }
  while (y >= TILE_PITCH_Y) {
    y -= TILE_PITCH_Y;
    row++;
  }
  if (row >= BOARD_ROWS || column >= BOARD_COLS) return NO_CELL;
  return BOARD_CELL(row, column);
}

/* The board as it stands, for the tests (the diagnostic block). */
static void RecordBoard(void) {
  uint8_t cell;
  /* The range leaves out the top and bottom border rows of the grid; other cells without a tile
     record are passed over by the NO_CELL test. */
  for (cell = GRID_W; cell < GRID_CELLS - GRID_W; cell++) {
    const uint8_t record = CellRecord[cell];
    if (record != NO_CELL) Diagnostic.board[record] = Grid[cell];
  }
}

/* The centre of a grid cell as the path is drawn; the border cells sit in the margins. */
static int16_t PathX(uint8_t column) {
  /* A path may run around the board, so the outermost grid columns get places just outside the
     tiles instead of a tile's centre. */
  if (column == 0) return BOARD_X - 8;
  if (column == GRID_W - 1) return BOARD_X + BOARD_COLS * TILE_PITCH_X + 6;
  return ColumnX[column] + TILE_FACE_W / 2;
}

static int16_t PathY(uint8_t row) {
  if (row == 0) return BOARD_Y - 3;
  if (row == GRID_H - 1) return BOARD_Y + BOARD_ROWS * TILE_PITCH_Y + 3;
  return RowY[row] + TILE_FACE_H / 2;
}

/* Brings the tile record of a cell up to date: its kind and palette bank, or hidden below
 * the screen. The record's place never changes. */
static void DrawCell(uint8_t cell) {
  /* The cell must have a tile record: with NO_CELL in CellRecord the index would be meaningless,
     which is why DrawAllCells tests it first. */
  Blit* blit = &TileList.items[CellRecord[cell]];
  const uint8_t kind = Grid[cell];
  uint8_t bank = BANK_TILES;
  const uint8_t* word;
  /* Hidden are empty cells, a matched pair while its path shows, and diagonals not yet dealt. With
     dealStep 5 the limit is 6, so row 2, column 4 shows and row 3, column 4 does not. */
  if (kind == 0 || (pathFrames && (cell == vanishA || cell == vanishB)) ||
      (uint8_t)(CellRow[cell] + CellColumn[cell]) > (uint8_t)(dealStep + 1)) {
    blit->high |= BLIT_BELOW_SCREEN;
    return;
  }
  /* The selection wins over the hint when a tile is both. */
  if (cell == picked) {
    bank = BANK_PICKED;
  } else if (hintFrames && (cell == hintA || cell == hintB)) {
    bank = BANK_HINT;
  }
  /* Kind 0 means empty, so the images start at kind 1. The low three bytes of the word are the
     blit's source. */
  word = (const uint8_t*)&TileWord[kind - 1];
  blit->source[0] = word[0];
  blit->source[1] = word[1];
  blit->source[2] = word[2];
  blit->mode = bank;
  blit->high &= (uint8_t)~BLIT_BELOW_SCREEN;
}

static void DrawAllCells(void) {
  uint8_t cell;
  for (cell = GRID_W; cell < GRID_CELLS - GRID_W; cell++) {
    if (CellRecord[cell] != NO_CELL) DrawCell(cell);
  }
}

/* The cells of one diagonal (grid row + column), which the deal turns over together. */
static void DrawDiagonal(uint8_t diagonal) {
  uint8_t row;
  for (row = 1; row <= BOARD_ROWS; row++) {
    const uint8_t column = (uint8_t)(diagonal - row);
    /* The first test keeps the unsigned column from becoming zero or wrapping: diagonal 5 gives
       column 3 in row 2, but row 5 would give 0 and row 6 would give 255. */
    if (diagonal > row && column <= BOARD_COLS) DrawCell((uint8_t)(row * GRID_W + column));
  }
}

/* One record per board cell, in rows from the top left, so that each tile's side lies under
 * the faces of the tiles to its right and below. */
static void BuildBoardList(void) {
  Blit tile;
  uint8_t row;
  uint8_t column;
  SetCopy(&tile, TileWord[0], TILE_IMAGE_W, TILE_IMAGE_H, BANK_TILES);
  ListClear(&TileList);
  for (row = 1; row <= BOARD_ROWS; row++) {
    for (column = 1; column <= BOARD_COLS; column++) {
      /* The order of these additions must agree with CellRecord, because DrawCell finds a tile by
         its index in the list. */
      Blit* blit = ListAdd(&TileList);
      *blit = tile;
      SetPosition(blit, ColumnX[column], RowY[row]);
      blit->high |= BLIT_BELOW_SCREEN;
    }
  }
  /* StartGame has set dealStep to 0 by now, so the limit is diagonal 1 and even the corner tile,
     on diagonal 2, stays hidden until the deal reaches it. */
  DrawAllCells();
}

static void AddPathSegment(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  int16_t left = x0 < x1 ? x0 : x1;
  int16_t top = y0 < y1 ? y0 : y1;
  /* Both end points count, hence the 1 added. A level line from x 100 to 130 is 31 by 1, its glow
     35 by 5 and its core 33 by 3. The glow is added first so that the core lies on top. */
  const uint16_t width = (uint16_t)((x0 < x1 ? x1 - x0 : x0 - x1) + 1);
  const uint16_t height = (uint16_t)((y0 < y1 ? y1 - y0 : y0 - y1) + 1);
  AddSolid(&EffectList, PEN_PATH_GLOW, BANK_UI, left - 2, top - 2, width + 4, height + 4);
  AddSolid(&EffectList, PEN_PATH, BANK_UI, left - 1, top - 1, width + 2, height + 2);
}

static void BuildEffects(void) {
  ListClear(&EffectList);
  if (pathFrames) {
    uint8_t i;
    /* The two matched tiles blink while the path shows. */
    if (pathFrames & 4) {
      /* Countdowns has already taken a frame off a new match, so the tiles show at counts 15 to 12
         and 7 to 4. The kind comes from vanishKind, saved before the pair left the board. */
      const uint32_t word = TileWord[vanishKind];
      AddCopy(&EffectList, word, TILE_IMAGE_W, TILE_IMAGE_H, BANK_PICKED, CellX(vanishA),
              CellY(vanishA));
      AddCopy(&EffectList, word, TILE_IMAGE_W, TILE_IMAGE_H, BANK_PICKED, CellX(vanishB),
              CellY(vanishB));
    }
    /* Neighbouring points are joined, so a path of four points gives three segments. */
    for (i = 0; i + 1 < path.points; i++) {
      AddPathSegment(PathX(path.column[i]), PathY(path.row[i]), PathX(path.column[i + 1]),
                     PathY(path.row[i + 1]));
    }
    /* The points won, rising from the second tile. */
    {
      char text[5] = "+";
      FormatNumber(text + 1, lastPoints, 0);
      /* The text climbs one pixel every two frames, from 0 at count 19 to 9 at count 1. */
      AddBigText(&EffectList, CellX(vanishB) - 4,
                 (int16_t)(CellY(vanishB) - 6 - (PATH_FRAMES - pathFrames) / 2), text, TEXT_YELLOW);
    }
  }
  if (MouseMode) {
    const uint8_t cell = CellAt(Input.mouseX, Input.mouseY);
    /* In mouse mode the frame marks the tile under the pointer, and is left out over gaps and
       empty cells. */
    if (cell != NO_CELL && Grid[cell]) {
      AddCopy(&EffectList, GFX_CURSOR, CURSOR_W, CURSOR_H, BANK_UI, CellX(cell) - 4,
              CellY(cell) - 3);
    }
  } else if (dealStep >= DEAL_STEPS) {
    AddCopy(&EffectList, GFX_CURSOR, CURSOR_W, CURSOR_H, BANK_UI, cursorX, cursorY);
  }
}

static void BuildLabels(void) {
  ListClear(&LabelList);
  AddSmallText(&LabelList, 6, 5, "CREDIT", TEXT_PALE);
  AddSmallText(&LabelList, 80, 5, "SCORE", TEXT_PALE);
  AddSmallText(&LabelList, 180, 5, "TIME", TEXT_PALE);
  AddSmallText(&LabelList, 274, 5, "TILES", TEXT_PALE);
  AddSmallText(&LabelList, 354, 5, "BEST", TEXT_PALE);
  AddCopy(&LabelList, GFX_BUTTON, BUTTON_W, BUTTON_H, BANK_UI, HINT_BUTTON_X, HINT_BUTTON_Y);
  if (MouseMode) {
    AddBigText(&LabelList, HINT_BUTTON_X + 5, HINT_BUTTON_Y, "HINT", TEXT_WHITE);
  } else {
    AddSmallText(&LabelList, HINT_BUTTON_X + 9, HINT_BUTTON_Y + 4, "Q HINT", TEXT_WHITE);
  }
}

static void BuildStatus(void) {
  char text[8];
  uint16_t minutes = 0;
  uint16_t seconds = GameTimeLeft;
  uint8_t timeColour = TEXT_WHITE;
  /* Remembers what is about to be drawn; RunGame compares these values with the current ones to
     decide when to call again. */
  shownCredits = Persistent.credits;
  shownScore = GameScore;
  shownTime = GameTimeLeft;
  shownTiles = TilesLeft;
  ListClear(&TextList);
  FormatNumber(text, Persistent.credits, 2);
  AddBigText(&TextList, 44, 0, text, TEXT_YELLOW);
  FormatNumber(text, GameScore, 5);
  AddBigText(&TextList, 112, 0, text, TEXT_WHITE);
  /* Splits the time by subtraction: 254 seconds become 4 minutes and 14 seconds, shown as 4:14. */
  while (seconds >= 60) {
    seconds -= 60;
    minutes++;
  }
  {
    /* FormatNumber returns the end of its digits, where the colon goes before the seconds are
       added. */
    char* end = FormatNumber(text, minutes, 1);
    *end++ = ':';
    FormatNumber(end, seconds, 2);
  }
  if (GameTimeLeft <= 30 || penaltyFrames) {
    /* The colour alternates with the seconds, red on odd and yellow on even ones. */
    timeColour = (GameTimeLeft & 1) ? TEXT_RED : TEXT_YELLOW;
  }
  AddBigText(&TextList, 206, 0, text, timeColour);
  if (penaltyFrames) AddSmallText(&TextList, 250, 5, "-10", TEXT_RED);
  FormatNumber(text, TilesLeft, 3);
  AddBigText(&TextList, 306, 0, text, TEXT_WHITE);
  FormatNumber(text, Persistent.best[0], 5);
  AddBigText(&TextList, 380, 0, text, TEXT_GOLD);
}

static void ShowMessage(const char* line1, const char* line2) {
  ListClear(&PopupList);
  AddPanel(&PopupList, 136, 98, 240, line2 ? 44 : 26);
  AddBigCentred(&PopupList, 103, line1, TEXT_YELLOW);
  if (line2) AddSmallCentred(&PopupList, 127, line2, TEXT_WHITE);
  /* A caller that wants another duration must set messageFrames after this call, as StartGame and
     StartShuffleIfStuck do. */
  messageFrames = MESSAGE_FRAMES;
}

static void ClearHint(void) {
  /* DrawCell reads the hint variables, so they are cleared before the two tiles are redrawn;
     otherwise the tiles would keep the hint's colours. */
  const uint8_t a = hintA;
  const uint8_t b = hintB;
  hintFrames = 0;
  hintA = NO_CELL;
  hintB = NO_CELL;
  if (a != NO_CELL) DrawCell(a);
  if (b != NO_CELL) DrawCell(b);
}

static void SetPicked(uint8_t cell) {
  const uint8_t old = picked;
  /* The new selection is stored first, so the old tile is redrawn in its plain colours. */
  picked = cell;
  if (old != NO_CELL) DrawCell(old);
  if (cell != NO_CELL) DrawCell(cell);
}

static void Match(uint8_t a, uint8_t b) {
  /* Pick has already found that the pair connects; this second call fills in the path to draw. It
     must come before RemovePair, as must the reading of the kind below, while both tiles are still
     on the board. */
  CanConnect(a, b, &path);
  pathFrames = PATH_FRAMES;
  vanishA = a;
  vanishB = b;
  vanishKind = (uint8_t)(Grid[a] - 1);
  picked = NO_CELL;
  if (hintA == a || hintA == b || hintB == a || hintB == b) ClearHint();
  RemovePair(a, b);
  RecordBoard();
  DrawCell(a);
  DrawCell(b);
  pairsFound++;
  /* The first match scores 10, the next within 300 frames 15, then 20 and so on. The chain stops
     growing at 10, which makes 60 points the most for one pair. */
  if (chainFrames) {
    if (chain < 10) chain++;
  } else {
    chain = 0;
  }
  chainFrames = CHAIN_FRAMES;
  lastPoints = (uint8_t)(MATCH_POINTS + CHAIN_POINTS * chain);
  GameScore += lastPoints;
  PLAY(VOICE_EFFECT, MATCH, 0);
  /* The board has changed, so an earlier search result may name a tile that is gone. */
  SearchStart();
}

static void Pick(uint8_t cell) {
  /* NO_CELL is tested before Grid is indexed with the cell, so the order of these tests matters. */
  if (cell == NO_CELL || Grid[cell] == 0 || dealStep < DEAL_STEPS || shuffleFrames) return;
  if (picked == NO_CELL) {
    SetPicked(cell);
    PLAY(VOICE_PICK, PICK, 1);
  } else if (picked == cell) {
    SetPicked(NO_CELL);
    PLAY(VOICE_PICK, PICK, 3);
  } else if (Grid[picked] == Grid[cell] && CanConnect(picked, cell, 0)) {
    /* The selection is dropped before Match takes over, and the cell is kept in a local because
       Match needs it. */
    const uint8_t first = picked;
    picked = NO_CELL;
    DrawCell(first);
    Match(first, cell);
  } else {
    /* A tile that does not fit becomes the new selection, so the player can go on from there. */
    SetPicked(cell);
    PLAY(VOICE_EFFECT, NOMATCH, 1);
  }
}

static void Hint(void) {
  /* A hint still showing blocks a second one, so a repeated press costs no more time. */
  if (dealStep < DEAL_STEPS || shuffleFrames || hintFrames) return;
  /* Finishes the background search on the spot, since the hint needs its result now. Without a
     pair, nothing is charged. */
  while (SearchStatus() == SEARCH_RUNNING)
    SearchStep(255);
  if (SearchStatus() != SEARCH_FOUND) return;
  hintA = FoundA;
  hintB = FoundB;
  hintFrames = HINT_FRAMES;
  DrawCell(hintA);
  DrawCell(hintB);
  /* With 25 seconds left this leaves 15, with 8 it leaves 1, so the penalty alone does not end the
     game. */
  GameTimeLeft = GameTimeLeft > HINT_PENALTY ? GameTimeLeft - HINT_PENALTY : 1;
  PLAY(VOICE_PICK, HINT, 0);
  /* The status line shows the ten seconds taken off the clock. */
  penaltyFrames = PENALTY_FRAMES;
  shownTime = 0xFFFF;
}

static void MoveCursor(void) {
  const uint8_t pressed = Input.pressed;
  /* The cursor wraps round at the edges of the board, here from the first column to the last. */
  if (pressed & BUTTON_LEFT) cursorColumn = cursorColumn ? cursorColumn - 1 : BOARD_COLS - 1;
  if (pressed & BUTTON_RIGHT) cursorColumn = cursorColumn < BOARD_COLS - 1 ? cursorColumn + 1 : 0;
  if (pressed & BUTTON_UP) cursorRow = cursorRow ? cursorRow - 1 : BOARD_ROWS - 1;
  if (pressed & BUTTON_DOWN) cursorRow = cursorRow < BOARD_ROWS - 1 ? cursorRow + 1 : 0;
  {
    /* Glide towards the cell: half the way each frame. */
    const int16_t targetX = (int16_t)(BOARD_X - 4 + cursorColumn * TILE_PITCH_X);
    const int16_t targetY = (int16_t)(BOARD_Y - 3 + cursorRow * TILE_PITCH_Y);
    int16_t step = (int16_t)((targetX - cursorX) / 2);
    /* Across the board (wrapping round), jump. */
    if (step > 3 * TILE_PITCH_X || step < -3 * TILE_PITCH_X) step = targetX - cursorX;
    /* Halving gives 0 at a distance of one pixel, so the last pixel is set directly. From 5 pixels
       away the steps are 2, 1, 1 and then the target. */
    cursorX = step ? cursorX + step : targetX;
    step = (int16_t)((targetY - cursorY) / 2);
    /* The step is already half the distance, so the jump starts beyond four rows; for columns it
       starts beyond six. */
    if (step > 2 * TILE_PITCH_Y || step < -2 * TILE_PITCH_Y) step = targetY - cursorY;
    cursorY = step ? cursorY + step : targetY;
  }
  /* Picks the cell chosen by the keys, even while the drawn cursor is still gliding towards it. */
  if (Input.pressed & BUTTON_PICK) Pick(BOARD_CELL(cursorRow, cursorColumn));
  if (Input.pressed & BUTTON_HINT) Hint();
}

static void UseMouse(void) {
  if (!Input.clicked) return;
  /* The button is tested first and ends the click, so one click cannot ask for a hint and pick a
     tile as well. */
  if (Input.mouseX >= HINT_BUTTON_X && Input.mouseX < HINT_BUTTON_X + BUTTON_W &&
      Input.mouseY < HINT_BUTTON_Y + BUTTON_H + 2) {
    Hint();
    return;
  }
  Pick(CellAt(Input.mouseX, Input.mouseY));
}

static void AnimatePalette(void) {
  /* The mask works as a wrap only while COLOUR_CYCLE_STEPS is a power of two. Changing palette
     entries recolours what is drawn without touching the lists. */
  const uint8_t step = animation & (COLOUR_CYCLE_STEPS - 1);
  SetColour(PALETTE_ENTRY(BANK_UI, PEN_CURSOR), CursorCycle[step]);
  SetColour(PALETTE_ENTRY(BANK_UI, PEN_PATH), PathCycle[step]);
  if (hintFrames) SetColour(PALETTE_ENTRY(BANK_HINT, PEN_FACE), HintCycle[step]);
}

static void RunClock(void) {
  const uint8_t now = KovaTimerTicks;
  const uint8_t elapsed = (uint8_t)(now - lastTimer);
  lastTimer = now;
  if (dealStep < DEAL_STEPS || shuffleFrames || (pathFrames && TilesLeft == 0)) return;
  timerAccumulator += elapsed;
  while (timerAccumulator >= TIMER_TICKS_PER_SECOND) {
    timerAccumulator -= TIMER_TICKS_PER_SECOND;
    if (GameTimeLeft) GameTimeLeft--;
    if (GameTimeLeft == 30 || GameTimeLeft == 20 || (GameTimeLeft <= 10 && GameTimeLeft)) {
      PLAY(VOICE_CREDIT, WARNING, 1);
    }
  }
}

static void Countdowns(uint8_t frames) {
  /* Runs once per frame that passed, so the effects keep their length when drawing takes more than
     one frame, and no diagonal of the deal is skipped. */
  while (frames--) {
    if (chainFrames) chainFrames--;
    /* The forced rebuild takes the -10 and its colour off the status line. */
    if (penaltyFrames && --penaltyFrames == 0) shownTime = 0xFFFF;
    if (messageFrames && --messageFrames == 0) ListClear(&PopupList);
    if (hintFrames && --hintFrames == 0) ClearHint();
    if (pathFrames && --pathFrames == 0) {
      DrawCell(vanishA);
      DrawCell(vanishB);
      vanishA = NO_CELL;
      vanishB = NO_CELL;
    }
    if (dealStep < DEAL_STEPS) {
      dealStep++;
      /* This is the diagonal that DrawCell's limit has just let in: step 1 shows diagonal 2, the
         top left corner. */
      DrawDiagonal((uint8_t)(dealStep + 1));
    }
  }
}

static void StartShuffleIfStuck(void) {
  if (shuffleFrames) {
    if (--shuffleFrames == 0) {
      /* The tiles now lie elsewhere, so the selection and hint are dropped, the whole board is
         redrawn and the search starts over. If it again finds no pair, another shuffle follows. */
      ShuffleBoard();
      RecordBoard();
      shuffles++;
      picked = NO_CELL;
      ClearHint();
      DrawAllCells();
      SearchStart();
      ListClear(&PopupList);
    }
    return;
  }
  /* TilesLeft is tested because a cleared board has no pairs either, and that is a win. */
  if (SearchStatus() == SEARCH_NONE && TilesLeft && dealStep >= DEAL_STEPS) {
    shuffleFrames = SHUFFLE_FRAMES;
    ShowMessage("NO MORE PAIRS", "SHUFFLING THE TILES");
    messageFrames = SHUFFLE_FRAMES;
    PLAY(VOICE_EFFECT, SHUFFLE, 0);
  }
}

static void UpdateDiagnostic(void) {
  Diagnostic.tilesLeft = TilesLeft;
  Diagnostic.score = GameScore;
  Diagnostic.timeLeft = GameTimeLeft;
  Diagnostic.cursorColumn = cursorColumn;
  Diagnostic.cursorRow = cursorRow;
  Diagnostic.pairsFound = pairsFound;
  Diagnostic.shuffles = shuffles;
  /* Without a hint the cells are NO_CELL, which must not be used as an index. */
  Diagnostic.hintA = hintFrames ? CellRecord[hintA] : NO_CELL;
  Diagnostic.hintB = hintFrames ? CellRecord[hintB] : NO_CELL;
}

static void StartGame(void) {
  uint16_t seed = (uint16_t)(KovaRandomByte() << 8);
  seed |= KovaRandomByte();
  seed ^= (uint16_t)KovaFrameTicks << 4;
  Diagnostic.seed = seed;
  SeedRandom(seed);
  DealBoard();
  RecordBoard();
  SearchStart();

  cursorRow = 0;
  cursorColumn = 0;
  cursorX = BOARD_X - 4;
  cursorY = BOARD_Y - 3;
  picked = NO_CELL;
  hintA = NO_CELL;
  hintB = NO_CELL;
  hintFrames = 0;
  pathFrames = 0;
  vanishA = NO_CELL;
  vanishB = NO_CELL;
  chain = 0;
  chainFrames = 0;
  dealStep = 0;
  shuffleFrames = 0;
  messageFrames = 0;
  penaltyFrames = 0;
  pairsFound = 0;
  shuffles = 0;
  GameScore = 0;
  GameTimeLeft = GAME_SECONDS;
  GameTimeBonus = 0;
  timerAccumulator = 0;
  lastTimer = KovaTimerTicks;

  ClearAllLists();
  AddCopy(&BackList, GFX_BACKGROUND, BACKGROUND_W, SCREEN_H, BANK_SCENERY | KOVA_BLIT_OPAQUE, 0, 0);
  BuildBoardList();
  BuildLabels();
  BuildStatus();
  ShowMessage("READY", MouseMode ? "CLICK TWO MATCHING TILES" : "PICK TWO MATCHING TILES");
  messageFrames = DEAL_STEPS + 20;
  LoadPalette();
  SetHighRate(0);
  PLAY(VOICE_PICK, START, 0);
  PlayMusic(SND_GAME_MUSIC_BANK, SND_GAME_MUSIC_PHRASE, 2);
}

uint8_t RunGame(void) {
  uint8_t frames = 1;
  Diagnostic.screen = SCREEN_GAME;
  ForgetPresses();
  StartGame();
  for (;;) {
    animation++;
    if (MouseMode) {
      UseMouse();
    } else {
      MoveCursor();
    }
    RunClock();
    Countdowns(frames);
    StartShuffleIfStuck();
    SearchStep(4);
    if (Persistent.credits != shownCredits || GameScore != shownScore ||
        GameTimeLeft != shownTime || TilesLeft != shownTiles) {
      BuildStatus();
    }
    BuildEffects();
    AnimatePalette();
    UpdateDiagnostic();
    /* Both endings wait for the path to finish, so a match made in the last second is still shown.
       A cleared board is tested first, here and below, and so counts as a win even at time 0. */
    if (TilesLeft == 0 && pathFrames == 0) break;
    if (GameTimeLeft == 0 && pathFrames == 0) break;
    ShowFrame();
    frames = FrameCommon();
  }
  StopMusic();
  ListClear(&EffectList);
  ListClear(&PopupList);
  if (TilesLeft == 0) {
    /* At most 3000; the bonus is left in its own variable and not added to GameScore here. */
    GameTimeBonus = GameTimeLeft * 10;
    return 1;
  }
  return 0;
}
