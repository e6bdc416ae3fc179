/* The attract screen between games: the title, a parade of all the tiles, pages on the rules,
 * the controls, the scoring and the best scores, and the credits with how to start. */
#include "bank1_text.h"
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "screens.h"
#include "sound.h"
#include "tables.h"
#include "video.h"

#define PAGE_FRAMES 420
#define PAGE_Y 108
#define PARADE_Y 78
#define PARADE_SPACING 26
#define PARADE_SLOTS 21
#define PROMPT_Y 218
#define PARADE_BAND_Y 76
#define PARADE_BAND_H 30
#define PROMPT_BAND_Y 214
#define BACKGROUND_ROW_WORDS (BACKGROUND_W / 3)

static uint8_t page;
static uint16_t pageFrames;
static uint8_t paradeOffset; /* pixels moved, 0 to PARADE_SPACING - 1 */
static uint8_t paradeKind;   /* kind in the first slot */
static uint8_t shownCredits;
static uint8_t blink;
static uint8_t refusedFrames;

/* A line of a text page from bank 1, copied out while the bank is selected. */
static void CopyLine(char* out, const char* line) {
  KovaBankSelect = BANK_TEXTS;
  KovaCopyBytes((uint8_t*)out, (const uint8_t*)line, TEXT_LINE_LENGTH);
  KovaBankSelect = 0;
  out[TEXT_LINE_LENGTH - 1] = 0;
}

static void BuildTextPage(uint8_t number) {
  char line[TEXT_LINE_LENGTH];
  uint8_t i;
  const TextPage* source = &BANK1_TEXTS->pages[number];
  CopyLine(line, source->title);
  AddBigCentred(&DrawNow, PAGE_Y, line, TEXT_GOLD);
  for (i = 0; i < TEXT_PAGE_LINES; i++) {
    CopyLine(line, source->lines[i]);
    AddSmallText(&DrawNow, 112, (int16_t)(PAGE_Y + 22 + i * 11), line, TEXT_WHITE);
  }
}

static void BuildBestScores(void) {
  static const char* const ranks[BEST_SCORES] = {"1ST", "2ND", "3RD", "4TH", "5TH"};
  char number[6];
  uint8_t i;
  AddBigCentred(&DrawNow, PAGE_Y, "BEST SCORES", TEXT_GOLD);
  for (i = 0; i < BEST_SCORES; i++) {
    const int16_t y = (int16_t)(PAGE_Y + 19 + i * 14);
    AddSmallText(&DrawNow, 196, y + 4, ranks[i], TEXT_PALE);
    FormatNumber(number, Persistent.best[i], 5);
    AddBigText(&DrawNow, 252, y, number, i == 0 ? TEXT_YELLOW : TEXT_WHITE);
  }
  FormatNumber(number, Persistent.gamesPlayed, 0);
  AddSmallText(&DrawNow, 166, PAGE_Y + 93, "GAMES", TEXT_PALE);
  AddSmallText(&DrawNow, 202, PAGE_Y + 93, number, TEXT_WHITE);
  FormatNumber(number, Persistent.gamesWon, 0);
  AddSmallText(&DrawNow, 262, PAGE_Y + 93, "CLEARED", TEXT_PALE);
  AddSmallText(&DrawNow, 312, PAGE_Y + 93, number, TEXT_WHITE);
}

/* The static layer: the table, the title and the page. */
static void DrawPage(void) {
  AddCopy(&DrawNow, GFX_BACKGROUND, BACKGROUND_W, SCREEN_H, BANK_SCENERY | KOVA_BLIT_OPAQUE, 0, 0);
  /* A dark band behind the pages, cleared by a fill. */
  AddFill(&DrawNow, 60, PAGE_Y - 2, SCREEN_W - 120, 106);
  AddCopy(&DrawNow, GFX_TITLE, GFX_TITLE_WIDTH, GFX_TITLE_HEIGHT, BANK_TITLE,
          (SCREEN_W - GFX_TITLE_WIDTH) / 2, 24);
  AddSmallCentred(&DrawNow, 62, "MAHJONG SOLITAIRE FOR THE KOVA BOARD", TEXT_GOLD);
  switch (page) {
    case 0:
      BuildTextPage(PAGE_RULES);
      break;
    case 1:
      BuildTextPage(MouseMode ? PAGE_MOUSE : PAGE_KEYS);
      break;
    case 2:
      BuildTextPage(PAGE_SCORING);
      break;
    default:
      BuildBestScores();
      break;
  }
}

