/* mygame: the board manual's project example, with a bank. What the fixed ROM and bank 1
 * share. */
#ifndef MYGAME_H
#define MYGAME_H

#include <kova.h>

/* Bank 1's entry table, the first bytes of the bank (entries.c). */
typedef struct {
  uint16_t (*work)(uint8_t n);
  const char* greeting;
} Bank1Entries;
#define BANK1 ((const Bank1Entries*)KOVA_BANK_WINDOW)

/* What the program keeps in the battery RAM. */
typedef struct {
  char text[4];     /* written by bank 1 from its constants */
  uint8_t calls;    /* the fixed ROM's counter, as bank 1 saw it */
  uint16_t product; /* computed in bank 1 */
  uint16_t result;  /* bank 1's return value, stored by the fixed ROM */
  char greeting[4]; /* read by the fixed ROM through the table, with bank 1 selected */
} Saved;
#define SAVED ((volatile Saved*)KOVA_BATTERY_RAM)

extern uint8_t calls;                              /* main.c */
void DrawTile(int16_t x, int16_t y, uint8_t tile); /* draw.c */

#endif
