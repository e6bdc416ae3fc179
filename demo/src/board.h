/* The board as the program sees it: the mapped registers at FFF0-FFFF, the I/O ports, and
 * the assembly routines (support.s, crt0.s) that reach them. */
#ifndef DEMO_BOARD_H
#define DEMO_BOARD_H

#include <stdint.h>

/* Mapped registers. A blit is nine register bytes and a write to BlitStart. */
static volatile __at(0xFFF0) uint8_t BlitRegisters[9];
static volatile __at(0xFFF9) uint8_t BlitStart;
static volatile __at(0xFFFA) uint8_t DisplayControl;
static volatile __at(0xFFFB) uint8_t BankSelect;
static volatile __at(0xFFFC) uint8_t OverlayPageSelect;

#define SHOW_BUFFER_1 0x01   /* the frame buffer to show from the next frame on */
#define TIMER_INTERRUPT 0x02 /* vector 0x42, four times a frame */
#define FRAME_INTERRUPT 0x04 /* vector 0x46, after each present */
#define SHOWN_BUFFER_1 0x10  /* status: the buffer shown now */

#define BLIT_OPAQUE 0x08
#define BLIT_FILL 0x10

#define BANK_TEXTS 1      /* bank 1: the attract screen's texts (bank1_text.c) */
#define BANK_BOARD_RAM 14 /* bank 14: the palette RAM at 8000-81FF */

/* Input ports; every key bit is active low. */
#define PORT_PANEL 0x4000    /* In4000: bit 3 Key In, bit 4 C and B, bit 5 Key Out */
#define PORT_PANEL_2 0x4080  /* In4080 */
#define PORT_KEYS 0x4100     /* the key row or mouse value chosen by KeySelect */
#define PORT_SETTINGS 0x4280 /* the setting bank chosen by DipSelect */
#define PORT_VOICE 0x4300    /* the voice chip: commands out, status in */
/* Output ports. */
#define PORT_DIP_SELECT 0x4180 /* bits 4-7, active low: setting bank 0-3 */
#define PORT_KEY_SELECT                                                                     \
  0x4200                 /* bits 0-4 active low: key row 0-4; bit 5 sample bank, bit 6 rate \
                          */
#define PORT_SAVE 0x4201 /* any write saves the battery RAM */

#define PANEL_KEY_IN 0x08
#define PANEL_C_AND_B 0x10
#define PANEL_KEY_OUT 0x20

#define KEY_SELECT_BANK_1 0x20
#define KEY_SELECT_HIGH_RATE 0x40

uint8_t PortIn(uint16_t port);
void PortOut(uint8_t value, uint16_t port);
uint8_t ReadRefresh(void);
void CopyBytes(uint8_t* destination, const uint8_t* source, uint16_t count);
void FillBytes(uint8_t value, uint8_t* destination, uint16_t count);
void InstallOverlay(void);

/* Counters raised by the interrupts (crt0.s); 8 bits, so a read is never torn. */
extern volatile uint8_t FrameTicks; /* 0x46: once a frame */
extern volatile uint8_t TimerTicks; /* 0x42: four times a frame */

/* The RST 38 trap: shows the fault and stops. */
void FatalTrap(void);

#endif
