/* The attract mode between games: the title, the records, the board's game against itself,
 * the pages on how to play, the controls and the scoring, in turn; the credits and how to
 * start along the bottom. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "pages.h"
#include "play.h"
#include "screens.h"
#include "sound.h"
#include "video.h"

#define PAGE_TITLE 0
#define PAGE_RECORDS 1
#define PAGE_DEMO 2 /* the board plays a game against itself */
#define PAGE_TEXT 3 /* PAGE_TEXT + the bank's page number */
#define PAGES (PAGE_TEXT + TEXT_PAGES)

#define TITLE_FRAMES 480
#define TEXT_FRAMES 720
#define RECORDS_FRAMES 480
#define BLINK_FRAMES 32
#define REFUSED_FRAMES 90
#define FOOTER_Y 216

static uint8_t page;
static uint16_t pageFrames;
static uint8_t blink;
static uint8_t refusedFrames;
static uint8_t shownCredits;

/* A winning hand laid out on the title: 123 of characters, 456 of dots, 789 of bamboo, three
 * east winds and a pair of red dragons. */
static const uint8_t titleHand[14] = {0, 1, 2, 12, 13, 14, 24, 25, 26, 27, 27, 27, 33, 33};

static void DrawTitle(uint8_t bands) {
  uint8_t i;
  if (bands & BAND_UPPER) {
    BlitPicture(GFX_LETTERING_MAHJONG, GFX_LETTERING_MAHJONG_WIDTH, GFX_LETTERING_MAHJONG_HEIGHT,
                BANK_UI, (SCREEN_W - GFX_LETTERING_MAHJONG_WIDTH) / 2, 28);
    DrawTextCentred(68, "Riichi mahjong for two: you against the board", TEXT_PALE);
  }
  if (bands & BAND_CENTRE) {
    for (i = 0; i < 14; i++) {
      DrawBigTile(titleHand[i], BANK_TILES,
                  (int16_t)(SCREEN_W / 2 - 7 * TILE_BIG_PITCH + i * TILE_BIG_PITCH + (i >= 12) * 6),
                  100);
    }
  }
  if (bands & BAND_LOWER) {
    if (refusedFrames || Persistent.credits == 0) {
      if ((blink & BLINK_FRAMES) || refusedFrames) {
        DrawBigTextCentred(170, "INSERT CREDIT: M + C", TEXT_RED);
      }
    } else if (blink & BLINK_FRAMES) {
      DrawBigTextCentred(170, MouseMode ? "CLICK TO START" : "PRESS P TO START", TEXT_YELLOW);
    }
  }
}

static void DrawRecords(uint8_t bands) {
  static const char* const lengths[2] = {"East", "East+South"};
  char text[12];
  uint8_t i;
  if (bands & BAND_UPPER) {
    DrawBigTextCentred(32, "RECORDS", TEXT_GOLD);
    DrawText(140, 64, "Best games", TEXT_YELLOW);
    DrawText(300, 64, "CPU level", TEXT_YELLOW);
  }
  if (bands & BAND_CENTRE) {
    for (i = 0; i < BEST_GAMES; i++) {
      const volatile GameRecord* record = &Persistent.best[i];
      const int16_t y = (int16_t)(86 + i * 12);
      text[0] = (char)('1' + i);
      text[1] = '.';
      text[2] = 0;
      DrawText(140, y, text, TEXT_PALE);
      if (record->level == NO_RECORD) {
        DrawText(164, y, "-----", TEXT_GREY);
        continue;
      }
      FormatPoints(text, record->score, 0);
      DrawTextRight(230, y, text, i == 0 ? TEXT_YELLOW : TEXT_WHITE);
      text[0] = (char)('1' + record->level);
      text[1] = 0;
      DrawText(300, y, text, TEXT_WHITE);
      DrawText(320, y, lengths[record->length], TEXT_PALE);
    }
  }
  if (bands & BAND_LOWER) {
    DrawText(140, 156, "Games played", TEXT_PALE);
    FormatNumber(text, Persistent.gamesPlayed, 0);
    DrawTextRight(300, 156, text, TEXT_WHITE);
    DrawText(140, 168, "Games won", TEXT_PALE);
    FormatNumber(text, Persistent.gamesWon, 0);
    DrawTextRight(300, 168, text, TEXT_WHITE);
    DrawText(140, 180, "Hands won", TEXT_PALE);
    FormatNumber(text, Persistent.handsWon, 0);
    DrawTextRight(300, 180, text, TEXT_WHITE);
    DrawText(140, 192, "Best hand", TEXT_PALE);
    FormatPoints(text, (int16_t)Persistent.bestHandPoints, 0);
    DrawTextRight(300, 192, text, TEXT_WHITE);
    if (Persistent.bestHandPoints) {
      char* end = FormatNumber(text, Persistent.bestHandHan, 0);
      end[0] = ' ';
      end[1] = 'h';
      end[2] = 'a';
      end[3] = 'n';
      end[4] = 0;
      DrawText(316, 192, text, TEXT_PALE);
    }
  }
}

