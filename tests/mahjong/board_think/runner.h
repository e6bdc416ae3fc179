// The measuring program run on the board's processor (the flat bus: its fixed ROM and bank 0
// are all it uses), and the same games and positions played by the host's build of the same
// C, to count the board's instructions and to compare the two builds' choices.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mahjong.h"

struct ThinkPosition {
  std::array<uint8_t, 14> tiles{};  // 13 used when `offered` is a tile
  uint8_t offered = MJ_NO_TILE;
};

struct ThinkRunSpec {
  std::vector<uint32_t> seeds;  // one game each, at most 16
  std::array<uint8_t, 2> levels = {MJ_LEVELS - 1, MJ_LEVELS - 1};
  std::vector<ThinkPosition> positions;  // at most 10, on the first seed's table
};

struct ChosenAction {
  uint8_t type = 0;
  uint8_t index = 0;
  uint8_t tile = 0;
  bool operator==(const ChosenAction&) const = default;
};

struct BoardThinkResult {
  bool finished = false;
  std::vector<ChosenAction> actions;           // every think's choice, in order
  std::vector<uint64_t> think_lengths;         // instructions from MjThinkStart to the choice
  uint64_t longest_step = 0;                   // instructions in one call (start or step)
  uint64_t longest_apply = 0;                  // instructions in one MjApplyAction
  uint64_t longest_list = 0;                   // instructions in one MjListActions
  uint16_t deepest_stack = 0;                  // bytes of stack below its top, 0xFFF0, at the most
  std::vector<std::array<int16_t, 2>> scores;  // at each game's end, in hundreds
};

// Runs the program image `image` (the board program's .bin) with the spec laid into the
// battery RAM; false if it does not finish within `most_instructions`.
bool RunOnBoard(const std::string& image, const ThinkRunSpec& spec, uint64_t most_instructions,
                BoardThinkResult* result);

// The same on the host: the choices and the scores, and each think's search steps.
void RunOnHost(const ThinkRunSpec& spec, std::vector<ChosenAction>* actions,
               std::vector<std::array<int16_t, 2>>* scores, std::vector<uint16_t>* spent);
