/* The player's hand and the buttons on the screen: where each tile and button lies, and which
 * tiles an option takes. The input (play.c) and the drawing (table.c, in a bank) share it. */
#include "board.h"
#include "play.h"
#include "video.h"

/* The gap before the tile just drawn: it stands apart at the right. */
static int16_t DrawnGap(const MjPlayer* player, uint8_t index) {
  return (player->drawn && index + 1 == player->hand_count) ? HAND_DRAWN_GAP : 0;
}

int16_t HandTileX(uint8_t index) {
  return (int16_t)(HAND_X + index * TILE_BIG_PITCH + DrawnGap(&Game.player[SEAT_PLAYER], index));
}

uint8_t HandTileAt(int16_t x, int16_t y) {
  const MjPlayer* player = &Game.player[SEAT_PLAYER];
  uint8_t i;
  if (y < HAND_Y - HAND_LIFT || y >= HAND_Y + TILE_BIG_H) return 0xFF;
  for (i = 0; i < player->hand_count; i++) {
    const int16_t left = HandTileX(i);
    if (x >= left && x < left + TILE_BIG_PITCH) return i;
  }
  return 0xFF;
}

/* Whether the hand tile at `index` is one of the tiles an action takes from the hand. */
static uint8_t TileOfAction(uint8_t index, const MjAction* action) {
  const MjPlayer* player = &Game.player[SEAT_PLAYER];
  const uint8_t kind = player->hand[index];
  uint8_t i;
  uint8_t first = 0xFF;
  switch (action->type) {
    case MJ_ACTION_DISCARD:
    case MJ_ACTION_RIICHI:
      return index == action->index;
    case MJ_ACTION_CLOSED_KAN:
    case MJ_ACTION_ADDED_KAN:
    case MJ_ACTION_PON:
    case MJ_ACTION_OPEN_KAN:
      return kind == action->tile;
    case MJ_ACTION_CHI:
      /* The two kinds of the sequence besides the offered one: the first tile of each. */
      if (kind < action->tile || kind > action->tile + 2 || kind == Game.offered) return 0;
      for (i = 0; i < player->hand_count; i++) {
        if (player->hand[i] == kind) {
          first = i;
          break;
        }
      }
      return first == index;
  }
  return 0;
}

uint8_t TileInOption(uint8_t index, uint8_t option) {
  return TileOfAction(index, &View.actions[option]);
}

/* Whether the hand tile at `index` belongs to any option of the kind being chosen. */
uint8_t InAnyOption(uint8_t index) {
  uint8_t i;
  for (i = 0; i < View.actionCount; i++) {
    if (SameChoice(View.actions[i].type, View.optionType) && TileInOption(index, i)) return 1;
  }
  return 0;
}

uint8_t DiscardAction(uint8_t index) {
  uint8_t i;
  for (i = 0; i < View.actionCount; i++) {
    if (View.actions[i].type == MJ_ACTION_DISCARD && View.actions[i].index == index) return i;
  }
  return 0xFF;
}

int16_t SlotX(uint8_t slot) {
  return (int16_t)(BUTTONS_X + (slot & 1) * BUTTON_PITCH_X);
}

int16_t SlotY(uint8_t slot) {
  return (int16_t)(BUTTONS_Y + (slot >> 1) * BUTTON_PITCH_Y);
}

uint8_t SlotAt(int16_t x, int16_t y) {
  uint8_t slot;
  for (slot = 0; slot < SLOTS; slot++) {
    if (x >= SlotX(slot) && x < SlotX(slot) + BUTTON_W && y >= SlotY(slot) &&
        y < SlotY(slot) + BUTTON_H) {
      return slot;
    }
  }
  return 0xFF;
}
