/* The SDK's blit routines: the width register KovaBlitFill writes for every width from 0 to
 * 799 and for 1,000 and 65,535, from 0xE000 of the battery RAM (the variables from 0xE400);
 * then bars of widths 3 to 768, one pair of rows each, drawn with KovaBlitCopy, and below them
 * one-row stripes on every other row; all shown. */
#include <kova.h>

#include "blit_layout.h"

#define WIDTHS 800
static volatile __at(KOVA_BATTERY_RAM) uint8_t width_registers[WIDTHS + 2];

/* Below the bars, every other row from this one on is a one-row stripe. */
#define STRIPES_FROM 200

/* The bars' widths in 3-pixel units, top to bottom. */
static const uint8_t bar_units[] = {1,  2,  3,  4,   5,   7,   8,   16,  31,  32,  33, 64,
                                    85, 86, 99, 127, 128, 129, 170, 171, 200, 254, 255};

static void RecordWidthRegisters(void) {
  uint16_t width;
  /* Below the buffer's last row: nothing is drawn. */
  for (width = 0; width < WIDTHS; width++) {
    KovaBlitFill(0, 300, width, 1);
    width_registers[width] = KovaBlitWidth;
  }
  KovaBlitFill(0, 300, 1000, 1);
  width_registers[WIDTHS] = KovaBlitWidth;
  KovaBlitFill(0, 300, 65535u, 1);
  width_registers[WIDTHS + 1] = KovaBlitWidth;
}

/* A bar wider than 384 pixels starts 256 pixels left of the screen: its last 256 are cut
 * off there, and what is left shows its width. */
static void DrawBars(void) {
  uint8_t i;
  KovaBlitFill(0, 0, KOVA_SCREEN_WIDTH, KOVA_SCREEN_HEIGHT);
  for (i = 0; i < sizeof bar_units; i++) {
    const uint16_t width = (uint16_t)(bar_units[i] * 3);
    KovaBlitCopy(width > 384 ? -256 : 0, (int16_t)(i * 8), GFX_BAR, width, 2, KOVA_BLIT_OPAQUE);
  }
  KovaBlitCopy(-256, (int16_t)(sizeof bar_units * 8), GFX_BAR, 768, 2, KOVA_BLIT_OPAQUE);
  for (i = STRIPES_FROM; i < KOVA_SCREEN_HEIGHT; i += 2)
    KovaBlitCopy(0, i, GFX_BAR, 510, 1, KOVA_BLIT_OPAQUE);
}

void main(void) {
  RecordWidthRegisters();
  KovaSaveBatteryRam();
  KovaSetColour(1, KOVA_RGB(31, 31, 31));
  KovaStartInterrupts(KOVA_DISPLAY_FRAME_INTERRUPT);
  DrawBars();
  KovaShowFrame();
  for (;;) {
  }
}

void KovaTrap(void) {
  for (;;) {
  }
}
