/* Bank BANK_PAGES's entry table, alone in its file so that the link puts it at 0x8000. */
#include "board.h"
#include "pages.h"

const BankEntry PageEntries[1] = {DrawAttractPage};
