/* What the battery RAM keeps across runs: credits, best scores and counts, with a checksum,
 * at E000. Saved through port 0x4201 whenever it changes. Also the diagnostic block at E040,
 * which tells the service screen and the tests what the program is doing. */
#ifndef DEMO_NVRAM_H
#define DEMO_NVRAM_H

#include <stdint.h>

#define BEST_SCORES 5
#define MAX_CREDITS 99

typedef struct {
  uint8_t magic[4]; /* "KDM1" */
  uint8_t credits;
  uint8_t reserved;
  uint16_t best[BEST_SCORES]; /* highest first */
  uint16_t gamesPlayed;
  uint16_t gamesWon;
  uint16_t saves; /* saves made, this one included */
  uint16_t checksum;
} PersistentBlock;

/* The battery RAM's state at power-on. */
#define NVRAM_VALID 0
#define NVRAM_NEW 1     /* all 0xFF: never written; initialised */
#define NVRAM_CORRUPT 2 /* wrong mark or checksum; initialised */

/* The screens, as the diagnostic block shows them. */
#define SCREEN_BOOT 0
#define SCREEN_ATTRACT 1
#define SCREEN_GAME 2
#define SCREEN_WIN 3
#define SCREEN_LOSE 4
#define SCREEN_SERVICE 5

typedef struct {
  uint8_t magic[2]; /* "DG" */
  uint8_t screen;
  uint8_t mouseMode;
  uint8_t nvramState;
  uint8_t tilesLeft;
  uint16_t score;
  uint16_t timeLeft;
  uint8_t cursorColumn;
  uint8_t cursorRow;
  uint8_t pairsFound; /* pairs removed in this game */
  uint8_t shuffles;   /* automatic shuffles in this game */
  uint8_t hintA;      /* the hinted pair's cells, row * 17 + column, 0xFF for none */
  uint8_t hintB;
  uint16_t seed;        /* the deal's random seed */
  uint8_t slowestFrame; /* the most frames one pass of a screen's loop took */
  uint8_t reserved[13];
  uint8_t board[136]; /* E060: the board row by row, kind + 1 or 0 for an empty cell */
} DiagnosticBlock;

static volatile __at(0xE000) PersistentBlock Persistent;
static volatile __at(0xE040) DiagnosticBlock Diagnostic;

extern uint8_t NvramState;

void NvramInit(void);
uint16_t NvramChecksum(void);
/* Stores the checksum and saves the battery RAM. */
void NvramSave(void);
/* Enters a score among the best; returns its rank 0-4, or 0xFF when it is not among them. */
uint8_t NvramRecordScore(uint16_t score);

#endif
