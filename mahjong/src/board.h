/* The board as the game sees it: the SDK's registers, ports and routines (kova.h), and the
 * program ROM banks its code lies in besides the fixed ROM. */
#ifndef MAHJONG_BOARD_H
#define MAHJONG_BOARD_H

#include <kova.h>
#include <stdint.h>

/* Banks of the game's own code, each reached through its entry table at 0x8000. */
#define BANK_PAGES 1        /* the attract mode's pages: how to play, the controls (pages.c) */
#define BANK_SERVICE_CODE 2 /* the service screen (service.c) */
#define BANK_TABLE_CODE \
  3 /* the table and the screens after a hand and a game (table.c, result.c) */

/* The working variables of the screen whose code lies in a bank, which may have none of its
 * own: the screen lays its record over these bytes. */
#define SCREEN_SCRATCH_SIZE 32
extern uint8_t ScreenScratch[SCREEN_SCRATCH_SIZE];

/* An entry of a bank's table: a function of one byte. */
typedef void (*BankEntry)(uint8_t argument);
/* Calls entry `entry` of the table at the start of program ROM bank `bank` with `argument`,
 * with that bank selected, and selects the bank selected before again. */
void CallBank(uint8_t bank, uint8_t entry, uint8_t argument);

#endif
