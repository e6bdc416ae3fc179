/* The helpers-choice test program: bank 1's entry table at 0x8000. */
#ifndef SELECT_H
#define SELECT_H

#include <kova.h>

#include "select_values.h"

typedef struct {
  void (*divide)(void);
} SelectBank1;
#define SELECT_BANK1 ((const SelectBank1*)KOVA_BANK_WINDOW)

static volatile __at(KOVA_BATTERY_RAM) int32_t select_quotient;

#endif
