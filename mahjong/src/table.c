/* Bank BANK_TABLE_CODE: the table as the player sees it: the CPU's hand standing with its back
 * turned along the top and its melds beside it, both players' discards, the panels with the seats
 * and scores, the centre with the round, the dora indicators, the wall's count and the riichi
 * sticks, the player's hand along the bottom with its melds, and the call buttons. */
#include "board.h"
#include "input.h"
#include "nvram.h"
#include "play.h"
#include "video.h"

#define OPPONENT_MELD_Y OPPONENT_HAND_Y
#define HAND_MELD_Y (HAND_Y + TILE_BIG_H - 1 - TILE_SMALL_H)
#define MELD_GAP 4
#define DORA_X 176
#define DORA_Y 104
#define DORA_SLOTS 5
#define WALL_X 330
#define PROMPT_Y (CENTRE_Y + CENTRE_H - 22)
#define INFO_X 412

static const char* const windNames[4] = {"East", "South", "West", "North"};

/* ---- Hands ------------------------------------------------------------------------------ */

/* The palette bank and the lift of a hand tile: what the player may choose shows. */
static uint8_t HandTileBank(uint8_t index, uint8_t* lifted) {
  *lifted = 0;
  switch (View.choice) {
    case CHOICE_DISCARD:
      if (DiscardAction(index) == 0xFF) return BANK_DIM;
      if (index == View.cursor) {
        *lifted = 1;
        return BANK_CHOSEN;
      }
      return BANK_TILES;
    case CHOICE_OPTION:
      if (TileInOption(index, View.option)) {
        *lifted = 1;
        return BANK_CHOSEN;
      }
      return InAnyOption(index) ? BANK_TILES : BANK_DIM;
  }
  return BANK_TILES;
}

/* A meld's tiles from the left at (x, y): the called tile tinted, a closed kan's outer two
 * face down. Returns the x past it. */
static int16_t DrawMeld(const MjMeld* meld, int16_t x, int16_t y) {
  uint8_t count = meld->type == MJ_MELD_CHI || meld->type == MJ_MELD_PON ? 3 : 4;
  uint8_t i;
  uint8_t calledShown = 0;
  for (i = 0; i < count; i++) {
    uint8_t kind = meld->type == MJ_MELD_CHI ? (uint8_t)(meld->tile + i) : meld->tile;
    uint8_t bank = BANK_TILES;
    if (meld->type == MJ_MELD_CLOSED_KAN && (i == 0 || i == 3)) kind = TILE_FACE_DOWN;
    if (!calledShown && meld->called != MJ_NO_TILE && kind == meld->called) {
      bank = BANK_RIICHI;
      calledShown = 1;
    }
    DrawSmallTile(kind, bank, x, y);
    x += TILE_SMALL_PITCH;
  }
  return (int16_t)(x + MELD_GAP);
}

static uint16_t MeldsWidth(const MjPlayer* player) {
  uint16_t width = 0;
  uint8_t i;
  for (i = 0; i < player->meld_count; i++) {
    const uint8_t type = player->melds[i].type;
    width += (type == MJ_MELD_CHI || type == MJ_MELD_PON ? 3 : 4) * TILE_SMALL_PITCH + MELD_GAP;
  }
  return width;
}

/* The melds from the right edge leftwards, the first called at the far right. */
static void DrawMelds(const MjPlayer* player, int16_t y) {
  int16_t x = (int16_t)(SCREEN_W - 6 - MeldsWidth(player));
  uint8_t i;
  for (i = player->meld_count; i-- > 0;)
    x = DrawMeld(&player->melds[i], x, y);
}

static void DrawOpponentHand(void) {
  const MjPlayer* cpu = &Game.player[SEAT_CPU];
  uint8_t i;
  for (i = 0; i < cpu->hand_count; i++) {
    const int16_t gap = (cpu->drawn && i + 1 == cpu->hand_count) ? HAND_DRAWN_GAP : 0;
    DrawSmallTile(TILE_STANDING_BACK, BANK_TILES,
                  (int16_t)(OPPONENT_HAND_X + i * TILE_SMALL_PITCH + gap), OPPONENT_HAND_Y);
  }
  DrawMelds(cpu, OPPONENT_MELD_Y);
}

static void DrawPlayerHand(void) {
  const MjPlayer* player = &Game.player[SEAT_PLAYER];
  uint8_t i;
  for (i = 0; i < player->hand_count; i++) {
    uint8_t lifted;
    const uint8_t bank = HandTileBank(i, &lifted);
    DrawBigTile(player->hand[i], bank, HandTileX(i), (int16_t)(HAND_Y - lifted * HAND_LIFT));
  }
  DrawMelds(player, HAND_MELD_Y);
}

