#include "input.h"

#include "board.h"
#include "video.h"

InputState Input;
uint8_t MouseMode;

#define REPEAT_DELAY 14
#define REPEAT_INTERVAL 5

static uint8_t repeatCount;
static uint8_t lastPanel = 0xFF;
static uint16_t tilesBefore;
static uint8_t polledTick;
/* What went down since the inputs were last handed out (ReadInputs). */
static uint16_t pressedSince;
static uint16_t tilesSince;
static uint8_t clickedSince;
static uint8_t keyInSince;
static uint8_t keyOutSince;
static int16_t handedX; /* the pointer when the inputs were last handed out */
static int16_t handedY;

/* A key's place on the matrix: its row and bit. */
typedef struct {
  uint8_t row;
  uint8_t mask;
} MatrixKey;

/* The tile keys A to N: ` 1 2 3 4 5 6 7 8 9 0 - = \, the number row from the left. */
static const MatrixKey tileKeys[HAND_KEYS] = {
    {0, 0x01}, {1, 0x01}, {2, 0x01}, {3, 0x01}, {0, 0x02}, {1, 0x02}, {2, 0x02},
    {3, 0x02}, {0, 0x04}, {1, 0x04}, {2, 0x04}, {3, 0x04}, {0, 0x08}, {1, 0x08},
};

/* The action keys in the order of their bits: Q W E R T Y I O P [. */
static const MatrixKey actionKeys[10] = {
    {0, 0x20}, {1, 0x20}, {4, 0x10}, {4, 0x04}, {4, 0x20},
    {4, 0x02}, {0, 0x10}, {3, 0x08}, {2, 0x08}, {1, 0x10},
};

void InputInit(void) {
  MouseMode = (KovaReadSettings(2) & 0x01) == 0;
  Input.mouseX = handedX = 256;
  Input.mouseY = handedY = 180;
  polledTick = (uint8_t)(KovaFrameTicks - 1);
}

static void ReadRows(void) {
  uint8_t row;
  for (row = 0; row < 5; row++)
    Input.rows[row] = KovaReadKeyRow(row);
}

static uint8_t Down(const MatrixKey* key) {
  return (Input.rows[key->row] & key->mask) == 0;
}

static void PollKeys(void) {
  uint8_t i;
  uint16_t held = 0;
  uint16_t tiles = 0;
  for (i = 0; i < 10; i++) {
    if (Down(&actionKeys[i])) held |= (uint16_t)(1 << i);
  }
  for (i = 0; i < HAND_KEYS; i++) {
    if (Down(&tileKeys[i])) tiles |= (uint16_t)(1 << i);
  }
  pressedSince |= held & (uint16_t)~Input.held;
  tilesSince |= tiles & (uint16_t)~tilesBefore;
  tilesBefore = tiles;
  if ((held & (KEY_LEFT | KEY_RIGHT)) &&
      (held & (KEY_LEFT | KEY_RIGHT)) == (Input.held & (KEY_LEFT | KEY_RIGHT))) {
    if (++repeatCount >= REPEAT_DELAY) {
      repeatCount = REPEAT_DELAY - REPEAT_INTERVAL;
      pressedSince |= held & (KEY_LEFT | KEY_RIGHT);
    }
  } else {
    repeatCount = 0;
  }
  Input.held = held;
}

static void PollMouse(void) {
  /* Six bits at a time, inverted. */
  const uint8_t down = Input.rows[4] == KOVA_MOUSE_BUTTON_DOWN;
  Input.mouseX = (int16_t)((~Input.rows[0] & 0x3F) | ((uint16_t)(~Input.rows[1] & 0x3F) << 6));
  Input.mouseY = (int16_t)((~Input.rows[2] & 0x3F) | ((uint16_t)(~Input.rows[3] & 0x3F) << 6));
  if (down && !Input.mouseDown) clickedSince = 1;
  Input.mouseDown = down;
}

void PollInputs(void) {
  /* The board changes its inputs once a frame. */
  if (KovaFrameTicks == polledTick) return;
  polledTick = KovaFrameTicks;
  Input.panel = KovaPortIn(KOVA_PORT_PANEL);
  if ((Input.panel & KOVA_PANEL_KEY_IN) == 0 && (lastPanel & KOVA_PANEL_KEY_IN) != 0) {
    keyInSince = 1;
  }
  if ((Input.panel & KOVA_PANEL_KEY_OUT) == 0 && (lastPanel & KOVA_PANEL_KEY_OUT) != 0) {
    keyOutSince = 1;
  }
  lastPanel = Input.panel;
  if ((Input.panel & KOVA_PANEL_C_AND_B) == 0) {
    if (Input.serviceHeld < 0xFF) Input.serviceHeld++;
  } else {
    Input.serviceHeld = 0;
  }
  ReadRows();
  if (MouseMode) {
    PollMouse();
  } else {
    PollKeys();
  }
}

void ReadInputs(void) {
  PollInputs();
  Input.pressed = pressedSince;
  Input.tilePressed = tilesSince;
  Input.clicked = clickedSince;
  Input.keyIn = keyInSince;
  Input.keyOut = keyOutSince;
  Input.pointerMoved = Input.mouseX != handedX || Input.mouseY != handedY;
  Input.lastMouseY = handedY;
  handedX = Input.mouseX;
  handedY = Input.mouseY;
  pressedSince = 0;
  tilesSince = 0;
  clickedSince = 0;
  keyInSince = 0;
  keyOutSince = 0;
}

void ForgetPresses(void) {
  Input.pressed = 0;
  Input.tilePressed = 0;
  Input.clicked = 0;
  Input.keyIn = 0;
  Input.keyOut = 0;
}

/* The pointer's picture: 30 rows from the pointer down. */
#define POINTER_ROWS 30

uint8_t PointerBands(void) {
  if (!Input.pointerMoved) return 0;
  return (uint8_t)(BandsOfRows(Input.lastMouseY, POINTER_ROWS) |
                   BandsOfRows(Input.mouseY, POINTER_ROWS));
}

uint8_t StartPressed(void) {
  return MouseMode ? Input.clicked : (Input.pressed & (KEY_OK | KEY_START)) != 0;
}
