/* Bank BANK_SERVICE_CODE: the service screen. The settings (the CPU's level, the game's
 * length, sound in the attract mode), a sound test, clearing the records, and leaving, as a
 * list chosen with I and O (or the pointer) and changed with P (or a click); the keys and the
 * panel live; the battery RAM's state and counts; the palette's colour bars. Its variables
 * lie in the fixed ROM's scratch block (ServiceState). */
#include "board.h"
#include "input.h"
#include "mahjong.h"
#include "nvram.h"
#include "screens.h"
#include "sound.h"
#include "video.h"

#define ITEM_LEVEL 0
#define ITEM_LENGTH 1
#define ITEM_MUSIC 2
#define ITEM_SOUND 3
#define ITEM_CLEAR 4
#define ITEM_EXIT 5
#define ITEMS 6

#define LIST_X 40
#define LIST_Y 30
#define LIST_PITCH 12
#define VALUE_X 200
#define KEYS_Y 162
#define KEY_PITCH 14
#define HELP_Y 108
#define BATTERY_Y 124
#define BARS_X 340
#define BARS_Y 124
#define BARS_PITCH 10

typedef struct {
  uint8_t item;
  uint8_t sound;
  uint8_t clearAsked; /* "Clear records" chosen once: the next choice clears them */
  uint8_t leave;
  uint8_t rows[5]; /* the key rows shown */
  uint8_t panel;
} ServiceState;

#define STATE ((ServiceState*)ScreenScratch)

typedef struct {
  const char* name;
  uint8_t bank;
  uint8_t phrase;
} TestSound;

static const TestSound testSounds[] = {
    {"Chi", SND_CALL_CHI_BANK, SND_CALL_CHI_PHRASE},
    {"Pon", SND_CALL_PON_BANK, SND_CALL_PON_PHRASE},
    {"Kan", SND_CALL_KAN_BANK, SND_CALL_KAN_PHRASE},
    {"Riichi", SND_CALL_RIICHI_BANK, SND_CALL_RIICHI_PHRASE},
    {"Tsumo", SND_CALL_TSUMO_BANK, SND_CALL_TSUMO_PHRASE},
    {"Ron", SND_CALL_RON_BANK, SND_CALL_RON_PHRASE},
    {"Discard", SND_DISCARD_BANK, SND_DISCARD_PHRASE},
    {"Draw", SND_DRAW_BANK, SND_DRAW_PHRASE},
    {"Cursor", SND_CURSOR_BANK, SND_CURSOR_PHRASE},
    {"Deal", SND_DEAL_BANK, SND_DEAL_PHRASE},
    {"Credit", SND_CREDIT_BANK, SND_CREDIT_PHRASE},
    {"Prompt", SND_PROMPT_BANK, SND_PROMPT_PHRASE},
    {"Refuse", SND_REFUSE_BANK, SND_REFUSE_PHRASE},
    {"Exhaustive draw", SND_DRAW_MUSIC_BANK, SND_DRAW_MUSIC_PHRASE},
    {"Attract sound", SND_ATTRACT_MUSIC_BANK, SND_ATTRACT_MUSIC_PHRASE},
    {"Win music", SND_WIN_MUSIC_BANK, SND_WIN_MUSIC_PHRASE},
    {"End music", SND_END_MUSIC_BANK, SND_END_MUSIC_PHRASE},
};
#define TEST_SOUNDS (sizeof testSounds / sizeof testSounds[0])

/* The key matrix's keys as two lines of the keyboard: name, row, bit. */
typedef struct {
  char name;
  uint8_t row;
  uint8_t mask;
} TestKey;

