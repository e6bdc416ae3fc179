/* mygame's fixed ROM: calls into bank 1 on its first three frames. */
#include "mygame.h"

uint8_t calls;

static uint16_t CallBank1(uint8_t n) {
  const uint8_t before = KovaBankSelect;
  uint16_t result;
  uint8_t i;
  KovaBankSelect = 1;
  result = BANK1->work(n);
  for (i = 0; i < 4; i++)
    SAVED->greeting[i] = BANK1->greeting[i];
  KovaBankSelect = before;
  return result;
}

void main(void) {
  uint8_t frame = 0;
  KovaSetColour(1, KOVA_RGB(31, 31, 31));
  KovaStartInterrupts(KOVA_DISPLAY_FRAME_INTERRUPT);
  for (;;) {
    KovaBlitFill(0, 0, KOVA_SCREEN_WIDTH, KOVA_SCREEN_HEIGHT);
    if (frame < 3) {
      frame++;
      SAVED->result = CallBank1(frame);
      KovaSaveBatteryRam();
    }
    KovaShowFrame();
  }
}

void KovaTrap(void) {
  for (;;) {
  }
}