static void BuildPrompt(void) {
  char number[4];
  shownCredits = Persistent.credits;
  ListClear(&TextList);
  AddSmallText(&TextList, 40, PROMPT_Y + 4, "CREDIT", TEXT_PALE);
  FormatNumber(number, Persistent.credits, 2);
  AddBigText(&TextList, 80, PROMPT_Y, number, TEXT_YELLOW);
  if (refusedFrames || Persistent.credits == 0) {
    if (blink & 32 || refusedFrames) {
      AddBigText(&TextList, 150, PROMPT_Y, "INSERT CREDIT: M + C", TEXT_RED);
    }
  } else if (blink & 32) {
    AddBigText(&TextList, MouseMode ? 172 : 161, PROMPT_Y,
               MouseMode ? "CLICK TO START" : "PRESS 1 TO START", TEXT_WHITE);
  }
}

static void BuildParade(void) {
  uint8_t slot;
  ListClear(&TileList);
  for (slot = 0; slot < PARADE_SLOTS; slot++)
    AddCopy(&TileList, TileWord[0], TILE_IMAGE_W, TILE_IMAGE_H, BANK_TILES, 0, PARADE_Y);
}

/* The parade moves left a pixel a frame; the blitter clips the tiles that stand partly off
 * the screen. */
static void MoveParade(uint8_t frames) {
  uint8_t slot;
  uint8_t kind;
  int16_t x;
  paradeOffset += frames;
  while (paradeOffset >= PARADE_SPACING) {
    paradeOffset -= PARADE_SPACING;
    if (++paradeKind == TILE_KINDS) paradeKind = 0;
  }
  kind = paradeKind;
  x = (int16_t)(-8 - (int16_t)paradeOffset);
  for (slot = 0; slot < PARADE_SLOTS; slot++) {
    Blit* blit = &TileList.items[slot];
    const uint8_t* word = (const uint8_t*)&TileWord[kind];
    blit->source[0] = word[0];
    blit->source[1] = word[1];
    blit->source[2] = word[2];
    SetPosition(blit, x, PARADE_Y);
    x += PARADE_SPACING;
    if (++kind == TILE_KINDS) kind = 0;
  }
}

uint8_t RunAttract(void) {
  uint8_t frames = 1;
  Diagnostic.screen = SCREEN_ATTRACT;
  ForgetPresses();
  ClearAllLists();
  /* Every frame the parade's and the prompt's bands of the table are put back, and the
   * tiles and texts drawn over them. */
  AddCopy(&BackList, GFX_BACKGROUND + (uint32_t)PARADE_BAND_Y * BACKGROUND_ROW_WORDS, BACKGROUND_W,
          PARADE_BAND_H, BANK_SCENERY | KOVA_BLIT_OPAQUE, 0, PARADE_BAND_Y);
  AddCopy(&BackList, GFX_BACKGROUND + (uint32_t)PROMPT_BAND_Y * BACKGROUND_ROW_WORDS, BACKGROUND_W,
          SCREEN_H - PROMPT_BAND_Y, BANK_SCENERY | KOVA_BLIT_OPAQUE, 0, PROMPT_BAND_Y);
  page = 0;
  pageFrames = 0;
  refusedFrames = 0;
  SetStaticLayer(DrawPage);
  BuildParade();
  BuildPrompt();
  LoadPalette();
  StopVoices(0x0F);
  SetHighRate(1);
  PlayMusic(SND_ATTRACT_MUSIC_BANK, SND_ATTRACT_MUSIC_PHRASE, 3);
  for (;;) {
    const uint8_t start = MouseMode ? Input.clicked : (Input.pressed & BUTTON_START);
    if (start) {
      if (Persistent.credits) {
        Persistent.credits--;
        Persistent.gamesPlayed++;
        NvramSave();
        StopMusic();
        return SCREEN_GAME;
      }
      refusedFrames = 90;
      PLAY(VOICE_EFFECT, NOMATCH, 0);
    }
    pageFrames += frames;
    if (pageFrames >= PAGE_FRAMES) {
      pageFrames = 0;
      if (++page == 4) page = 0;
      SetStaticLayer(DrawPage);
    }
    MoveParade(frames);
    blink += frames;
    if (refusedFrames) refusedFrames = refusedFrames > frames ? refusedFrames - frames : 0;
    BuildPrompt();
    ShowFrame();
    frames = FrameCommon();
  }
}
