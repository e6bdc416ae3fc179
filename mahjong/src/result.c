/* Bank BANK_TABLE_CODE: the screens after a hand and after the game: a win with the winning hand,
 * the dora, the yaku with their han, the fu, the limit and the points, and what each player gained;
 * an exhaustive draw with both hands and who was ready; the game's end with the final scores and
 * the records. The player's records are kept in the battery RAM. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "play.h"
#include "sound.h"
#include "video.h"

#define RESULT_FRAMES 1200 /* a result goes on by itself after 20 seconds */
#define DEMO_RESULT_FRAMES 300
#define HOLD_FRAMES 60 /* and not at a press before a second, so that none is missed */
#define PROMPT_Y 228
#define HAND_ROW_Y 42
#define DORA_ROW_Y 72
#define YAKU_Y 96
#define YAKU_PITCH 11
#define YAKU_ROWS 7
#define TOTAL_Y 176
#define CHANGE_Y 202

static const char* SeatName(uint8_t seat) {
  if (seat == SEAT_CPU) return "CPU";
  return View.demo ? "BOARD" : "YOU";
}

/* A player's closed tiles in a row of big tiles from x, the winning tile (the last) apart
 * and marked; then the melds. */
static void DrawRevealedHand(uint8_t seat, int16_t x, int16_t y, uint8_t winning) {
  const MjPlayer* player = &Game.player[seat];
  uint8_t i;
  for (i = 0; i < player->hand_count; i++) {
    const uint8_t last = winning && i + 1 == player->hand_count;
    DrawBigTile(player->hand[i], last ? BANK_MARKED : BANK_TILES,
                (int16_t)(x + i * TILE_BIG_PITCH + (last ? HAND_DRAWN_GAP : 0)), y);
  }
  x = (int16_t)(x + player->hand_count * TILE_BIG_PITCH + HAND_DRAWN_GAP * 2);
  for (i = 0; i < player->meld_count; i++) {
    const MjMeld* meld = &player->melds[i];
    const uint8_t count = meld->type == MJ_MELD_CHI || meld->type == MJ_MELD_PON ? 3 : 4;
    uint8_t t;
    for (t = 0; t < count; t++) {
      const uint8_t kind = meld->type == MJ_MELD_CHI ? (uint8_t)(meld->tile + t) : meld->tile;
      DrawSmallTile(kind, BANK_TILES, x, (int16_t)(y + TILE_BIG_H - 1 - TILE_SMALL_H));
      x += TILE_SMALL_PITCH;
    }
    x += 4;
  }
}

static void DrawPrompt(void) {
  if (View.demo) return;
  DrawTextCentred(PROMPT_Y, MouseMode ? "Click to go on" : "Press P to go on", TEXT_PALE);
}

/* Each player's score and what it gained in the hand. */
static void DrawChanges(int16_t y) {
  uint8_t seat;
  char text[12];
  for (seat = 0; seat < 2; seat++) {
    const int16_t x = seat == SEAT_PLAYER ? 60 : 280;
    const int16_t change = Game.result.change[seat];
    DrawText(x, y, SeatName(seat), TEXT_PALE);
    FormatPoints(text, Game.player[seat].score, 0);
    DrawTextRight((int16_t)(x + 110), y, text, TEXT_WHITE);
    FormatPoints(text, change, 1);
    DrawTextRight((int16_t)(x + 170), y, text,
                  change > 0   ? TEXT_GREEN
                  : change < 0 ? TEXT_RED
                               : TEXT_GREY);
  }
}

static void DrawIndicators(int16_t x, int16_t y, const char* label, uint8_t count, uint8_t ura) {
  uint8_t i;
  DrawText(x, (int16_t)(y + 5), label, TEXT_PALE);
  x = (int16_t)(x + TextWidth(label) + 6);
  for (i = 0; i < count; i++) {
    DrawSmallTile(ura ? Facts.ura[i] : Facts.dora[i], BANK_TILES, x, y);
    x += TILE_SMALL_PITCH;
  }
}

/* A yaku's name as words (the rules join them with hyphens) with its first letter a capital,
 * its han at the column's right. */