/* ---- Discards --------------------------------------------------------------------------- */

static void DrawDiscards(uint8_t seat, int16_t top) {
  const MjPlayer* player = &Game.player[seat];
  const uint8_t perRow = player->discard_count > DISCARDS_PER_ROW * DISCARD_ROWS
                             ? DISCARDS_PER_ROW + 1
                             : DISCARDS_PER_ROW;
  uint8_t i;
  uint8_t column = 0;
  int16_t y = top;
  for (i = 0; i < player->discard_count; i++) {
    const uint8_t discard = player->discards[i];
    uint8_t bank = BANK_TILES;
    if (discard & MJ_DISCARD_CALLED) {
      bank = BANK_DIM;
    } else if (discard & MJ_DISCARD_RIICHI) {
      bank = BANK_RIICHI;
    } else if (i + 1 == player->discard_count && Game.phase == MJ_PHASE_CALL &&
               Game.actor != seat) {
      bank = BANK_MARKED; /* on offer to the other player */
    }
    DrawSmallTile(discard & MJ_DISCARD_KIND, bank, (int16_t)(DISCARD_X + column * TILE_SMALL_PITCH),
                  y);
    if (++column == perRow && y < top + (DISCARD_ROWS - 1) * DISCARD_PITCH_Y) {
      column = 0;
      y += DISCARD_PITCH_Y;
    }
  }
}

/* ---- Panels and the centre -------------------------------------------------------------- */

static void DrawSeatPanel(uint8_t seat, int16_t y) {
  const MjPlayer* player = &Game.player[seat];
  char text[10];
  const uint8_t wind = (uint8_t)(Facts.seatWind[seat] - MJ_EAST);
  DrawText(PANEL_X + 6, y + 4, seat == SEAT_CPU ? "CPU" : (View.demo ? "BOARD" : "YOU"), TEXT_PALE);
  DrawTextRight(PANEL_X + PANEL_W - 6, y + 4, windNames[wind], wind == 0 ? TEXT_YELLOW : TEXT_PALE);
  FormatPoints(text, player->score, 0);
  DrawBigTextRight(PANEL_X + PANEL_W - 6, y + 16, text, TEXT_WHITE);
  if (player->riichi) DrawText(PANEL_X + 6, y + 36, "RIICHI", TEXT_RED);
  if (seat == SEAT_PLAYER && !View.demo && Facts.furiten) {
    DrawTextRight(PANEL_X + PANEL_W - 6, y + 36, "furiten", TEXT_GREY);
  }
}

static void DrawRoundPanel(void) {
  char text[8];
  const int16_t y = CENTRE_Y + 8;
  DrawBigText(PANEL_X + 8, y, windNames[Game.round_wind], TEXT_GOLD);
  text[0] = (char)('1' + Game.hand_number);
  text[1] = 0;
  DrawBigTextRight(PANEL_X + PANEL_W - 8, y, text, TEXT_GOLD);
  DrawText(PANEL_X + 8, y + 26, "Honba", TEXT_PALE);
  FormatNumber(text, Game.honba, 0);
  DrawTextRight(PANEL_X + PANEL_W - 8, y + 26, text, TEXT_WHITE);
  DrawText(PANEL_X + 8, y + 38, "Riichi", TEXT_PALE);
  FormatNumber(text, Game.sticks, 0);
  DrawTextRight(PANEL_X + PANEL_W - 8, y + 38, text, TEXT_WHITE);
}

/* What the player is asked, under the dora. */
static void DrawPrompt(void) {
  const char* text = 0;
  if (View.choice == CHOICE_CALL) {
    text = MouseMode ? "Call the discard, or click Skip" : "Call the discard, or Y: skip";
  } else if (View.choice == CHOICE_OPTION) {
    text = MouseMode ? "Click the tiles to use, or Skip" : "I O: choose, P: take it, Y: back";
  } else if (View.choice == CHOICE_DISCARD && View.slots) {
    text = MouseMode ? "Click a tile to discard" : "Discard, or press a lit button's key";
  }
  if (text) DrawTextCentred(PROMPT_Y, text, TEXT_YELLOW);
}

/* Beside the centre: the credits, the CPU's level and the game's length. */
static void DrawInfo(void) {
  char text[12];
  char* end = CopyText(text, "Credit ");
  FormatNumber(end, Persistent.credits, 2);
  DrawText(INFO_X, CENTRE_Y + 14, text, TEXT_PALE);
  end = CopyText(text, "CPU level ");
  end[0] = (char)('1' + Diagnostic.cpuLevel);
  end[1] = 0;
  DrawText(INFO_X, CENTRE_Y + 28, text, TEXT_PALE);
  DrawText(INFO_X, CENTRE_Y + 42, Game.south_game ? "East+South" : "East round", TEXT_PALE);
}

