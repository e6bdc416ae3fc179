/* The attract mode's pages, drawn by program ROM bank BANK_PAGES over the plain felt: the
 * title, the records, how to play, the controls (for keyboard or for mouse play) and the
 * scoring, with the credits and how to start along the bottom. The attract mode's loop
 * (attract.c) says which page is shown. */
#ifndef MAHJONG_PAGES_H
#define MAHJONG_PAGES_H

#include <stdint.h>

#define PAGE_TITLE 0
#define PAGE_RECORDS 1
#define PAGE_DEMO 2 /* the board plays a game against itself: no page of this bank */
#define PAGE_HOW_TO_PLAY 3
#define PAGE_CONTROLS 4
#define PAGE_SCORING 5
#define PAGES 6

typedef struct {
  uint8_t page;
  uint8_t blink;         /* frames counted, for the blinking prompt */
  uint8_t refusedFrames; /* Start without a credit: the prompt stays up this long */
} AttractView;

extern AttractView Attract; /* attract.c */

/* Entry 0: the bands asked for (BAND_... bits) of the page shown. */
void DrawAttractPage(uint8_t bands);

#endif
