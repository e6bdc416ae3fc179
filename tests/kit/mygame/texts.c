/* Bank 1's code and constants, using the fixed ROM's routines and variables by name. */
#include "mygame.h"

const char greeting[] = "HIYA";
static const char text[] = "BANK";

static uint16_t Times(uint16_t a, uint16_t b) {
  return a * b; /* the SDK runtime's multiplication, in the fixed ROM */
}

uint16_t Work(uint8_t n) {
  uint8_t i;
  calls++;
  for (i = 0; i < 4; i++) {
    SAVED->text[i] = text[i];
    DrawTile((int16_t)(i * 16), 40, i);
  }
  SAVED->calls = calls;
  SAVED->product = Times(n, 300);
  return (uint16_t)(n + 1000);
}