static void DrawFooter(void) {
  char number[4];
  DrawText(16, FOOTER_Y + 4, "CREDIT", TEXT_PALE);
  FormatNumber(number, Persistent.credits, 2);
  DrawBigText(56, FOOTER_Y, number, TEXT_YELLOW);
  if (page != PAGE_TITLE && (blink & BLINK_FRAMES)) {
    if (Persistent.credits == 0) {
      DrawTextRight(SCREEN_W - 16, FOOTER_Y + 4, "INSERT CREDIT: M + C", TEXT_RED);
    } else {
      DrawTextRight(SCREEN_W - 16, FOOTER_Y + 4, MouseMode ? "CLICK TO START" : "PRESS P TO START",
                    TEXT_YELLOW);
    }
  }
}

static void DrawAttract(uint8_t bands) {
  if (bands & BAND_BOTTOM) DrawFooter();
  if ((bands & ~BAND_BOTTOM) == 0) return;
  if (page == PAGE_TITLE) {
    DrawTitle(bands);
  } else if (page == PAGE_RECORDS) {
    DrawRecords(bands);
  } else {
    CallBank(BANK_PAGES, (uint8_t)(page - PAGE_TEXT), bands);
  }
}

static uint16_t PageFrames(void) {
  if (page == PAGE_TITLE) return TITLE_FRAMES;
  if (page == PAGE_RECORDS) return RECORDS_FRAMES;
  return TEXT_FRAMES;
}

/* The next page; the board's game against itself is played by the attract mode's loop. */
static void ShowPage(uint8_t number) {
  page = number;
  pageFrames = 0;
  if (page == PAGE_DEMO) return;
  Diagnostic.screen = page == PAGE_TITLE ? SCREEN_TITLE : SCREEN_PAGES;
  SetScene(GFX_FELT, DrawAttract);
}

static uint8_t StartPressed(void) {
  return MouseMode ? Input.clicked : (Input.pressed & (KEY_OK | KEY_START)) != 0;
}

static void StartMusic(void) {
  if (Persistent.attractSound) MUSIC(ATTRACT_MUSIC, 1);
}

/* The board's game against itself, with the game's sounds when the attract mode has sound. */
static uint8_t PlayDemo(void) {
  uint8_t end;
  StopMusic();
  SoundMuted = !Persistent.attractSound;
  end = PlayGame(1);
  SoundMuted = 0;
  StopVoices(0x0F);
  ForgetPresses();
  StartMusic();
  return end;
}

/* A credit paid for a game. */
static uint8_t StartGame(void) {
  Persistent.credits--;
  Persistent.gamesPlayed++;
  NvramSave();
  StopMusic();
  return ATTRACT_GAME;
}

uint8_t RunAttract(void) {
  uint8_t frames = 1;
  ForgetPresses();
  StopVoices(0x0F);
  StartMusic();
  refusedFrames = 0;
  shownCredits = Persistent.credits;
  ShowPage(PAGE_TITLE);
  for (;;) {
    const uint8_t blinkBefore = blink;
    if (Input.serviceHeld >= SERVICE_HOLD_FRAMES) {
      StopMusic();
      return ATTRACT_SERVICE;
    }
    if (page == PAGE_DEMO) {
      const uint8_t end = PlayDemo();
      if (end == PLAY_START) return StartGame();
      if (end == PLAY_SERVICE) return ATTRACT_SERVICE;
      ShowPage(PAGE_TEXT);
      continue;
    }
    if (StartPressed()) {
      if (Persistent.credits) return StartGame();
      refusedFrames = REFUSED_FRAMES;
      PLAY(VOICE_SIGNAL, REFUSE, 0);
      MarkChanged(BAND_LOWER | BAND_BOTTOM);
    }
    pageFrames += frames;
    if (pageFrames >= PageFrames()) ShowPage((uint8_t)((page + 1) % PAGES));
    blink += frames;
    if (refusedFrames) {
      refusedFrames = refusedFrames > frames ? (uint8_t)(refusedFrames - frames) : 0;
      if (refusedFrames == 0) MarkChanged(BAND_LOWER);
    }
    if ((blink ^ blinkBefore) & BLINK_FRAMES) {
      MarkChanged(page == PAGE_TITLE ? BAND_LOWER : BAND_BOTTOM);
    }
    if (shownCredits != Persistent.credits) {
      shownCredits = Persistent.credits;
      MarkChanged(BAND_LOWER | BAND_BOTTOM);
    }
    frames = PresentFrame(0);
    FrameCommon();
  }
}
