/* Bank 1's first file: nothing but its entry table, which the link puts at 0x8000. */
#include "cdebug.h"

int Mix(uint8_t n, int bias);

const Bank1Entries bank1_entries = {Mix};
