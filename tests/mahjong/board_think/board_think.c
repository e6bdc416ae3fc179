/* Measures the CPU's thinking on the board: plays the games and thinks over the positions
 * the host laid into the battery RAM, marking each think, each of its steps, each action
 * played and the full list of actions before each think on a port, so that the host can
 * count the instructions in between. */
#include <kova.h>

#include "board_think.h"
#include "mahjong.h"
#include "position.h"

static volatile __at(KOVA_BATTERY_RAM) ThinkRun run;

static MjGame game;
static MjThink think;
static MjAction actions[MJ_MAX_ACTIONS];

static void Mark(uint8_t mark) {
  KovaPortOut(mark, THINK_MARK_PORT);
}
static void Data(uint8_t value) {
  KovaPortOut(value, THINK_DATA_PORT);
}

static void Think(uint8_t level) {
  Mark(THINK_MARK_START);
  MjThinkStart(&think, &game, level);
  while (!think.done) {
    Mark(THINK_MARK_STEP);
    MjThinkStep(&think, &game);
  }
  Mark(THINK_MARK_CHOSEN);
  Data(think.choice.type);
  Data(think.choice.index);
  Data(think.choice.tile);
}

static void Apply(void) {
  Mark(THINK_MARK_APPLY);
  MjApplyAction(&game, &think.choice);
  Mark(THINK_MARK_APPLIED);
}

static uint32_t Seed(uint8_t i) {
  return (uint32_t)run.seeds[i][0] | ((uint32_t)run.seeds[i][1] << 8) |
         ((uint32_t)run.seeds[i][2] << 16) | ((uint32_t)run.seeds[i][3] << 24);
}

static void PlayGame(uint8_t i) {
  MjNewGame(&game, 0, (uint8_t)(i & 1), Seed(i));
  while (game.phase != MJ_PHASE_GAME_END) {
    if (game.phase == MJ_PHASE_HAND_END) {
      MjNextHand(&game);
      continue;
    }
    Mark(THINK_MARK_LIST);
    MjListActions(&game, actions);
    Mark(THINK_MARK_LISTED);
    Think(run.levels[game.actor]);
    Apply();
  }
  Mark(THINK_MARK_GAME_END);
  Data((uint8_t)((uint16_t)game.player[0].score >> 8));
  Data((uint8_t)game.player[0].score);
  Data((uint8_t)((uint16_t)game.player[1].score >> 8));
  Data((uint8_t)game.player[1].score);
}

static void ThinkOver(uint8_t i) {
  uint8_t tiles[15];
  uint8_t k;
  for (k = 0; k < 15; k++)
    tiles[k] = run.positions[i][k];
  SetUpPosition(&game, tiles, tiles[14], Seed(0));
  Think(MJ_LEVELS - 1);
}

void main(void) {
  uint8_t i;
  if (run.magic[0] == 'M' && run.magic[1] == 'J') {
    for (i = 0; i < run.games && i < THINK_MAX_SEEDS; i++)
      PlayGame(i);
    for (i = 0; i < run.position_count && i < THINK_MAX_POSITIONS; i++)
      ThinkOver(i);
  }
  Mark(THINK_MARK_FINISHED);
}

void KovaTrap(void) {
  for (;;) {
  }
}
