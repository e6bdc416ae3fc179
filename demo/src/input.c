#include "input.h"

#include "board.h"
#include "sound.h"
#include "video.h"

InputState Input;
uint8_t MouseMode;

#define REPEAT_DELAY 14
#define REPEAT_INTERVAL 4

static uint8_t repeatCount;
/* All bits high means nothing pressed, so a panel key already down at the first read counts as a
   press. */
static uint8_t lastPanel = 0xFF;

/* Key matrix positions of the game buttons: row, bit mask, button. */
typedef struct {
  uint8_t row;
  uint8_t mask;
  uint8_t button;
} KeyBinding;

static const KeyBinding bindings[] = {
    {3, 0x01, BUTTON_UP},    /* 3 */
    {0, 0x02, BUTTON_UP},    /* 4 */
    {4, 0x10, BUTTON_DOWN},  /* E */
    {1, 0x20, BUTTON_LEFT},  /* W */
    {4, 0x04, BUTTON_RIGHT}, /* R */
    {4, 0x20, BUTTON_PICK},  /* T */
    {4, 0x02, BUTTON_PICK},  /* Y */
    {0, 0x20, BUTTON_HINT},  /* Q */
    {1, 0x01, BUTTON_START}, /* 1 */
};

uint8_t ReadSettingBank(uint8_t bank) {
  /* DipSelect bits 4-7 are active low, one per bank. */
  KovaPortOut((uint8_t)(~(0x10 << bank) & 0xF0), KOVA_PORT_DIP_SELECT);
  return KovaPortIn(KOVA_PORT_SETTINGS);
}

void InputInit(void) {
  MouseMode = (ReadSettingBank(2) & 0x01) == 0;
  Input.mouseX = 256;
  Input.mouseY = 180;
}

static void ReadRows(void) {
  uint8_t row;
  for (row = 0; row < 5; row++) {
    /* KeySelect shares the port with the voice chip's bank and rate bits. */
    KovaPortOut((uint8_t)((~(1 << row) & 0x1F) | SoundPortBits), KOVA_PORT_KEY_SELECT);
    Input.rows[row] = KovaPortIn(KOVA_PORT_KEYS);
  }
}

static uint8_t KeyboardButtons(void) {
  uint8_t i;
  uint8_t held = 0;
  for (i = 0; i < sizeof bindings / sizeof bindings[0]; i++) {
    /* A low bit is a key held down; keys that share a button are merged by the OR. */
    if ((Input.rows[bindings[i].row] & bindings[i].mask) == 0) held |= bindings[i].button;
  }
  return held;
}

static void ReadMouse(void) {
  /* Six bits at a time, inverted. */
  const int16_t x = (int16_t)((~Input.rows[0] & 0x3F) | ((uint16_t)(~Input.rows[1] & 0x3F) << 6));
  /* The first value gives the low six bits: 0x1B and 0x3D invert to 36 and 2, so y is 36 + 128 =
     164. */
  const int16_t y = (int16_t)((~Input.rows[2] & 0x3F) | ((uint16_t)(~Input.rows[3] & 0x3F) << 6));
  const uint8_t down = Input.rows[4] == 0x00;
  /* The comparisons need the old position and button, so they come before the new ones are stored. */
  Input.pointerChanged = x != Input.mouseX || y != Input.mouseY || down != Input.mouseDown;
  Input.clicked = down && !Input.mouseDown;
  Input.mouseX = x;
  Input.mouseY = y;
  Input.mouseDown = down;
}

void ReadInputs(void) {
  uint8_t held;
  Input.panel = KovaPortIn(KOVA_PORT_PANEL);
  Input.panel2 = KovaPortIn(KOVA_PORT_PANEL_2);
  Input.keyIn = (Input.panel & KOVA_PANEL_KEY_IN) == 0 && (lastPanel & KOVA_PANEL_KEY_IN) != 0;
  Input.keyOut = (Input.panel & KOVA_PANEL_KEY_OUT) == 0 && (lastPanel & KOVA_PANEL_KEY_OUT) != 0;
  lastPanel = Input.panel;

  ReadRows();
  if (MouseMode) {
    ReadMouse();
    held = 0;
  } else {
    held = KeyboardButtons();
    Input.clicked = 0;
    Input.pointerChanged = 0;
  }
  Input.pressed = held & (uint8_t)~Input.held;
  if ((held & BUTTON_DIRECTIONS) &&
      (held & BUTTON_DIRECTIONS) == (Input.held & BUTTON_DIRECTIONS)) {
    if (++repeatCount >= REPEAT_DELAY) {
      repeatCount = REPEAT_DELAY - REPEAT_INTERVAL;
      Input.pressed |= held & BUTTON_DIRECTIONS;
    }
  } else {
    repeatCount = 0;
  }
  Input.held = held;
  if (Input.pointerChanged) RefreshStaticLayer();
}

void ForgetPresses(void) {
  Input.pressed = 0;
  Input.clicked = 0;
  Input.keyIn = 0;
  Input.keyOut = 0;
}