static const TestKey testKeys[25] = {
    {'`', 0, 0x01}, {'1', 1, 0x01}, {'2', 2, 0x01}, {'3', 3, 0x01},  {'4', 0, 0x02},
    {'5', 1, 0x02}, {'6', 2, 0x02}, {'7', 3, 0x02}, {'8', 0, 0x04},  {'9', 1, 0x04},
    {'0', 2, 0x04}, {'-', 3, 0x04}, {'=', 0, 0x08}, {'\\', 1, 0x08}, {'Q', 0, 0x20},
    {'W', 1, 0x20}, {'E', 4, 0x10}, {'R', 4, 0x04}, {'T', 4, 0x20},  {'Y', 4, 0x02},
    {'I', 0, 0x10}, {'O', 3, 0x08}, {'P', 2, 0x08}, {'[', 1, 0x10},  {']', 2, 0x10},
};

static const char* const itemNames[ITEMS] = {"CPU level",  "Game length",   "Attract sound",
                                             "Sound test", "Clear records", "Exit"};

/* The CPU's levels, from the naive to the strongest. */
static const char* const levelNames[MJ_LEVELS] = {"(naive)", "(efficient)", "(defends)",
                                                  "(strongest)"};

static void DrawValue(uint8_t item, int16_t y) {
  static const char* const lengths[2] = {"East round", "East and South rounds"};
  char text[4];
  switch (item) {
    case ITEM_LEVEL:
      text[0] = (char)('1' + Persistent.level);
      text[1] = 0;
      DrawText(VALUE_X, y, text, TEXT_WHITE);
      DrawText(VALUE_X + 16, y, levelNames[Persistent.level], TEXT_PALE);
      break;
    case ITEM_LENGTH:
      DrawText(VALUE_X, y, lengths[Persistent.length], TEXT_WHITE);
      break;
    case ITEM_MUSIC:
      DrawText(VALUE_X, y, Persistent.attractSound ? "On" : "Off", TEXT_WHITE);
      break;
    case ITEM_SOUND:
      DrawText(VALUE_X, y, testSounds[STATE->sound].name, TEXT_WHITE);
      DrawText(VALUE_X + 120, y, MouseMode ? "click: play" : "P: play, then the next", TEXT_PALE);
      break;
    case ITEM_CLEAR:
      if (STATE->clearAsked) DrawText(VALUE_X, y, "Choose again to clear them", TEXT_RED);
      break;
  }
}

static void DrawList(void) {
  uint8_t item;
  for (item = 0; item < ITEMS; item++) {
    const int16_t y = (int16_t)(LIST_Y + item * LIST_PITCH);
    const uint8_t chosen = item == STATE->item;
    if (chosen) DrawText(LIST_X - 12, y, "}", TEXT_YELLOW);
    DrawText(LIST_X, y, itemNames[item], chosen ? TEXT_YELLOW : TEXT_PALE);
    DrawValue(item, y);
  }
}

static void DrawBattery(void) {
  static const char* const states[3] = {"valid", "new, initialised", "broken, initialised"};
  char text[8];
  DrawText(LIST_X, BATTERY_Y, "Battery RAM", TEXT_GOLD);
  DrawText(LIST_X + 80, BATTERY_Y, states[NvramState], NvramState ? TEXT_YELLOW : TEXT_GREEN);
  DrawText(LIST_X, BATTERY_Y + 12, "Credits", TEXT_PALE);
  FormatNumber(text, Persistent.credits, 2);
  DrawText(LIST_X + 56, BATTERY_Y + 12, text, TEXT_WHITE);
  DrawText(LIST_X + 80, BATTERY_Y + 12, "Games", TEXT_PALE);
  FormatNumber(text, Persistent.gamesPlayed, 0);
  DrawText(LIST_X + 120, BATTERY_Y + 12, text, TEXT_WHITE);
  DrawText(LIST_X + 160, BATTERY_Y + 12, "Saves", TEXT_PALE);
  FormatNumber(text, Persistent.saves, 0);
  DrawText(LIST_X + 200, BATTERY_Y + 12, text, TEXT_WHITE);
  DrawText(LIST_X + 240, BATTERY_Y + 12, "Best", TEXT_PALE);
  if (Persistent.best[0].level == NO_RECORD) {
    DrawText(LIST_X + 272, BATTERY_Y + 12, "-", TEXT_WHITE);
  } else {
    FormatPoints(text, Persistent.best[0].score, 0);
    DrawText(LIST_X + 272, BATTERY_Y + 12, text, TEXT_WHITE);
  }
}

