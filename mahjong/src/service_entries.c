/* Bank BANK_SERVICE_CODE's entry table, alone in its file so that the link puts it at 0x8000. */
#include "board.h"
#include "screens.h"

const BankEntry ServiceEntries[1] = {RunService};
