/* kova.h: the board as its program sees it, for SDCC (sdcc -mz80). The mapped registers at
 * FFF0-FFFF, the banks and the palette, the I/O ports (key matrix, panel, settings, voice
 * chip, battery-RAM save), the interrupts, and small routines over them (kova.c, runtime.s).
 * docs/board.md describes every register and port bit by bit. */
#ifndef KOVA_H
#define KOVA_H

#include <stdint.h>

/* ---- Memory map ------------------------------------------------------------------------ */

#define KOVA_BANK_WINDOW 0x8000 /* 8000-DFFF: the bank chosen by KovaBankSelect */
#define KOVA_BANK_WINDOW_SIZE 0x6000
#define KOVA_BATTERY_RAM 0xE000 /* E000-FFEF: battery RAM, kept across runs */
#define KOVA_STACK_TOP 0xFFF0   /* the start-up code's stack grows down from here */
#define KOVA_BANK_BOARD_RAM 14  /* bank 14: the palette at 8000-81FF, RAM up to DFFF */

/* ---- Mapped registers ------------------------------------------------------------------ */

static volatile __at(0xFFF0) uint8_t KovaBlitWidth;         /* width / 3 - 1 (3-768 pixels) */
static volatile __at(0xFFF1) uint8_t KovaBlitHeight;        /* height - 1 (1-256 rows) */
static volatile __at(0xFFF2) uint8_t KovaBlitSource[3];     /* graphics ROM word, 22 bits */
static volatile __at(0xFFF5) uint8_t KovaBlitMode;          /* KOVA_BLIT_... */
static volatile __at(0xFFF6) uint8_t KovaBlitX;             /* X bits 0-7 */
static volatile __at(0xFFF7) uint8_t KovaBlitXYHigh;        /* X bits 8-10 in 0-2, Y 8-9 in 3-4 */
static volatile __at(0xFFF8) uint8_t KovaBlitY;             /* Y bits 0-7 */
static volatile __at(0xFFF9) uint8_t KovaBlitStart;         /* any write draws at once */
static volatile __at(0xFFF0) uint8_t KovaBlitRegisters[9];  /* FFF0-FFF8 above, one array */
static volatile __at(0xFFFA) uint8_t KovaDisplayControl;    /* KOVA_DISPLAY_... */
static volatile __at(0xFFFB) uint8_t KovaBankSelect;        /* bits 0-3: the bank in the window */
static volatile __at(0xFFFC) uint8_t KovaOverlayPageSelect; /* page of the overlay RAM */

#define KOVA_BLIT_BANK(bank) ((uint8_t)((bank)&0x07)) /* palette bank: pixel | bank * 32 */
#define KOVA_BLIT_OPAQUE 0x08                         /* pen 0 is drawn too */
#define KOVA_BLIT_FILL 0x10                           /* fill with 0 instead of copying */

#define KOVA_DISPLAY_SHOW_BUFFER_1 0x01   /* the frame buffer shown from the next frame on */
#define KOVA_DISPLAY_TIMER_INTERRUPT 0x02 /* vector 0x42, four times a frame */
#define KOVA_DISPLAY_FRAME_INTERRUPT 0x04 /* vector 0x46, after each frame is shown */
#define KOVA_DISPLAY_SHOWN_BUFFER_1 0x10  /* read only: the buffer shown now */

#define KOVA_SCREEN_WIDTH 512
#define KOVA_SCREEN_HEIGHT 240

/* ---- Palette (bank 14, 8000-81FF) ------------------------------------------------------- */

/* A colour word: 5 bits each of red (bits 0-4), green (5-9) and blue (10-14). */
#define KOVA_RGB(red, green, blue) \
  ((uint16_t)(((red)&0x1F) | ((uint16_t)((green)&0x1F) << 5) | ((uint16_t)((blue)&0x1F) << 10)))
#define KOVA_PALETTE ((volatile uint16_t*)0x8000) /* 256 words, with bank 14 selected */

/* ---- I/O ports (16-bit numbers: reach them through KovaPortIn and KovaPortOut) ----------- */

#define KOVA_PORT_PANEL 0x4000      /* in: KOVA_PANEL_... bits, active low */
#define KOVA_PORT_PANEL_2 0x4080    /* in: always 0xFF */
#define KOVA_PORT_KEYS 0x4100       /* in: the key row (or mouse value) KeySelect chooses */
#define KOVA_PORT_DIP_SELECT 0x4180 /* out: bits 4-7 active low choose setting bank 0-3 */
/* out: bits 0-4 active low choose key row 0-4; bit 5 the voice chip's bank, bit 6 its rate */
#define KOVA_PORT_KEY_SELECT 0x4200
#define KOVA_PORT_SAVE 0x4201     /* out: any write saves the battery RAM */
#define KOVA_PORT_SETTINGS 0x4280 /* in: the setting bank DipSelect chooses */
#define KOVA_PORT_VOICE 0x4300    /* out: voice chip commands; in: its status */

