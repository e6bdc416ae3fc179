/* What the battery RAM keeps across runs, at E000: the credits, the settings, the best games
 * and the player's counts, with a checksum; saved through port 0x4201 whenever it changes.
 * And at E080 the diagnostic block, which tells the service screen and the tests what the
 * program is doing. */
#ifndef MAHJONG_NVRAM_H
#define MAHJONG_NVRAM_H

#include <stdint.h>

#define BEST_GAMES 5
#define MAX_CREDITS 99
#define NO_RECORD 0xFF /* GameRecord.level of an empty place */

/* Settings: the CPU's level (0 to MJ_LEVELS - 1), and how long a game is. */
#define LENGTH_EAST 0       /* the East round */
#define LENGTH_EAST_SOUTH 1 /* the East and the South rounds */

typedef struct {
  int16_t score; /* the player's final score, in hundreds of points */
  uint8_t level; /* the CPU's level played against; NO_RECORD for an empty place */
  uint8_t length;
} GameRecord;

typedef struct {
  uint8_t magic[4]; /* "KMJ1" */
  uint8_t credits;
  uint8_t level;               /* the CPU's, 0 to MJ_LEVELS - 1 */
  uint8_t length;              /* LENGTH_... */
  uint8_t attractSound;        /* 1: music and the game's sounds in the attract mode */
  GameRecord best[BEST_GAMES]; /* highest score first */
  uint16_t gamesPlayed;
  uint16_t gamesWon; /* games the player ended ahead of the CPU */
  uint16_t handsWon;
  uint16_t yakuman;
  uint16_t bestHandPoints; /* the player's highest scoring hand, in hundreds */
  uint8_t bestHandHan;
  uint8_t bestHandFu;
  uint16_t saves; /* saves made, this one included */
  uint16_t checksum;
} PersistentBlock;

/* The battery RAM's state at power-on. */
#define NVRAM_VALID 0
#define NVRAM_NEW 1     /* all 0xFF: never written; initialised */
#define NVRAM_CORRUPT 2 /* wrong mark or checksum; initialised */

/* The screens, as the diagnostic block shows them. */
#define SCREEN_BOOT 0
#define SCREEN_TITLE 1
#define SCREEN_PAGES 2
#define SCREEN_DEMO 3
#define SCREEN_GAME 4
#define SCREEN_WIN 5
#define SCREEN_EXHAUSTED 6
#define SCREEN_GAME_END 7
#define SCREEN_SERVICE 8

typedef struct {
  uint8_t magic[2]; /* "DG" */
  uint8_t screen;
  uint8_t mouseMode;
  uint8_t nvramState;
  uint8_t demoGames;   /* games the attract mode played to their end since power-on */
  uint8_t games;       /* games played with a credit since power-on */
  uint8_t hands;       /* hands played in the game on the table */
  int16_t scores[2];   /* the player's (seat 0) and the CPU's, in hundreds */
  uint8_t wallLeft;    /* tiles left to draw */
  uint8_t round;       /* 0 East 1, ... */
  uint8_t turn;        /* whose turn: 0 the player, 1 the CPU */
  uint8_t handTiles;   /* tiles in the player's hand */
  uint8_t hand[14];    /* the player's hand as shown, kinds 0-33 */
  uint8_t cursor;      /* the hand's tile under the cursor */
  uint8_t lastWinner;  /* 0 the player, 1 the CPU, 2 an exhaustive draw, 0xFF none yet */
  uint16_t lastPoints; /* what the last win was worth, in hundreds */
  uint8_t lastHan;
  uint8_t lastFu;
  uint8_t thinkFrames; /* the most frames one decision of the CPU took */
  uint8_t cpuLevel;    /* the level the CPU plays the game on the table at */
  uint8_t southGame;   /* the game on the table has the South round */
  uint8_t discards;    /* the player's discards in the hand */
  uint8_t lastDiscard; /* the kind of the player's last discard, 0xFF none */
  uint8_t choice;      /* what the player is choosing (CHOICE_..., play.h) */
  uint8_t slots;       /* the buttons offered (SLOT_... bits) */
  uint8_t melds;       /* the player's melds */
} DiagnosticBlock;

static volatile __at(0xE000) PersistentBlock Persistent;
static volatile __at(0xE080) DiagnosticBlock Diagnostic;

extern uint8_t NvramState;

void NvramInit(void);
uint16_t NvramChecksum(void);
/* Stores the checksum and saves the battery RAM. */
void NvramSave(void);
/* Enters a final score among the best; returns its place 0-4, or 0xFF when it is not among
 * them. Does not save. */
uint8_t NvramRecordGame(int16_t score, uint8_t level, uint8_t length);

#endif
