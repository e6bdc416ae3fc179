/* The service screen, in program ROM bank 0: every input bit live, the key matrix, the four
 * setting banks, the voice chip's status with a sound test, the battery RAM's state, colour
 * bars of all eight palette banks and a blitter clipping pattern at every edge and corner.
 * Held C and B leave it for the attract screen. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "screens.h"
#include "sound.h"
#include "video.h"

#define LEAVE_FRAMES 60
#define MATRIX_X 164
#define MATRIX_SPACING 14
#define BARS_X 300
#define BARS_Y 40

/* The key matrix as the key mapping lays it out; 0 where no key is wired. */
static const char matrixKeys[5][6] = {
    {'`', '4', '8', '=', 'I', 'Q'}, {'1', '5', '9', '\\', '[', 'W'}, {'2', '6', '0', 'P', ']', 0},
    {'3', '7', '-', 'O', 0, 0},     {0, 'Y', 'R', 0, 'E', 'T'},
};

typedef struct {
  uint8_t bank;
  uint8_t phrase;
  uint8_t highRate;
} TestSound;

static const TestSound testSounds[10] = {
    {SND_PICK_BANK, SND_PICK_PHRASE, 0},
    {SND_MATCH_BANK, SND_MATCH_PHRASE, 0},
    {SND_NOMATCH_BANK, SND_NOMATCH_PHRASE, 0},
    {SND_HINT_BANK, SND_HINT_PHRASE, 0},
    {SND_SHUFFLE_BANK, SND_SHUFFLE_PHRASE, 0},
    {SND_CREDIT_LOW_BANK, SND_CREDIT_LOW_PHRASE, 0},
    {SND_GAME_MUSIC_BANK, SND_GAME_MUSIC_PHRASE, 0},
    {SND_WIN_BANK, SND_WIN_PHRASE, 1},
    {SND_LOSE_BANK, SND_LOSE_PHRASE, 1},
    {SND_ATTRACT_MUSIC_BANK, SND_ATTRACT_MUSIC_PHRASE, 1},
};

/* The digit keys 1-9, 0 by matrix position: row, bit. */
static const uint8_t digitKeys[10][2] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1},
                                         {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}};

static uint8_t lastRows[5];
static uint8_t mouseSound;

static char HexDigit(uint8_t value) {
  value &= 0x0F;
  return (char)(value < 10 ? '0' + value : 'A' + value - 10);
}

static char* FormatHex(char* out, uint16_t value, uint8_t digits) {
  while (digits--)
    *out++ = HexDigit((uint8_t)(value >> (digits * 4)));
  *out = 0;
  return out;
}

static char* FormatBits(char* out, uint8_t value) {
  uint8_t mask;
  for (mask = 0x80; mask; mask >>= 1)
    *out++ = (value & mask) ? '1' : '0';
  *out = 0;
  return out;
}

static void AddValue(BlitList* list, int16_t y, uint8_t value, uint8_t colour) {
  char text[10];
  FormatHex(text, value, 2);
  AddSmallText(list, 82, y, text, colour);
  FormatBits(text, value);
  AddSmallText(list, 100, y, text, colour);
}

static void AddLiveByte(int16_t y, uint8_t value) {
  AddValue(&TextList, y, value, value == 0xFF ? TEXT_WHITE : TEXT_YELLOW);
}

static void DrawBattery(void) {
  static const char* const states[3] = {"VALID", "NEW, INITIALISED", "CORRUPT, INITIALISED"};
  char text[8];
  AddSmallText(&DrawNow, 106, 186, states[NvramState], NvramState ? TEXT_YELLOW : TEXT_GREEN);
  AddSmallText(&DrawNow, 34, 196, "CREDITS", TEXT_PALE);
  FormatNumber(text, Persistent.credits, 2);
  AddSmallText(&DrawNow, 82, 196, text, TEXT_WHITE);
  AddSmallText(&DrawNow, 106, 196, "GAMES", TEXT_PALE);
  FormatNumber(text, Persistent.gamesPlayed, 5);
  AddSmallText(&DrawNow, 142, 196, text, TEXT_WHITE);
  AddSmallText(&DrawNow, 184, 196, "SAVES", TEXT_PALE);
  FormatNumber(text, Persistent.saves, 5);
  AddSmallText(&DrawNow, 220, 196, text, TEXT_WHITE);
  AddSmallText(&DrawNow, 34, 206, "CHECKSUM", TEXT_PALE);
  FormatHex(text, Persistent.checksum, 4);
  AddSmallText(&DrawNow, 88, 206, text,
               Persistent.checksum == NvramChecksum() ? TEXT_GREEN : TEXT_RED);
}

