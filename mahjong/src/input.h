/* The player's inputs, read once a frame: the panel (Key In, Key Out, C and B together), and
 * the key matrix in keyboard play or the pointer in mouse play, turned into the game's keys:
 * the fourteen tile keys A to N of a mahjong panel (the tiles of the hand from the left) and
 * the action keys. The keys' places on the matrix are those of KOVA.KEYS. */
#ifndef MAHJONG_INPUT_H
#define MAHJONG_INPUT_H

#include <stdint.h>

#define HAND_KEYS 14

/* Action keys. */
#define KEY_CHI 0x0001    /* Q */
#define KEY_PON 0x0002    /* W */
#define KEY_KAN 0x0004    /* E */
#define KEY_RIICHI 0x0008 /* R */
#define KEY_WIN 0x0010    /* T: tsumo or ron */
#define KEY_SKIP 0x0020   /* Y */
#define KEY_LEFT 0x0040   /* I */
#define KEY_RIGHT 0x0080  /* O */
#define KEY_OK 0x0100     /* P: discard the tile under the cursor, confirm */
#define KEY_START 0x0200  /* [ */

typedef struct {
  uint8_t panel;        /* port 0x4000 as read */
  uint8_t rows[5];      /* port 0x4100 with KeySelect bit 0-4 low: key rows, or mouse values */
  uint16_t held;        /* action keys down now */
  uint16_t pressed;     /* action keys that went down this frame (left and right also repeat) */
  uint16_t tilePressed; /* tile keys A-N (bits 0-13) that went down this frame */
  int16_t mouseX;       /* 0-511 */
  int16_t mouseY;       /* 0-239 */
  uint8_t mouseDown;
  uint8_t clicked;      /* the button went down */
  uint8_t pointerMoved; /* the pointer moved since the last ReadInputs */
  int16_t lastMouseY;   /* where the pointer was at the last ReadInputs */
  uint8_t keyIn;        /* Key In went low */
  uint8_t keyOut;       /* Key Out went low */
  uint8_t serviceHeld;  /* frames C and B have been held together */
} InputState;

extern InputState Input;
extern uint8_t MouseMode; /* setting bank 2 bit 0 low: mouse play */

void InputInit(void);
/* Reads the board's inputs when a frame has changed them since the last poll, and keeps
 * what went down: called while frames are drawn and waited for, so that a press shorter than
 * a long picture is not missed. */
void PollInputs(void);
/* Polls, and hands out what went down since the last call: Input.pressed, tilePressed,
 * clicked, keyIn, keyOut and pointerMoved. */
void ReadInputs(void);
/* Forgets the presses and clicks read last, so a new screen does not act on the press that
 * ended the one before. */
void ForgetPresses(void);
/* The bands (BAND_... bits) the pointer covered and covers, when it moved since the last
 * ReadInputs, else 0: the board draws the pointer into the picture shown, so a screen draws
 * its old place again. */
uint8_t PointerBands(void);
/* Start asked for: P or [, or a click in mouse play. */
uint8_t StartPressed(void);

#endif