static void DrawYakuLine(uint8_t row, const char* name, uint8_t han) {
  const int16_t x = row < YAKU_ROWS ? 60 : 280;
  const int16_t y = (int16_t)(YAKU_Y + (row % YAKU_ROWS) * YAKU_PITCH);
  char text[24];
  uint8_t i;
  for (i = 0; i < sizeof text - 1 && name[i]; i++)
    text[i] = name[i] == '-' ? ' ' : name[i];
  text[i] = 0;
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = (char)(text[0] - 'a' + 'A');
  DrawText(x, y, text, TEXT_WHITE);
  FormatNumber(text, han, 0);
  DrawTextRight((int16_t)(x + 170), y, text, han >= 13 ? TEXT_YELLOW : TEXT_CYAN);
}

static void DrawWin(uint8_t bands) {
  static const char* const limits[6] = {"", "Mangan", "Haneman", "Baiman", "Sanbaiman", "Yakuman"};
  const MjResult* result = &Game.result;
  const MjScore* score = &result->score;
  const uint8_t tsumo = result->kind == MJ_END_TSUMO;
  const uint8_t winner = result->winner;
  char text[24];
  char* end;
  uint8_t row;
  (void)bands;
  BlitPicture(tsumo ? GFX_LETTERING_TSUMO : GFX_LETTERING_RON,
              tsumo ? GFX_LETTERING_TSUMO_WIDTH : GFX_LETTERING_RON_WIDTH, GFX_LETTERING_RON_HEIGHT,
              BANK_UI, 24, 4);
  DrawBigTextRight(SCREEN_W - 24, 10,
                   winner == SEAT_CPU ? "CPU WINS"
                   : View.demo        ? "BOARD WINS"
                                      : "YOU WIN",
                   TEXT_YELLOW);
  DrawRevealedHand(winner, 24, HAND_ROW_Y, 1);
  DrawIndicators(24, DORA_ROW_Y, "Dora", Facts.doraCount, 0);
  if (Game.player[winner].riichi) DrawIndicators(260, DORA_ROW_Y, "Ura-dora", result->ura_count, 1);
  for (row = 0; row < score->yaku_count; row++)
    DrawYakuLine(row, MjYakuName(score->yaku[row]), score->yaku_han[row]);
  if (score->dora) DrawYakuLine(row++, "Dora", score->dora);
  if (score->ura) DrawYakuLine(row, "Ura-dora", score->ura);
  if (score->limit == MJ_LIMIT_YAKUMAN) {
    DrawBigText(60, TOTAL_Y, "Yakuman", TEXT_GOLD);
  } else {
    end = FormatNumber(text, score->fu, 0);
    end = CopyText(end, " fu  ");
    end = FormatNumber(end, score->han, 0);
    CopyText(end, " han");
    DrawBigText(60, TOTAL_Y, text, TEXT_WHITE);
    DrawBigText(60 + 12 * 13, TOTAL_Y, limits[score->limit], TEXT_GOLD);
  }
  FormatPoints(text, (int16_t)score->value, 0);
  DrawBigTextRight(SCREEN_W - 60, TOTAL_Y, text, TEXT_YELLOW);
  DrawChanges(CHANGE_Y);
  DrawPrompt();
}

static void DrawExhausted(uint8_t bands) {
  uint8_t seat;
  (void)bands;
  BlitPicture(GFX_LETTERING_DRAW, GFX_LETTERING_DRAW_WIDTH, GFX_LETTERING_DRAW_HEIGHT, BANK_UI, 24,
              4);
  DrawBigTextRight(SCREEN_W - 24, 10, "Exhaustive draw", TEXT_PALE);
  for (seat = 0; seat < 2; seat++) {
    const int16_t y = seat == SEAT_PLAYER ? 56 : 120;
    DrawText(24, y, SeatName(seat), TEXT_PALE);
    DrawText(64, y, Game.result.tenpai[seat] ? "Tenpai: ready" : "Noten: not ready",
             Game.result.tenpai[seat] ? TEXT_YELLOW : TEXT_GREY);
    DrawRevealedHand(seat, 24, (int16_t)(y + 12), 0);
  }
  DrawChanges(CHANGE_Y);
  DrawPrompt();
}

/* The screen waits for the player, or goes on by itself. */
static void WaitOnScreen(void) {
  uint16_t frames = 0;
  const uint16_t limit = View.demo ? DEMO_RESULT_FRAMES : RESULT_FRAMES;
  ForgetPresses();
  while (frames < limit) {
    frames += GameFrame();
    if (Interrupted) return;
    if (!View.demo && frames >= HOLD_FRAMES &&
        (MouseMode ? Input.clicked : (Input.pressed & KEY_OK) != 0)) {
      return;
    }
  }
}

