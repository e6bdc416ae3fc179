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

#define TITLE_FRAMES 480
#define TEXT_FRAMES 720
#define RECORDS_FRAMES 480
#define REFUSED_FRAMES 90

AttractView Attract;
static uint16_t pageFrames;
static uint8_t shownCredits;

/* The page's picture, drawn by the pages' bank. */
static void DrawAttract(uint8_t bands) {
  CallBank(BANK_PAGES, 0, bands);
}

static uint16_t PageFrames(void) {
  if (Attract.page == PAGE_TITLE) return TITLE_FRAMES;
  if (Attract.page == PAGE_RECORDS) return RECORDS_FRAMES;
  return TEXT_FRAMES;
}

/* The next page; the board's game against itself is played by the attract mode's loop. */
static void ShowPage(uint8_t number) {
  Attract.page = number;
  pageFrames = 0;
  if (Attract.page == PAGE_DEMO) return;
  Diagnostic.screen = Attract.page == PAGE_TITLE ? SCREEN_TITLE : SCREEN_PAGES;
  SetScene(GFX_FELT, DrawAttract);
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
  KovaStopVoices(0x0F);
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
  KovaStopVoices(0x0F);
  StartMusic();
  Attract.refusedFrames = 0;
  shownCredits = Persistent.credits;
  ShowPage(PAGE_TITLE);
  for (;;) {
    const uint8_t blinkBefore = Attract.blink;
    if (Input.serviceHeld >= SERVICE_HOLD_FRAMES) {
      StopMusic();
      return ATTRACT_SERVICE;
    }
    if (Attract.page == PAGE_DEMO) {
      const uint8_t end = PlayDemo();
      if (end == PLAY_START) return StartGame();
      if (end == PLAY_SERVICE) return ATTRACT_SERVICE;
      ShowPage(PAGE_HOW_TO_PLAY);
      continue;
    }
    if (StartPressed()) {
      if (Persistent.credits) return StartGame();
      Attract.refusedFrames = REFUSED_FRAMES;
      PLAY(VOICE_SIGNAL, REFUSE, 0);
      MarkChanged(BAND_LOWER | BAND_BOTTOM);
    }
    pageFrames += frames;
    if (pageFrames >= PageFrames()) ShowPage((uint8_t)((Attract.page + 1) % PAGES));
    Attract.blink += frames;
    if (Attract.refusedFrames) {
      Attract.refusedFrames =
          Attract.refusedFrames > frames ? (uint8_t)(Attract.refusedFrames - frames) : 0;
      if (Attract.refusedFrames == 0) MarkChanged(BAND_LOWER);
    }
    if ((Attract.blink ^ blinkBefore) & BLINK_FRAMES) {
      MarkChanged(Attract.page == PAGE_TITLE ? BAND_LOWER : BAND_BOTTOM);
    }
    if (shownCredits != Persistent.credits) {
      shownCredits = Persistent.credits;
      MarkChanged(BAND_LOWER | BAND_BOTTOM);
    }
    frames = PresentFrame(0);
    FrameCommon();
  }
}
