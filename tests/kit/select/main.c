/* A fixed ROM that calls no helper of its own: the one long division is bank 1's. */
#include "select.h"

void main(void) {
  KovaBankSelect = 1;
  SELECT_BANK1->divide();
  KovaBankSelect = 0;
  KovaSaveBatteryRam();
}

void KovaTrap(void) {
  for (;;) {
  }
}
