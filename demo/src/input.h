/* The player's inputs, read once a frame: the panel (Key In, Key Out, C and B), the key
 * rows in keyboard mode or the pointer in mouse mode, turned into game buttons. */
#ifndef DEMO_INPUT_H
#define DEMO_INPUT_H

#include <stdint.h>

/* Game buttons and their keys (key matrix positions in ReadInputs). */
#define BUTTON_UP 0x01    /* 3 or 4 */
#define BUTTON_DOWN 0x02  /* E */
#define BUTTON_LEFT 0x04  /* W */
#define BUTTON_RIGHT 0x08 /* R */
#define BUTTON_PICK 0x10  /* T or Y */
#define BUTTON_HINT 0x20  /* Q */
#define BUTTON_START 0x40 /* 1 */
#define BUTTON_DIRECTIONS 0x0F

typedef struct {
  uint8_t panel;   /* In4000 as read */
  uint8_t panel2;  /* In4080 as read */
  uint8_t rows[5]; /* port 0x4100 with KeySelect bit 0-4 low: key rows, or mouse values */
  uint8_t held;    /* buttons down now */
  uint8_t pressed; /* buttons that went down this frame (directions also repeat) */
  int16_t mouseX;  /* 0-511 */
  int16_t mouseY;  /* 0-239 */
  uint8_t mouseDown;
  uint8_t clicked;        /* the button went down this frame */
  uint8_t pointerChanged; /* the pointer moved or its button changed this frame */
  uint8_t keyIn;          /* Key In went low this frame */
  uint8_t keyOut;         /* Key Out went low this frame */
} InputState;

extern InputState Input;
extern uint8_t MouseMode; /* set when setting bank 2 bit 0 is low */

void InputInit(void);
void ReadInputs(void);
/* Forgets the presses and clicks read last, so a new screen does not act on the press that
 * ended the one before. */
void ForgetPresses(void);
uint8_t ReadSettingBank(uint8_t bank);

#endif
