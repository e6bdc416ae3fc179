/* The board as the demo sees it: the SDK's registers, ports and routines (kova.h), the demo's
 * banks, and its own assembly routines (support.s). */
#ifndef DEMO_BOARD_H
#define DEMO_BOARD_H

#include <kova.h>
#include <stdint.h>

#define BANK_TEXTS 1 /* bank 1: the attract screen's texts (bank1_text.c) */

/* Puts the blit runner into the overlay RAM over 7F00-7F7F (support.s). */
void InstallOverlay(void);

#endif
