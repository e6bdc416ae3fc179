/* What the SDK's start-up code leaves a program, reported in the battery RAM: its variables
 * zeroed and initialised, the two interrupts counted, and KovaTrap reached with interrupts
 * off when main returns. */
#include <kova.h>

typedef struct {
  uint8_t zeroed[4];
  uint8_t initialised[4];
  uint8_t frames;
  uint8_t timer;
  uint8_t trap_interrupts; /* 1 when KovaTrap found interrupts enabled */
  uint8_t trapped;
} Report;
static volatile __at(KOVA_BATTERY_RAM) Report report;

static uint8_t zeroed[4];
static uint8_t initialised[4] = {1, 2, 3, 4};

/* IFF2, through LD A,I's P/V flag. */
static uint8_t InterruptsEnabled(void) __naked {
  __asm
    ld a, i
    ld a, #0
    jp po, 00001$
    inc a
  00001$:
    ld l, a
    ret
  __endasm;
}

void main(void) {
  uint8_t i;
  for (i = 0; i < 4; i++) {
    report.zeroed[i] = zeroed[i];
    report.initialised[i] = initialised[i];
  }
  KovaStartInterrupts(KOVA_DISPLAY_FRAME_INTERRUPT | KOVA_DISPLAY_TIMER_INTERRUPT);
  KovaWaitFrames(3);
  report.frames = KovaFrameTicks;
  report.timer = KovaTimerTicks;
}

void KovaTrap(void) {
  report.trap_interrupts = InterruptsEnabled();
  report.trapped = 1;
  KovaSaveBatteryRam();
  for (;;) {
  }
}
