/* Bank 1's first file: nothing but its entry table, which the link puts at 0x8000. */
#include "mygame.h"

uint16_t Work(uint8_t n);
extern const char greeting[];

const Bank1Entries bank1_entries = {Work, greeting};