static void RecordWin(void) {
  const MjScore* score = &Game.result.score;
  if (View.demo || Game.result.winner != SEAT_PLAYER) return;
  Persistent.handsWon++;
  if (score->limit == MJ_LIMIT_YAKUMAN) Persistent.yakuman++;
  if (score->value > Persistent.bestHandPoints) {
    Persistent.bestHandPoints = score->value;
    Persistent.bestHandHan = score->han;
    Persistent.bestHandFu = score->fu;
  }
  NvramSave();
}

void ShowHandResult(uint8_t unused) {
  (void)unused;
  const MjResult* result = &Game.result;
  Diagnostic.lastWinner = result->kind == MJ_END_DRAW ? 2 : result->winner;
  Diagnostic.lastPoints = result->kind == MJ_END_DRAW ? 0 : result->score.value;
  Diagnostic.lastHan = result->score.han;
  Diagnostic.lastFu = result->score.fu;
  View.choice = CHOICE_NONE;
  if (result->kind == MJ_END_DRAW) {
    Diagnostic.screen = SCREEN_EXHAUSTED;
    SetScene(GFX_FELT, DrawExhausted);
    MUSIC(DRAW_MUSIC, 0);
  } else {
    Diagnostic.screen = SCREEN_WIN;
    RecordWin();
    SetScene(GFX_FELT, DrawWin);
    MUSIC(WIN_MUSIC, 0);
  }
  WaitOnScreen();
  StopMusic();
}

static void DrawGameEnd(uint8_t bands) {
  const uint8_t leader = Facts.leader;
  char text[26];
  uint8_t seat;
  uint8_t i;
  (void)bands;
  DrawBigTextCentred(12, "GAME OVER", TEXT_GOLD);
  DrawTextCentred(36,
                  leader == SEAT_CPU ? "The CPU wins the game."
                  : View.demo        ? "The board wins the game."
                                     : "You win the game!",
                  leader == SEAT_CPU ? TEXT_PALE : TEXT_YELLOW);
  for (seat = 0; seat < 2; seat++) {
    const int16_t x = seat == SEAT_PLAYER ? 90 : 290;
    DrawText(x, 60, SeatName(seat), TEXT_PALE);
    FormatPoints(text, Game.player[seat].score, 0);
    DrawBigTextRight((int16_t)(x + 130), 72, text, seat == leader ? TEXT_YELLOW : TEXT_WHITE);
  }
  if (View.demo) return;
  if (RecordPlace == 0) {
    DrawTextCentred(104, "A new best game!", TEXT_YELLOW);
  } else if (RecordPlace != 0xFF) {
    char* end = CopyText(text, "Among the best games: ");
    end[0] = (char)('1' + RecordPlace);
    end[1] = 0;
    DrawTextCentred(104, text, TEXT_YELLOW);
  }
  DrawText(150, 122, "Best games", TEXT_GOLD);
  for (i = 0; i < BEST_GAMES; i++) {
    const volatile GameRecord* record = &Persistent.best[i];
    const int16_t y = (int16_t)(136 + i * 12);
    text[0] = (char)('1' + i);
    text[1] = '.';
    text[2] = 0;
    DrawText(150, y, text, i == RecordPlace ? TEXT_YELLOW : TEXT_PALE);
    if (record->level == NO_RECORD) {
      DrawText(174, y, "-----", TEXT_GREY);
    } else {
      FormatPoints(text, record->score, 0);
      DrawTextRight(250, y, text, i == RecordPlace ? TEXT_YELLOW : TEXT_WHITE);
    }
  }
  DrawPrompt();
}

void ShowGameEnd(uint8_t unused) {
  (void)unused;
  RecordPlace = 0xFF;
  Diagnostic.screen = SCREEN_GAME_END;
  if (View.demo) {
    Diagnostic.demoGames++;
  } else {
    RecordPlace =
        NvramRecordGame(Game.player[SEAT_PLAYER].score, Persistent.level, Persistent.length);
    if (Facts.leader == SEAT_PLAYER) Persistent.gamesWon++;
    NvramSave();
  }
  SetScene(GFX_FELT, DrawGameEnd);
  MUSIC(END_MUSIC, 0);
  WaitOnScreen();
  StopMusic();
}
