/* The end of a game: cleared (the time bonus, the total, a place among the best scores) or
 * out of time (the tiles left greyed), with its tune; then back to the attract screen. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "screens.h"
#include "sound.h"
#include "video.h"

#define RESULT_MIN_FRAMES 150
#define RESULT_MAX_FRAMES 900
#define PANEL_X 126
#define PANEL_Y 62
#define PANEL_W 260
#define PANEL_H 116

static const char* const rankTexts[BEST_SCORES] = {
    "NEW BEST SCORE!", "2ND BEST SCORE", "3RD BEST SCORE", "4TH BEST SCORE", "5TH BEST SCORE"};

static void AddValueLine(int16_t y, const char* label, uint16_t value, uint8_t digits,
                         uint8_t colour) {
  char number[6];
  AddSmallText(&PopupList, PANEL_X + 30, y + 4, label, TEXT_PALE);
  FormatNumber(number, value, digits);
  /* Right-aligns the number: its end stays at x = 126 + 260 - 30 = 356 whatever the digit count. */
  AddBigText(&PopupList, (int16_t)(PANEL_X + PANEL_W - 30 - digits * BIG_ADVANCE), y, number,
             colour);
}

static void DimTiles(void) {
  /* Changes the mode of the entries already listed, so the tiles keep their places and only their
     palette bank differs. */
  uint8_t i;
  for (i = 0; i < TileList.count; i++)
    TileList.items[i].mode = BANK_DIM;
}

uint8_t RunResult(uint8_t won) {
  uint16_t frames = 0;
  uint8_t rank;
  const uint16_t total = GameScore + GameTimeBonus;
  Diagnostic.screen = won ? SCREEN_WIN : SCREEN_LOSE;
  ForgetPresses();
  Diagnostic.score = total;

  /* The score and the win count both go in before the single NvramSave, so its checksum covers
     them. A lost game can take a rank too. */
  rank = NvramRecordScore(total);
  if (won) Persistent.gamesWon++;
  NvramSave();

  ListClear(&PopupList);
  AddPanel(&PopupList, PANEL_X, PANEL_Y, PANEL_W, PANEL_H);
  if (won) {
    AddBigCentred(&PopupList, PANEL_Y + 6, "CONGRATULATIONS!", TEXT_YELLOW);
    AddSmallCentred(&PopupList, PANEL_Y + 26, "ALL TILES CLEARED", TEXT_WHITE);
    AddValueLine(PANEL_Y + 40, "SCORE", GameScore, 5, TEXT_WHITE);
    AddValueLine(PANEL_Y + 56, "TIME BONUS", GameTimeBonus, 5, TEXT_WHITE);
    AddValueLine(PANEL_Y + 74, "TOTAL", total, 5, TEXT_YELLOW);
  } else {
    DimTiles();
    AddBigCentred(&PopupList, PANEL_Y + 6, "TIME UP", TEXT_RED);
    AddSmallCentred(&PopupList, PANEL_Y + 26, "GAME OVER", TEXT_WHITE);
    AddValueLine(PANEL_Y + 40, "TILES LEFT", TilesLeft, 3, TEXT_WHITE);
    AddValueLine(PANEL_Y + 58, "SCORE", total, 5, TEXT_YELLOW);
  }
  /* 0xFF means no rank and would index far past the end of rankTexts. */
  if (rank != 0xFF) AddBigCentred(&PopupList, PANEL_Y + 96, rankTexts[rank], TEXT_CYAN);

  /* The rate bit is shared by all four voices, so they are silenced before it changes. PLAY
     selects the sample bank but not the rate, which is why SetHighRate comes first. */
  StopVoices(0x0F);
  SetHighRate(1);
  if (won) {
    PLAY(VOICE_EFFECT, WIN, 0);
  } else {
    PLAY(VOICE_EFFECT, LOSE, 0);
  }
  for (;;) {
    /* Worked out anew on each pass: a press made too early is not remembered and has to be
       repeated. */
    const uint8_t next = MouseMode ? Input.clicked : (Input.pressed & (BUTTON_START | BUTTON_PICK));
    /* Presses count from frame 150 on, and at 900 the screen ends without one. Since frames adds
       up what FrameCommon returns, a slow pass counts for all the frames it took. */
    if (frames >= RESULT_MAX_FRAMES || (frames >= RESULT_MIN_FRAMES && next)) break;
    ShowFrame();
    frames += FrameCommon();
  }
  return SCREEN_ATTRACT;
}
