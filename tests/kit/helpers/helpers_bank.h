/* Bank 1 of the helpers' test program: its entry table at 0x8000. */
#ifndef HELPERS_BANK_H
#define HELPERS_BANK_H

#include <kova.h>

typedef struct {
  int32_t (*divide)(int32_t x, int32_t y);
} HelpersBank1;
#define HELPERS_BANK1 ((const HelpersBank1*)KOVA_BANK_WINDOW)

#endif
