/* The program's screens and what they share. Each screen runs its own frame loop. */
#ifndef MAHJONG_SCREENS_H
#define MAHJONG_SCREENS_H

#include <stdint.h>

/* Once a frame, on every screen but the service screen, after PresentFrame: the inputs, the
 * credits, the music. */
void FrameCommon(void);

/* The attract mode: the title, the board playing both seats, how to play, the controls, the
 * scoring and the records, in turn, until a credit starts a game (ATTRACT_GAME) or C and B
 * are held (ATTRACT_SERVICE). */
#define ATTRACT_GAME 0
#define ATTRACT_SERVICE 1
uint8_t RunAttract(void);
/* A game paid for with a credit, from the first deal to the final scores. */
void RunGame(void);
/* The service screen, entry 0 of bank BANK_SERVICE_CODE: settings, records, a test of keys
 * and sounds. */
void RunService(uint8_t unused);

/* The prompts blink with this bit of a frame count. */
#define BLINK_FRAMES 32

/* How long C and B are held for the service screen. */
#define SERVICE_HOLD_FRAMES 45

#endif
