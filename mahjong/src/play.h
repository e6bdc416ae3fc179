/* A game on the table: the rules' record of it (mahjong.h), who plays each seat, the CPU's
 * thinking, and what the player is choosing. Seat 0 is the player at the bottom of the
 * screen, seat 1 the CPU at the top; in the attract mode the board plays both. */
#ifndef MAHJONG_PLAY_H
#define MAHJONG_PLAY_H

#include <stdint.h>

#include "mahjong.h"

#define SEAT_PLAYER 0
#define SEAT_CPU 1

/* What the player is doing. */
#define CHOICE_NONE 0    /* not the player's decision */
#define CHOICE_DISCARD 1 /* the player's turn: a discard, or a button */
#define CHOICE_CALL 2    /* the CPU's discard or kan: a call, a win or skip */
#define CHOICE_OPTION 3  /* one of several ways of a call, a kan or a riichi */

/* The call buttons' places beside the hand, two a row. */
#define SLOT_CHI 0
#define SLOT_PON 1
#define SLOT_KAN 2
#define SLOT_RIICHI 3
#define SLOT_WIN 4 /* tsumo on the player's turn, ron on the CPU's discard */
#define SLOT_SKIP 5
#define SLOTS 6

typedef struct {
  uint8_t demo;       /* the attract mode: the board plays the player's seat too */
  uint8_t choice;     /* CHOICE_... */
  uint8_t cursor;     /* the hand's tile under the cursor (or the pointer), 0xFF none */
  uint8_t optionType; /* CHOICE_OPTION: the action type chosen among */
  uint8_t option;     /* CHOICE_OPTION: the index in `actions` of the option shown */
  uint8_t slots;      /* SLOT_... bits: the buttons offered */
  uint8_t lit;        /* SLOT_... bits: the buttons lit (an option being chosen) */
  uint8_t announce;   /* the lettering shown over the centre (ANNOUNCE_...), 0 none */
  uint8_t announceFrames;
  uint8_t actionCount;
  MjAction actions[MJ_MAX_ACTIONS]; /* the player's actions now */
} TableView;

#define ANNOUNCE_CHI 1
#define ANNOUNCE_PON 2
#define ANNOUNCE_KAN 3
#define ANNOUNCE_RIICHI 4
#define ANNOUNCE_TSUMO 5
#define ANNOUNCE_RON 6

extern MjGame Game;
extern TableView View;

/* The table's bands (BAND_... bits) over the table picture (table.c). */
void DrawTable(uint8_t bands);
/* Where tile i of the player's hand stands, and the hand tile at a point (0xFF for none). */
int16_t HandTileX(uint8_t index);
uint8_t HandTileAt(int16_t x, int16_t y);
/* The button slot at a point, 0xFF for none. */
uint8_t SlotAt(int16_t x, int16_t y);
/* Whether the player's hand tile `index` belongs to the action actions[option]. */
uint8_t TileInOption(uint8_t index, uint8_t option);
/* Whether an action of `type` is one of the options chosen among for `optionType` (the
 * closed and the added kan are chosen among together). */
uint8_t SameChoice(uint8_t type, uint8_t optionType);

/* A game from the first deal to its end; in the attract mode (demo) it ends early when a
 * credit starts a game or the service screen is asked for. */
#define PLAY_END 1     /* played to its end */
#define PLAY_START 2   /* the attract mode's game: a credit and Start */
#define PLAY_SERVICE 3 /* the attract mode's game: C and B held */
uint8_t PlayGame(uint8_t demo);
/* A frame of the game's screens: the frame shown (the CPU thinking meanwhile), the inputs
 * read; in the attract mode, what ends its game is watched for (Interrupted). Returns the
 * frames passed. */
uint8_t GameFrame(void);
extern uint8_t Interrupted; /* 0, PLAY_START or PLAY_SERVICE */

/* The screens after a hand and after the game (result.c); in the attract mode they go on by
 * themselves. */
void ShowHandResult(void);
void ShowGameEnd(void);

#endif