/* The setting banks do not change while the board runs: read once. */
static void DrawSettings(void) {
  char text[8] = "BANK 0";
  uint8_t i;
  for (i = 0; i < 4; i++) {
    const int16_t y = (int16_t)(126 + i * 10);
    text[5] = (char)('0' + i);
    AddSmallText(&DrawNow, 34, y, text, TEXT_PALE);
    AddValue(&DrawNow, y, ReadSettingBank(i), TEXT_WHITE);
  }
}

/* The clipping pattern: the sprite across each edge and corner, and fills that cut
 * notches into it across the same edges. */
static void DrawClipping(void) {
  static const int16_t places[8][2] = {
      {-24, -24}, {SCREEN_W - 24, -24}, {-24, SCREEN_H - 24}, {SCREEN_W - 24, SCREEN_H - 24},
      {-24, 96},  {SCREEN_W - 24, 96},  {436, -24},           {436, SCREEN_H - 24},
  };
  uint8_t i;
  for (i = 0; i < 8; i++) {
    AddCopy(&DrawNow, GFX_CLIP, CLIP_SPRITE_W, CLIP_SPRITE_H, BANK_SERVICE, places[i][0],
            places[i][1]);
  }
  AddFill(&DrawNow, -6, 112, 12, 12);
  AddFill(&DrawNow, SCREEN_W - 6, 112, 12, 12);
  AddFill(&DrawNow, 454, -6, 12, 12);
  AddFill(&DrawNow, 454, SCREEN_H - 6, 12, 12);
}

/* Everything that stays: drawn once into each frame buffer. */
static void DrawStatic(void) {
  static const char* const portLabels[7] = {"IN4000", "IN4080", "4100/0", "4100/1",
                                            "4100/2", "4100/3", "4100/4"};
  uint8_t bank;
  uint8_t i;
  char text[2] = {0, 0};
  AddFill(&DrawNow, 0, 0, BACKGROUND_W, SCREEN_H);
  DrawClipping();
  AddBigText(&DrawNow, 34, 4, "SERVICE MODE", TEXT_YELLOW);
  AddSmallText(&DrawNow, 182, 8, MouseMode ? "MOUSE PLAY" : "KEYBOARD PLAY", TEXT_WHITE);
  AddSmallText(&DrawNow, 34, 28, "INPUTS       76543210", TEXT_GOLD);
  for (i = 0; i < 7; i++)
    AddSmallText(&DrawNow, 34, (int16_t)(i < 2 ? 40 + i * 10 : 42 + i * 10), portLabels[i],
                 TEXT_PALE);
  AddSmallText(&DrawNow, 34, 114, "SETTINGS", TEXT_GOLD);
  DrawSettings();
  AddSmallText(&DrawNow, BARS_X - 12, 28, "PALETTE BANKS 0-7, PENS 1-31", TEXT_GOLD);
  /* Colour bars: pen 1-31 of every bank; pen 0 is transparent, or a frame colour. */
  for (bank = 0; bank < 8; bank++) {
    const int16_t y = (int16_t)(BARS_Y + bank * (SWATCH_H + 4));
    text[0] = (char)('0' + bank);
    AddSmallText(&DrawNow, BARS_X - 10, y - 1, text, TEXT_PALE);
    AddCopy(&DrawNow, GFX_SWATCHES, SWATCH_W, SWATCH_H, bank, BARS_X, y);
  }
  AddSmallText(&DrawNow, BARS_X - 12, 124, "CLIPPING: SPRITES AND FILLS", TEXT_GOLD);
  AddSmallText(&DrawNow, BARS_X - 12, 134, "PARTLY OFF EVERY EDGE", TEXT_GOLD);
  AddSmallText(&DrawNow, 34, 170, "VOICES 3210", TEXT_GOLD);
  AddSmallText(&DrawNow, 196, 170, MouseMode ? "CLICK: SOUND TEST" : "KEYS 1-9, 0: SOUND TEST",
               TEXT_PALE);
  AddSmallText(&DrawNow, 34, 186, "BATTERY RAM", TEXT_GOLD);
  DrawBattery();
  AddSmallText(&DrawNow, 34, 226, "HOLD C + B TO LEAVE", TEXT_PALE);
}

