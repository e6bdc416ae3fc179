/* The attract mode's pages of text, in program ROM bank BANK_PAGES: how to play, the controls
 * (for keyboard or for mouse play) and the scoring. Their entries draw the bands asked for
 * (BAND_... bits) of a page over the plain felt. */
#ifndef MAHJONG_PAGES_H
#define MAHJONG_PAGES_H

#include <stdint.h>

#define PAGE_HOW_TO_PLAY 0
#define PAGE_CONTROLS 1
#define PAGE_SCORING 2
#define TEXT_PAGES 3

void DrawHowToPlay(uint8_t bands);
void DrawControls(uint8_t bands);
void DrawScoring(uint8_t bands);

/* The first row of a page's text; the attract mode draws the last band itself. */
#define PAGE_TEXT_Y 62

#endif
