/* Bank BANK_TABLE_CODE's entry table, alone in its file so that the link puts it at 0x8000. */
#include "board.h"
#include "play.h"

const BankEntry TableEntries[3] = {DrawTable, ShowHandResult, ShowGameEnd};
