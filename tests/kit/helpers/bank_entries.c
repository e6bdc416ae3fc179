/* Bank 1's entry table, at 0x8000. */
#include "helpers_bank.h"

int32_t Divide(int32_t x, int32_t y);

const HelpersBank1 helpers_bank1 = {Divide};
