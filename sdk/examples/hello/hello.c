/* hello: a small complete board program. A ball bounces across the screen; every key of the
 * key matrix pressed adds one to a counter kept in the battery RAM, which is shown in digits,
 * saved at once and greeted with a beep. */
#include <kova.h>
#include <stdint.h>

#include "hello_layout.h" /* written by the build from hello.manifest */

/* The program's own block of battery RAM, below the variables (which start at 0xE100). */
typedef struct {
  char magic[4];
  uint16_t presses;
} Saved;
static volatile __at(KOVA_BATTERY_RAM) Saved saved;

#define DIGIT_WIDTH 12
#define DIGIT_HEIGHT 20
#define BALL_SIZE 24
#define BALL_Y 120

static uint8_t keys_before[KOVA_KEY_ROWS];

static void SetColours(void) {
  KovaSetColour(0, KOVA_RGB(2, 4, 12));   /* pen 0: the background */
  KovaSetColour(1, KOVA_RGB(31, 31, 31)); /* pen 1: the digits */
  KovaSetColour(2, KOVA_RGB(31, 16, 2));  /* pen 2: the ball */
  KovaSetColour(3, KOVA_RGB(31, 31, 12)); /* pen 3: its highlight */
}

static void LoadSaved(void) {
  if (saved.magic[0] != 'H' || saved.magic[1] != 'E' || saved.magic[2] != 'L' ||
      saved.magic[3] != 'O') {
    saved.magic[0] = 'H';
    saved.magic[1] = 'E';
    saved.magic[2] = 'L';
    saved.magic[3] = 'O';
    saved.presses = 0;
    KovaSaveBatteryRam();
  }
}

/* The keys that went down since the last frame. */
static uint8_t CountNewPresses(void) {
  uint8_t row;
  uint8_t presses = 0;
  for (row = 0; row < KOVA_KEY_ROWS; row++) {
    const uint8_t down = (uint8_t)~KovaReadKeyRow(row) & 0x3F;
    uint8_t pressed = (uint8_t)(down & ~keys_before[row]);
    keys_before[row] = down;
    while (pressed != 0) {
      presses += pressed & 1;
      pressed >>= 1;
    }
  }
  return presses;
}

static void DrawNumber(int16_t x, int16_t y, uint16_t value) {
  uint8_t place;
  for (place = 0; place < 5; place++) {
    const uint8_t digit = (uint8_t)(value % 10);
    const uint32_t source = GFX_DIGITS + (uint16_t)(digit * (DIGIT_HEIGHT * DIGIT_WIDTH / 3));
    KovaBlitCopy((int16_t)(x + (4 - place) * (DIGIT_WIDTH + 4)), y, source, DIGIT_WIDTH,
                 DIGIT_HEIGHT, KOVA_BLIT_BANK(0));
    value /= 10;
  }
}

void main(void) {
  int16_t ball_x = 0;
  int8_t step = 4;
  SetColours();
  LoadSaved();
  KovaSelectSound(SND_BEEP_BANK, 0);
  CountNewPresses();
  KovaStartInterrupts(KOVA_DISPLAY_FRAME_INTERRUPT);
  for (;;) {
    if (CountNewPresses() != 0) {
      saved.presses++;
      KovaSaveBatteryRam();
      KovaPlayPhrase(SND_BEEP_PHRASE, 0, 0);
    }
    ball_x += step;
    if (ball_x <= 0 || ball_x >= KOVA_SCREEN_WIDTH - BALL_SIZE) step = (int8_t)-step;

    KovaBlitFill(0, 0, KOVA_SCREEN_WIDTH, KOVA_SCREEN_HEIGHT);
    DrawNumber(216, 40, saved.presses);
    KovaBlitCopy(ball_x, BALL_Y, GFX_BALL, BALL_SIZE, BALL_SIZE, KOVA_BLIT_BANK(0));
    KovaShowFrame();
  }
}

/* Reached only if the program runs astray: a red screen. */
void KovaTrap(void) {
  KovaSetColour(0, KOVA_RGB(31, 0, 0));
  for (;;) {
  }
}
