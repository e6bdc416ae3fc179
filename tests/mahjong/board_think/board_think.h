/* The measuring program's interface with the host: the run the host lays into the battery
 * RAM at E000 before power-on, and what the program reports on two ports no board device
 * answers (writes there are ignored), which the host's bus logs. */
#ifndef BOARD_THINK_H
#define BOARD_THINK_H

#define THINK_MAX_SEEDS 16
#define THINK_MAX_POSITIONS 10
#define THINK_MARK_PORT 0x43F0 /* the marks below */
#define THINK_DATA_PORT 0x43F1 /* a chosen action's type, index and tile; scores */

enum {
  THINK_MARK_START = 1, /* MjThinkStart is called */
  THINK_MARK_STEP,      /* an MjThinkStep is called */
  THINK_MARK_CHOSEN,    /* the think is done: three data bytes follow */
  THINK_MARK_APPLY,     /* MjApplyAction is called */
  THINK_MARK_APPLIED,   /* and has returned */
  THINK_MARK_GAME_END,  /* four data bytes follow: both scores, high byte first */
  THINK_MARK_FINISHED,  /* the run is over */
  THINK_MARK_LIST,      /* MjListActions is called (for the measure, before each think) */
  THINK_MARK_LISTED     /* and has returned */
};

/* The run: `games` whole games from the seeds (player 1 at levels[0], player 2 at
 * levels[1], player 1 dealing first in the even ones), then the positions (position.h) at
 * the strongest level, each on the table of the first seed: 14 tiles then MJ_NO_TILE, or 13
 * tiles and a 14th byte unused, then the opponent's discard. */
typedef struct {
  uint8_t magic[2]; /* 'M', 'J' */
  uint8_t games;
  uint8_t levels[2];
  uint8_t seeds[THINK_MAX_SEEDS][4]; /* little-endian */
  uint8_t position_count;
  uint8_t positions[THINK_MAX_POSITIONS][15]; /* tiles, then offered */
} ThinkRun;

#endif