static void DrawKeys(void) {
  uint8_t i;
  char text[2] = {0, 0};
  DrawText(LIST_X, KEYS_Y - 14, MouseMode ? "Pointer and panel" : "Keys and panel", TEXT_GOLD);
  if (MouseMode) {
    char number[6];
    DrawText(LIST_X, KEYS_Y, "X", TEXT_PALE);
    FormatNumber(number, Input.mouseX, 3);
    DrawText(LIST_X + 12, KEYS_Y, number, TEXT_WHITE);
    DrawText(LIST_X + 48, KEYS_Y, "Y", TEXT_PALE);
    FormatNumber(number, Input.mouseY, 3);
    DrawText(LIST_X + 60, KEYS_Y, number, TEXT_WHITE);
    DrawText(LIST_X + 100, KEYS_Y, Input.mouseDown ? "button down" : "button up",
             Input.mouseDown ? TEXT_YELLOW : TEXT_WHITE);
  } else {
    for (i = 0; i < 25; i++) {
      const TestKey* key = &testKeys[i];
      const uint8_t down = (STATE->rows[key->row] & key->mask) == 0;
      text[0] = key->name;
      DrawText((int16_t)(LIST_X + (i < 14 ? i : i - 14) * KEY_PITCH + (i < 14 ? 0 : 7)),
               i < 14 ? KEYS_Y : KEYS_Y + 12, text, down ? TEXT_YELLOW : TEXT_GREY);
    }
  }
  DrawText(LIST_X, KEYS_Y + 28, "Key In",
           (STATE->panel & KOVA_PANEL_KEY_IN) ? TEXT_GREY : TEXT_YELLOW);
  DrawText(LIST_X + 56, KEYS_Y + 28, "Key Out",
           (STATE->panel & KOVA_PANEL_KEY_OUT) ? TEXT_GREY : TEXT_YELLOW);
  DrawText(LIST_X + 112, KEYS_Y + 28, "C and B",
           (STATE->panel & KOVA_PANEL_C_AND_B) ? TEXT_GREY : TEXT_YELLOW);
}

/* Pens 1-31 of each palette bank: the palette's test. */
static void DrawColourBars(void) {
  uint8_t bank;
  char text[2] = {0, 0};
  DrawText(BARS_X, BARS_Y - 14, "Palette banks 0-7", TEXT_GOLD);
  for (bank = 0; bank < 8; bank++) {
    const int16_t y = (int16_t)(BARS_Y + bank * BARS_PITCH);
    text[0] = (char)('0' + bank);
    DrawText(BARS_X, y - 3, text, TEXT_PALE);
    BlitPicture(GFX_SWATCHES, GFX_SWATCHES_WIDTH, GFX_SWATCHES_HEIGHT, bank, BARS_X + 10, y);
  }
}

/* The parts in the bands asked for. */
static void DrawService(uint8_t bands) {
  if (bands & BAND_TOP) {
    DrawBigText(LIST_X - 12, 4, "SERVICE", TEXT_GOLD);
    DrawTextRight(SCREEN_W - 16, 10, MouseMode ? "mouse play" : "keyboard play", TEXT_PALE);
  }
  if (bands & BandsOfRows(LIST_Y, ITEMS * LIST_PITCH)) DrawList();
  DrawText(
      LIST_X, HELP_Y,
      MouseMode ? "Click a line to choose and change it." : "I and O choose a line, P changes it.",
      TEXT_PALE);
  if (bands & BandsOfRows(BATTERY_Y, 24)) DrawBattery();
  if (bands & BandsOfRows(KEYS_Y - 14, 52)) DrawKeys();
  if (bands & BandsOfRows(BARS_Y - 14, 8 * BARS_PITCH + 14)) DrawColourBars();
  DrawText(LIST_X, 222, "Hold C and B, or choose Exit, to leave.", TEXT_PALE);
}