static void AddMatrix(void) {
  uint8_t row;
  uint8_t bit;
  char text[2] = {0, 0};
  for (row = 0; row < 5; row++) {
    for (bit = 0; bit < 6; bit++) {
      const char key = matrixKeys[row][bit];
      if (!key) continue;
      text[0] = key;
      AddSmallText(&TextList, (int16_t)(MATRIX_X + (5 - bit) * MATRIX_SPACING),
                   (int16_t)(62 + row * 10), text,
                   (Input.rows[row] & (1 << bit)) ? TEXT_GREY : TEXT_YELLOW);
    }
  }
}

static void AddMouse(void) {
  char text[6];
  AddSmallText(&TextList, MATRIX_X, 62, "X", TEXT_PALE);
  FormatNumber(text, (uint16_t)Input.mouseX, 3);
  AddSmallText(&TextList, MATRIX_X + 12, 62, text, TEXT_WHITE);
  AddSmallText(&TextList, MATRIX_X, 72, "Y", TEXT_PALE);
  FormatNumber(text, (uint16_t)Input.mouseY, 3);
  AddSmallText(&TextList, MATRIX_X + 12, 72, text, TEXT_WHITE);
  AddSmallText(&TextList, MATRIX_X, 82, Input.mouseDown ? "BUTTON DOWN" : "BUTTON UP",
               Input.mouseDown ? TEXT_YELLOW : TEXT_WHITE);
}

/* What changes: the places cleared by fills, then drawn again. */
static void BuildLive(void) {
  char text[10];
  uint8_t i;
  ListClear(&TextList);
  AddFill(&TextList, 80, 38, 168, 76);
  AddFill(&TextList, 104, 168, 30, 12);
  AddLiveByte(40, Input.panel);
  AddLiveByte(50, Input.panel2);
  for (i = 0; i < 5; i++)
    AddLiveByte((int16_t)(62 + i * 10), Input.rows[i]);
  if (MouseMode) {
    AddMouse();
  } else {
    AddMatrix();
  }
  FormatBits(text, VoiceStatus());
  AddSmallText(&TextList, 106, 170, text + 4, TEXT_WHITE);
}

static void PlayTest(uint8_t number) {
  const TestSound* sound = &testSounds[number];
  SetHighRate(sound->highRate);
  PlayPhrase(VOICE_EFFECT, sound->bank, sound->phrase, 0);
}

static void SoundTest(void) {
  uint8_t i;
  if (MouseMode) {
    if (Input.clicked) {
      PlayTest(mouseSound);
      if (++mouseSound == 10) mouseSound = 0;
    }
    return;
  }
  for (i = 0; i < 10; i++) {
    const uint8_t row = digitKeys[i][0];
    const uint8_t mask = (uint8_t)(1 << digitKeys[i][1]);
    if ((Input.rows[row] & mask) == 0 && (lastRows[row] & mask) != 0) PlayTest(i);
  }
  for (i = 0; i < 5; i++)
    lastRows[i] = Input.rows[i];
}

void RunService(void) {
  uint8_t held = 0;
  uint8_t released = 0;
  Diagnostic.screen = SCREEN_SERVICE;
  ClearAllLists();
  SetStaticLayer(DrawStatic);
  LoadPalette();
  SetHighRate(0);
  for (;;) {
    ReadInputs();
    SoundTest();
    BuildLive();
    /* C and B are still held from power-on: they count once released and held again. */
    if (Input.panel & KOVA_PANEL_C_AND_B) {
      released = 1;
      held = 0;
    } else if (released && ++held >= LEAVE_FRAMES) {
      break;
    }
    ShowFrame();
  }
  StopVoices(0x0F);
}
