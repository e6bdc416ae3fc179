/* The program's screens. Each runs its own frame loop and returns the screen to go to. */
#ifndef DEMO_SCREENS_H
#define DEMO_SCREENS_H

#include <stdint.h>

#include "rules.h"

/* Per frame, on every screen but the service screen: inputs, credits, music. Returns the
 * frames that passed. */
uint8_t FrameCommon(void);
/* Draws the frame (see PresentFrame) with the background pair search as idle work. */
uint8_t ShowFrame(void);
uint8_t RunAttract(void);
uint8_t RunGame(void);
uint8_t RunResult(uint8_t won);
/* In bank 0: call through EnterService (main.c), which makes sure the bank is selected. */
void RunService(void);

/* The game's result, for the result screen. */
extern uint16_t GameScore;
extern uint16_t GameTimeLeft;
extern uint16_t GameTimeBonus;

/* Grid cell to the position of its tile on the screen, and back (NO_CELL off the board). */
int16_t CellX(uint8_t cell);
int16_t CellY(uint8_t cell);
uint8_t CellAt(int16_t x, int16_t y);

#endif