static void ClearRecords(void) {
  uint8_t i;
  for (i = 0; i < BEST_GAMES; i++)
    Persistent.best[i].level = NO_RECORD;
  Persistent.gamesPlayed = 0;
  Persistent.gamesWon = 0;
  Persistent.handsWon = 0;
  Persistent.yakuman = 0;
  Persistent.bestHandPoints = 0;
  Persistent.bestHandHan = 0;
  Persistent.bestHandFu = 0;
}

static void Choose(void) {
  const uint8_t item = STATE->item;
  const TestSound* sound;
  if (item != ITEM_CLEAR) STATE->clearAsked = 0;
  switch (item) {
    case ITEM_LEVEL:
      Persistent.level = (uint8_t)((Persistent.level + 1) % MJ_LEVELS);
      break;
    case ITEM_LENGTH:
      Persistent.length ^= 1;
      break;
    case ITEM_MUSIC:
      Persistent.attractSound ^= 1;
      break;
    case ITEM_SOUND:
      sound = &testSounds[STATE->sound];
      PlayPhrase(sound->bank ? VOICE_MUSIC : VOICE_TILE, sound->bank, sound->phrase, 0);
      STATE->sound = (uint8_t)((STATE->sound + 1) % TEST_SOUNDS);
      return;
    case ITEM_CLEAR:
      if (!STATE->clearAsked) {
        STATE->clearAsked = 1;
        return;
      }
      STATE->clearAsked = 0;
      ClearRecords();
      break;
    default:
      STATE->leave = 1;
      return;
  }
  NvramSave();
  MarkChanged(BAND_UPPER | BAND_CENTRE);
}

static void HandleInput(void) {
  uint8_t row;
  if (MouseMode) {
    MarkChanged(PointerBands());
    if (Input.pointerMoved || Input.clicked) MarkChanged(BandsOfRows(KEYS_Y, 12));
    if (Input.clicked && Input.mouseY >= LIST_Y && Input.mouseY < LIST_Y + ITEMS * LIST_PITCH) {
      STATE->item = (uint8_t)((Input.mouseY - LIST_Y) / LIST_PITCH);
      Choose();
      MarkChanged(BandsOfRows(LIST_Y, ITEMS * LIST_PITCH));
    }
  } else {
    if (Input.pressed & KEY_LEFT) STATE->item = (uint8_t)((STATE->item + ITEMS - 1) % ITEMS);
    if (Input.pressed & KEY_RIGHT) STATE->item = (uint8_t)((STATE->item + 1) % ITEMS);
    if (Input.pressed & (KEY_LEFT | KEY_RIGHT))
      MarkChanged(BandsOfRows(LIST_Y, ITEMS * LIST_PITCH));
    if (Input.pressed & KEY_OK) Choose();
  }
  for (row = 0; row < 5; row++) {
    if (STATE->rows[row] != Input.rows[row]) {
      STATE->rows[row] = Input.rows[row];
      MarkChanged(BandsOfRows(KEYS_Y, 24));
    }
  }
  if (STATE->panel != Input.panel) {
    STATE->panel = Input.panel;
    MarkChanged(BandsOfRows(KEYS_Y + 28, 10));
  }
}

void RunService(uint8_t unused) {
  uint8_t released = 0;
  (void)unused;
  KovaFillBytes(0, ScreenScratch, sizeof(ServiceState));
  Diagnostic.screen = SCREEN_SERVICE;
  KovaStopVoices(0x0F);
  SetScene(GFX_FELT, DrawService);
  ForgetPresses();
  for (;;) {
    PresentFrame(0);
    ReadInputs();
    SoundUpdate();
    HandleInput();
    /* C and B are still held from entering: they count once released and held again. */
    if (Input.serviceHeld == 0) released = 1;
    if (STATE->leave || (released && Input.serviceHeld >= SERVICE_HOLD_FRAMES)) break;
  }
  KovaStopVoices(0x0F);
  ForgetPresses();
}
