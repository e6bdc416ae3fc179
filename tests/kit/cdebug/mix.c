/* Bank 1's code, called from the fixed ROM through the entry table. */
#include "cdebug.h"

int Mix(uint8_t n, int bias) {
  int mixed = bias;
  uint8_t k;
  for (k = 0; k < n; k++) {
    mixed += k * 3; /* mix: step */
  }
  return mixed;
}
