// The CPU's longest think on the board, in board instructions: the 16 games with the most
// searching thinks among 400 at the strongest level (found on the host, where the same C
// spends the same search steps), played again on the board's processor, and ten hard
// positions (dense one-suit hands, wide hands, calls with many options). The board runs at
// least 1,024 instructions a millisecond, so a think must stay below 1,000,000 (a second);
// a step below 17,391 keeps a frame on the slowest host. The choices must be the host's.
// Also: the longest MjApplyAction (the game's own work on an action) and MjListActions
// (called before each think), and the deepest the stack went (the start-up code puts it at
// 0xFFF0; variables must stay below 0xFC00).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include "notation.h"
#include "runner.h"

namespace {

constexpr uint64_t kCandidateGames = 400;
constexpr size_t kHardGames = 16;
constexpr uint64_t kBoardSecond = 1'000'000;

ThinkPosition Position(const char* tiles, const char* offered = nullptr) {
  ThinkPosition p;
  std::vector<uint8_t> t;
  std::string error;
  ParseTiles(tiles, &t, &error);
  std::copy(t.begin(), t.end(), p.tiles.begin());
  if (offered) {
    ParseTiles(offered, &t, &error);
    p.offered = t[0];
  }
  return p;
}

// The seeds of the games whose hardest think searched most.
std::vector<uint32_t> HardestSeeds() {
  std::vector<std::pair<uint16_t, uint32_t>> games;
  for (uint32_t seed = 1; seed <= kCandidateGames; ++seed) {
    ThinkRunSpec spec;
    spec.seeds = {seed};
    std::vector<ChosenAction> actions;
    std::vector<std::array<int16_t, 2>> scores;
    std::vector<uint16_t> spent;
    RunOnHost(spec, &actions, &scores, &spent);
    games.push_back({*std::max_element(spent.begin(), spent.end()), seed});
  }
  std::sort(games.rbegin(), games.rend());
  std::vector<uint32_t> seeds;
  for (size_t i = 0; i < kHardGames; ++i)
    seeds.push_back(games[i].second);
  return seeds;
}

void BM_BoardLongestThink(benchmark::State& state) {
  ThinkRunSpec spec;
  spec.seeds = HardestSeeds();
  spec.positions = {Position("1123445677899m5p"),       Position("2233455667888m1z"),
                    Position("1233456778999m7p"),       Position("1122334455677p9s"),
                    Position("2345666778899s1z"),       Position("2346m3467p45679s8s"),
                    Position("2344566778m12p5z", "5m"), Position("34556677m55p789s", "5m"),
                    Position("1123455667789m", "5m"),   Position("1357m2468p13579s1z")};
  BoardThinkResult board;
  for (auto _ : state) {
    board = BoardThinkResult{};
    if (!RunOnBoard(MAHJONG_BOARD_THINK_IMAGE, spec, 60'000'000'000ull, &board)) {
      return state.SkipWithError("the board program did not finish");
    }
  }
  std::vector<ChosenAction> actions;
  std::vector<std::array<int16_t, 2>> scores;
  RunOnHost(spec, &actions, &scores, nullptr);
  if (actions != board.actions || scores != board.scores)
    state.SkipWithError("the board chose otherwise");
  const uint64_t longest =
      *std::max_element(board.think_lengths.begin(), board.think_lengths.end());
  if (longest > kBoardSecond) state.SkipWithError("a think took more than a second of board time");
  state.counters["thinks"] = static_cast<double>(board.think_lengths.size());
  state.counters["longest_think"] = static_cast<double>(longest);
  state.counters["mean_think"] =
      static_cast<double>(
          std::accumulate(board.think_lengths.begin(), board.think_lengths.end(), uint64_t{0})) /
      static_cast<double>(board.think_lengths.size());
  state.counters["longest_step"] = static_cast<double>(board.longest_step);
  state.counters["longest_apply"] = static_cast<double>(board.longest_apply);
  state.counters["longest_list"] = static_cast<double>(board.longest_list);
  state.counters["stack_bytes"] = static_cast<double>(board.deepest_stack);
}
BENCHMARK(BM_BoardLongestThink)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
