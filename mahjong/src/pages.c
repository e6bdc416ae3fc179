/* Bank BANK_PAGES: the attract mode's pages, whose texts lie in this bank beside the code
 * that draws them. */
#include "pages.h"

#include "board.h"
#include "input.h"
#include "nvram.h"
#include "screens.h"
#include "video.h"

#define FOOTER_Y 216

#define LINE_PITCH 10
#define TEXT_TOP 62
#define TEXT_X 40

/* A page: its heading, then lines of text; a line beginning with '*' is a heading of its own,
 * in yellow. All of it is drawn whichever band is: the blits outside it are skipped. */
typedef struct {
  const char* heading;
  const char* const* lines;
  uint8_t count;
} Page;

static void DrawPage(const Page* page) {
  uint8_t i;
  int16_t y = TEXT_TOP;
  DrawBigTextCentred(32, page->heading, TEXT_GOLD);
  for (i = 0; i < page->count; i++, y += LINE_PITCH) {
    const char* line = page->lines[i];
    if (line[0] == '*') {
      DrawText(TEXT_X, y, line + 1, TEXT_YELLOW);
    } else {
      DrawText(TEXT_X, y, line, TEXT_WHITE);
    }
  }
}

static const char* const howToPlay[] = {
    "*The aim",
    "Make a hand of four sets and a pair before the CPU does.",
    "A set is three alike (pon), three in a row of one suit (chi) or four",
    "alike (kan). Each turn, draw a tile and discard one.",
    "*Winning",
    "Win on a tile you draw (tsumo), or on the CPU's discard (ron).",
    "A winning hand needs a yaku: riichi, all simples, dragons, your",
    "wind, a flush, a straight... and the more it has, the more it scores.",
    "No ron while a tile you wait for lies in your own discards (furiten).",
    "*Riichi",
    "With a closed hand one tile from winning, declare riichi for 1,000",
    "points: a yaku of its own, and a chance at the hidden dora.",
    "*The game",
    "25,000 points each; the East round, or East and South.",
};

static const char* const keyboardControls[] = {
    "*Choosing a tile",
    "The keys  ` 1 2 3 4 5 6 7 8 9 0 - = \\  are your tiles from the",
    "left, A to N, as on a mahjong panel: press one to discard that tile.",
    "Or move the cursor with I and O, and discard with P.",
    "*Calls",
    "Q  Chi      W  Pon      E  Kan      R  Riichi",
    "T  Tsumo or Ron         Y  Skip (let the discard go)",
    "The keys you may use light up in the buttons beside your hand.",
    "*The board",
    "M and C together: a credit.   P or [: start a game.",
    "Escape, held: leave.   C and B together, held: the service screen.",
};

static const char* const mouseControls[] = {
    "*Choosing a tile",
    "Click a tile of your hand to discard it.",
    "*Calls",
    "When you may call, win or declare riichi, buttons light up beside",
    "your hand: Chi, Pon, Kan, Riichi, Tsumo, Ron and Skip.",
    "Click one. When a call can be made more than one way, click the",
    "tile you want it made with; Skip lets the discard go.",
    "*The board",
    "M and C together: a credit.   Click to start a game.",
    "Escape, held: leave.   C and B together, held: the service screen.",
};

static const char* const scoring[] = {
    "*Han and fu",
    "Each yaku and each dora is worth han; the hand's shape gives fu.",
    "The base is fu x 2 to the power of (han + 2): a hand is worth 4 x base,",
    "6 x base the dealer's, as a table of four pays it; here the one",
    "opponent pays it all, for a ron and for a tsumo alike.",
    "*Limits",
    "Mangan 8,000: 5 han, 4 han from 40 fu, 3 han from 70 fu.",
    "Haneman 12,000 (6-7 han), baiman 16,000 (8-10), sanbaiman",
    "24,000 (11-12), yakuman 32,000 (13 and more, or a yakuman hand);",
    "the dealer's are one and a half times as much.",
    "*Besides",
    "300 a honba; the winner takes the riichi sticks on the table.",
    "When the wall runs out, a ready hand (tenpai) takes 1,500 from",
    "one that is not.",
};

#define PAGE(heading, lines) \
  { heading, lines, sizeof lines / sizeof lines[0] }

static const Page howToPlayPage = PAGE("HOW TO PLAY", howToPlay);
static const Page keyboardPage = PAGE("CONTROLS", keyboardControls);
static const Page mousePage = PAGE("CONTROLS: MOUSE", mouseControls);
static const Page scoringPage = PAGE("SCORING", scoring);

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
    if (Attract.refusedFrames || Persistent.credits == 0) {
      if ((Attract.blink & BLINK_FRAMES) || Attract.refusedFrames) {
        DrawBigTextCentred(170, "INSERT CREDIT: M + C", TEXT_RED);
      }
    } else if (Attract.blink & BLINK_FRAMES) {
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
  if (Attract.page != PAGE_TITLE && (Attract.blink & BLINK_FRAMES)) {
    if (Persistent.credits == 0) {
      DrawTextRight(SCREEN_W - 16, FOOTER_Y + 4, "INSERT CREDIT: M + C", TEXT_RED);
    } else {
      DrawTextRight(SCREEN_W - 16, FOOTER_Y + 4, MouseMode ? "CLICK TO START" : "PRESS P TO START",
                    TEXT_YELLOW);
    }
  }
}

void DrawAttractPage(uint8_t bands) {
  if (bands & BAND_BOTTOM) DrawFooter();
  if ((bands & ~BAND_BOTTOM) == 0) return;
  switch (Attract.page) {
    case PAGE_TITLE:
      DrawTitle(bands);
      break;
    case PAGE_RECORDS:
      DrawRecords(bands);
      break;
    case PAGE_HOW_TO_PLAY:
      DrawPage(&howToPlayPage);
      break;
    case PAGE_CONTROLS:
      DrawPage(MouseMode ? &mousePage : &keyboardPage);
      break;
    default:
      DrawPage(&scoringPage);
      break;
  }
}
