/* Bank 1's entry table, at 0x8000. */
#include "select.h"

void Divide(void);

const SelectBank1 select_bank1 = {Divide};