static void DrawCentre(void) {
  char text[6];
  const uint8_t shown = Facts.doraCount;
  uint8_t i;
  if (Game.player[SEAT_CPU].riichi) {
    BlitPicture(GFX_STICK, STICK_W, STICK_H, BANK_UI, (SCREEN_W - STICK_W) / 2, CENTRE_Y + 6);
  }
  if (Game.player[SEAT_PLAYER].riichi) {
    BlitPicture(GFX_STICK, STICK_W, STICK_H, BANK_UI, (SCREEN_W - STICK_W) / 2,
                CENTRE_Y + CENTRE_H - 10);
  }
  DrawText(DORA_X - 36, DORA_Y + 5, "Dora", TEXT_PALE);
  for (i = 0; i < DORA_SLOTS; i++) {
    DrawSmallTile(i < shown ? Facts.dora[i] : TILE_FACE_DOWN, BANK_TILES,
                  (int16_t)(DORA_X + i * TILE_SMALL_PITCH), DORA_Y);
  }
  DrawText(WALL_X, DORA_Y - 2, "Wall", TEXT_PALE);
  FormatNumber(text, Facts.wallLeft, 0);
  DrawBigText(WALL_X, DORA_Y + 8, text, TEXT_WHITE);
}

/* The lettering of a call or a win, over the centre. */
static void DrawAnnouncement(void) {
  static const uint32_t pictures[6] = {GFX_LETTERING_CHI,   GFX_LETTERING_PON,
                                       GFX_LETTERING_KAN,   GFX_LETTERING_RIICHI,
                                       GFX_LETTERING_TSUMO, GFX_LETTERING_RON};
  static const uint16_t widths[6] = {GFX_LETTERING_CHI_WIDTH,   GFX_LETTERING_PON_WIDTH,
                                     GFX_LETTERING_KAN_WIDTH,   GFX_LETTERING_RIICHI_WIDTH,
                                     GFX_LETTERING_TSUMO_WIDTH, GFX_LETTERING_RON_WIDTH};
  const uint8_t which = (uint8_t)(View.announce - 1);
  BlitPicture(pictures[which], widths[which], GFX_LETTERING_CHI_HEIGHT, BANK_UI,
              (int16_t)((SCREEN_W - widths[which]) / 2), CENTRE_Y + (CENTRE_H - 32) / 2);
}

/* ---- Buttons ---------------------------------------------------------------------------- */

static void DrawButtons(void) {
  /* The slots' buttons and their keys; the win slot is tsumo or ron by the phase. */
  static const uint8_t buttons[SLOTS] = {BUTTON_CHI,    BUTTON_PON,   BUTTON_KAN,
                                         BUTTON_RIICHI, BUTTON_TSUMO, BUTTON_SKIP};
  static const char* const keys[SLOTS] = {"Q", "W", "E", "R", "T", "Y"};
  uint8_t slot;
  if (View.demo) return;
  for (slot = 0; slot < SLOTS; slot++) {
    uint8_t button = buttons[slot];
    uint8_t bank = BANK_DIM;
    if (slot == SLOT_WIN && Game.phase != MJ_PHASE_TURN) button = BUTTON_RON;
    if (View.lit & (1 << slot)) {
      bank = BANK_CHOSEN;
    } else if (View.slots & (1 << slot)) {
      bank = BANK_UI;
    }
    BlitPicture(GFX_BUTTONS + (uint16_t)(button * BUTTON_WORDS), BUTTON_W, BUTTON_H, bank,
                SlotX(slot), SlotY(slot));
    if (!MouseMode && bank != BANK_DIM) {
      DrawText((int16_t)(SlotX(slot) + 2), (int16_t)(SlotY(slot) + 3), keys[slot], TEXT_WHITE);
    }
  }
}

/* ---- The bands -------------------------------------------------------------------------- */

void DrawTable(uint8_t bands) {
  if (bands & BAND_TOP) DrawOpponentHand();
  if (bands & BAND_UPPER) {
    DrawSeatPanel(SEAT_CPU, OPPONENT_PANEL_Y);
    DrawDiscards(SEAT_CPU, OPPONENT_DISCARD_Y);
  }
  if (bands & BAND_CENTRE) {
    DrawRoundPanel();
    DrawInfo();
    if (View.announce) {
      DrawAnnouncement();
    } else {
      DrawCentre();
      DrawPrompt();
    }
  }
  if (bands & BAND_LOWER) {
    DrawSeatPanel(SEAT_PLAYER, PLAYER_PANEL_Y);
    DrawDiscards(SEAT_PLAYER, PLAYER_DISCARD_Y);
    DrawButtons();
  }
  if (bands & BAND_BOTTOM) DrawPlayerHand();
}
