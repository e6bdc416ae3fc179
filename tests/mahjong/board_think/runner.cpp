#include "runner.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "board_think.h"
#include "cpu/cpu.h"
#include "cpu/flat_bus.h"
#include "position.h"

namespace {

constexpr uint16_t kRunAddress = 0xE000;
constexpr size_t kImageEnd = 0xE000;  // the fixed ROM and bank 0, as the window shows it

void LayRun(const ThinkRunSpec& spec) {
  ThinkRun run{};
  run.magic[0] = 'M';
  run.magic[1] = 'J';
  run.games = static_cast<uint8_t>(std::min<size_t>(spec.seeds.size(), THINK_MAX_SEEDS));
  run.levels[0] = spec.levels[0];
  run.levels[1] = spec.levels[1];
  for (size_t i = 0; i < run.games; ++i) {
    for (int b = 0; b < 4; ++b)
      run.seeds[i][b] = static_cast<uint8_t>(spec.seeds[i] >> (8 * b));
  }
  if (spec.seeds.empty() && !spec.positions.empty()) run.games = 0;
  run.position_count =
      static_cast<uint8_t>(std::min<size_t>(spec.positions.size(), THINK_MAX_POSITIONS));
  for (size_t i = 0; i < run.position_count; ++i) {
    std::copy(spec.positions[i].tiles.begin(), spec.positions[i].tiles.end(), run.positions[i]);
    run.positions[i][14] = spec.positions[i].offered;
  }
  static_assert(sizeof(ThinkRun) <= 0x100, "the run fits below the variables");
  std::copy_n(reinterpret_cast<const uint8_t*>(&run), sizeof run,
              FlatBus.memory.begin() + kRunAddress);
}

}  // namespace

bool RunOnBoard(const std::string& image, const ThinkRunSpec& spec, uint64_t most_instructions,
                BoardThinkResult* result) {
  std::ifstream file(image, std::ios::binary);
  const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
  if (bytes.empty()) return false;
  ClearFlatBus();
  std::copy_n(bytes.begin(), std::min(bytes.size(), kImageEnd), FlatBus.memory.begin());
  LayRun(spec);
  CpuReset();
  uint64_t steps = 0, think_start = 0, last_mark = 0, apply_start = 0, list_start = 0;
  int data_wanted = 0;
  std::vector<uint8_t> data;
  bool in_think = false;
  uint16_t lowest = 0xFFF0;
  while (steps < most_instructions) {
    FlatCpuStep();
    ++steps;
    if (Cpu.sp < lowest && Cpu.sp >= 0xE000) lowest = Cpu.sp;
    if (FlatBus.port_log_count == 0) continue;
    for (size_t i = 0; i < FlatBus.port_log_count; ++i) {
      const PortOperation& op = FlatBus.port_log[i];
      if (!op.write) continue;
      if (op.port == THINK_DATA_PORT && data_wanted > 0) {
        data.push_back(op.value);
        if (--data_wanted == 0) {
          if (data.size() == 3) {
            result->actions.push_back({data[0], data[1], data[2]});
          } else {
            result->scores.push_back({static_cast<int16_t>(data[0] << 8 | data[1]),
                                      static_cast<int16_t>(data[2] << 8 | data[3])});
          }
          data.clear();
        }
        continue;
      }
      if (op.port != THINK_MARK_PORT) continue;
      switch (op.value) {
        case THINK_MARK_START:
          in_think = true;
          think_start = last_mark = steps;
          break;
        case THINK_MARK_STEP:
        case THINK_MARK_CHOSEN:
          if (in_think) result->longest_step = std::max(result->longest_step, steps - last_mark);
          last_mark = steps;
          if (op.value == THINK_MARK_CHOSEN) {
            result->think_lengths.push_back(steps - think_start);
            in_think = false;
            data_wanted = 3;
          }
          break;
        case THINK_MARK_APPLY:
          apply_start = steps;
          break;
        case THINK_MARK_APPLIED:
          result->longest_apply = std::max(result->longest_apply, steps - apply_start);
          break;
        case THINK_MARK_LIST:
          list_start = steps;
          break;
        case THINK_MARK_LISTED:
          result->longest_list = std::max(result->longest_list, steps - list_start);
          break;
        case THINK_MARK_GAME_END:
          data_wanted = 4;
          break;
        case THINK_MARK_FINISHED:
          result->finished = true;
          result->deepest_stack = static_cast<uint16_t>(0xFFF0 - lowest);
          return true;
      }
    }
    FlatBus.port_log_count = 0;
  }
  return false;
}

void RunOnHost(const ThinkRunSpec& spec, std::vector<ChosenAction>* actions,
               std::vector<std::array<int16_t, 2>>* scores, std::vector<uint16_t>* spent) {
  MjGame game;
  MjThink think;
  auto think_once = [&](uint8_t level) {
    MjThinkStart(&think, &game, level);
    while (!think.done)
      MjThinkStep(&think, &game);
    actions->push_back({think.choice.type, think.choice.index, think.choice.tile});
    if (spent) spent->push_back(think.spent);
  };
  for (size_t i = 0; i < spec.seeds.size() && i < THINK_MAX_SEEDS; ++i) {
    MjNewGame(&game, 0, static_cast<uint8_t>(i & 1), spec.seeds[i]);
    while (game.phase != MJ_PHASE_GAME_END) {
      if (game.phase == MJ_PHASE_HAND_END) {
        MjNextHand(&game);
        continue;
      }
      think_once(spec.levels[game.actor]);
      MjApplyAction(&game, &think.choice);
    }
    scores->push_back({game.player[0].score, game.player[1].score});
  }
  const uint32_t seed = spec.seeds.empty() ? 0 : spec.seeds[0];
  for (size_t i = 0; i < spec.positions.size() && i < THINK_MAX_POSITIONS; ++i) {
    SetUpPosition(&game, spec.positions[i].tiles.data(), spec.positions[i].offered, seed);
    think_once(MJ_LEVELS - 1);
  }
}
