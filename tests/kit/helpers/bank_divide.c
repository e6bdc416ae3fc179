/* A 32-bit division in bank 1, through the fixed ROM's helper. */
#include "helpers_bank.h"

int32_t Divide(int32_t x, int32_t y) {
  return x / y;
}
