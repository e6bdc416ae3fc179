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

/* What the table and the result screens show that the rules tell (their code lies in bank 0
 * and the screens' in a bank of their own): gathered whenever the game changes. */
#define INDICATORS 5 /* dora indicators at the most: one and one a kan */
typedef struct {
  uint8_t seatWind[2]; /* MJ_EAST or MJ_SOUTH */
  uint8_t furiten;     /* the player may not ron now */
  uint8_t wallLeft;
  uint8_t doraCount;
  uint8_t dora[INDICATORS]; /* the dora indicators shown */
  uint8_t ura[INDICATORS];  /* at a hand's end: the ura-dora indicators */
  uint8_t leader;           /* the player ahead */
} TableFacts;

extern MjGame Game;
extern TableView View;
extern TableFacts Facts;
extern uint8_t RecordPlace; /* the game's end: its place among the best games, 0xFF none */

/* The table's and the results' bank: its entries. */
#define TABLE_DRAW 0   /* the table's bands (BAND_... bits) over the table picture (table.c) */
#define TABLE_RESULT 1 /* the screen after a hand (result.c) */
#define TABLE_END 2    /* the screen after the game */
void DrawTable(uint8_t bands);
void ShowHandResult(uint8_t unused);
void ShowGameEnd(uint8_t unused);

/* Where tile i of the player's hand stands, and the hand tile at a point (0xFF for none)
 * (hand.c). */
int16_t HandTileX(uint8_t index);
uint8_t HandTileAt(int16_t x, int16_t y);
/* Where a button slot lies, and the slot at a point (0xFF for none). */
int16_t SlotX(uint8_t slot);
int16_t SlotY(uint8_t slot);
uint8_t SlotAt(int16_t x, int16_t y);
/* Whether the player's hand tile `index` belongs to the action actions[option]; to any option
 * of the kind being chosen. */
uint8_t TileInOption(uint8_t index, uint8_t option);
uint8_t InAnyOption(uint8_t index);
/* The index in `actions` of the discard of the hand tile `index`, 0xFF when it may not go. */
uint8_t DiscardAction(uint8_t index);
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

#endif