#define KOVA_PANEL_KEY_IN 0x08  /* low: Key In (a credit) */
#define KOVA_PANEL_C_AND_B 0x10 /* low: the C and B panel inputs together */
#define KOVA_PANEL_KEY_OUT 0x20 /* low: Key Out (a pay-out) */

#define KOVA_KEY_SELECT_SOUND_BANK_1 0x20
#define KOVA_KEY_SELECT_HIGH_RATE 0x40

/* The key matrix: five rows of six keys, bit b of row r low while key (r, b) is down. */
#define KOVA_KEY_ROWS 5
#define KOVA_MOUSE_BUTTON_DOWN 0x00 /* the mouse's fifth value: 0x00 down, 0xFF up */

/* Voice chip commands: a play command is two bytes, a phrase byte then a voice byte. */
#define KOVA_VOICE_PHRASE(phrase) ((uint8_t)(0x80 | ((phrase)&0x7F)))
#define KOVA_VOICE_START(voice, attenuation) \
  ((uint8_t)((0x10 << ((voice)&3)) | ((attenuation)&0x0F))) /* attenuation 0 loudest, 9+ mute */
#define KOVA_VOICE_STOP(voice_mask) ((uint8_t)(((voice_mask)&0x0F) << 3)) /* bit n: voice n */

/* ---- Routines (runtime.s) --------------------------------------------------------------- */

uint8_t KovaPortIn(uint16_t port);
void KovaPortOut(uint8_t value, uint16_t port);
uint8_t KovaRandomByte(void); /* LD A,R: a pseudo-random byte on this board */
void KovaCopyBytes(uint8_t* destination, const uint8_t* source, uint16_t count);
void KovaFillBytes(uint8_t value, uint8_t* destination, uint16_t count);
void KovaEnableInterrupts(void);
void KovaDisableInterrupts(void);

/* Raised by the start-up code's interrupt handlers; 8 bits, so a read is never torn. */
extern volatile uint8_t KovaFrameTicks; /* vector 0x46: once a frame */
extern volatile uint8_t KovaTimerTicks; /* vector 0x42: four times a frame */

/* Defined by the program: reached when main returns or the processor runs into RST 38,
 * with the stack reset and interrupts disabled. */
void KovaTrap(void);

/* ---- Routines (kova.c) ------------------------------------------------------------------ */

/* Enables the given KOVA_DISPLAY_..._INTERRUPT bits and the processor's interrupts. */
void KovaStartInterrupts(uint8_t interrupt_bits);
/* Waits until the frame interrupt has counted `frames` more frames. */
void KovaWaitFrames(uint8_t frames);
/* Shows the buffer just drawn from the next frame on, and waits for that frame: the blitter
 * then draws into the other buffer. */
void KovaShowFrame(void);

/* Copies a width x height rectangle (width a multiple of 3, 3-768; height 1-256) from graphics
 * ROM word `source` to (x, y) of the buffer being drawn, with KOVA_BLIT_... `mode`. */
void KovaBlitCopy(int16_t x, int16_t y, uint32_t source, uint16_t width, uint16_t height,
                  uint8_t mode);
/* Fills a width x height rectangle with pixel 0. */
void KovaBlitFill(int16_t x, int16_t y, uint16_t width, uint16_t height);

/* Sets palette entry `index` (palette bank * 32 + pen) to a KOVA_RGB colour; restores the
 * bank that was selected. */
void KovaSetColour(uint8_t index, uint16_t colour);

/* Selects the voice chip's sample bank (0 or 1) and rate (0: 6060 Hz, 1: 7575 Hz). */
void KovaSelectSound(uint8_t bank, uint8_t high_rate);
/* Starts `phrase` of the selected bank on `voice` (0-3) unless that voice is busy. */
void KovaPlayPhrase(uint8_t phrase, uint8_t voice, uint8_t attenuation);
void KovaStopVoices(uint8_t voice_mask);
uint8_t KovaVoicesBusy(void); /* bit n set while voice n plays */

/* A key row (0-4), active low; keeps the sound bits of the key select port. */
uint8_t KovaReadKeyRow(uint8_t row);
/* The panel byte (KOVA_PANEL_..., active low). */
uint8_t KovaReadPanel(void);
/* A setting bank (0-3), active low. */
uint8_t KovaReadSettings(uint8_t bank);
/* In mouse play: the pointer's position on the 512 x 240 screen and its button (1: down). */
void KovaReadMouse(uint16_t* x, uint16_t* y, uint8_t* button);

/* Writes the battery RAM to its file now. */
void KovaSaveBatteryRam(void);

#endif
