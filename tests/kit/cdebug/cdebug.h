/* The C-level debugger's test program: what its fixed ROM and bank 1 share. */
#ifndef CDEBUG_H
#define CDEBUG_H

#include <kova.h>

struct point {
  int x;
  uint8_t y;
  long z;
  struct point* next;
};

/* Bank 1's entry table, its first bytes (entries.c). */
typedef struct {
  int (*mix)(uint8_t n, int bias);
} Bank1Entries;
#define BANK1 ((const Bank1Entries*)KOVA_BANK_WINDOW)

/* After the loop's round (cdebug.c): a function without a frame of its own that calls one
 * taking nine bytes of stack parameters, which it takes off the stack itself (a function
 * returning void does). */
void RecordRound(void);
void Record(uint8_t slot, uint8_t low, uint8_t high, long value, long extra);

#endif
