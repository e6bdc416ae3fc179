/* Bank BANK_PAGES: the attract mode's pages of text, which lie in this bank beside the code
 * that draws them. */
#include "pages.h"

#include "board.h"
#include "input.h"
#include "video.h"

#define LINE_PITCH 10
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
  int16_t y = PAGE_TEXT_Y;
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
    "You cannot ron a tile you discarded yourself: that is furiten.",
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
    "Points: fu x 2 to the power of (han + 2), then x 4 for a ron,",
    "x 6 for the dealer's, rounded up to hundreds.",
    "*Limits",
    "Mangan 8,000: 5 han, 4 han from 40 fu, 3 han from 70 fu.",
    "Haneman 12,000 (6-7 han), baiman 16,000 (8-10), sanbaiman",
    "24,000 (11-12), yakuman 32,000 (13 and more, or a yakuman hand).",
    "The dealer takes one and a half times as much.",
    "*Draws",
    "When the wall runs out, a hand one tile from winning (tenpai)",
    "takes 3,000 from one that is not.",
};

#define PAGE(heading, lines) \
  { heading, lines, sizeof lines / sizeof lines[0] }

static const Page howToPlayPage = PAGE("HOW TO PLAY", howToPlay);
static const Page keyboardPage = PAGE("CONTROLS", keyboardControls);
static const Page mousePage = PAGE("CONTROLS: MOUSE", mouseControls);
static const Page scoringPage = PAGE("SCORING", scoring);

void DrawHowToPlay(uint8_t bands) {
  (void)bands;
  DrawPage(&howToPlayPage);
}

void DrawControls(uint8_t bands) {
  (void)bands;
  DrawPage(MouseMode ? &mousePage : &keyboardPage);
}

void DrawScoring(uint8_t bands) {
  (void)bands;
  DrawPage(&scoringPage);
}
