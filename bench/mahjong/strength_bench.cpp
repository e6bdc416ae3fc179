// The CPU's strength: 1,000 whole East games a pairing, the first dealer alternating, every
// rule refereed. Counters: the share of games player 1 (the first level) ended ahead, both
// players' average final score and average points of a win, and the rule violations
// (always 0). BM_WeakestPlaysEveryRule counts what the naive level does against itself.
#include <benchmark/benchmark.h>

#include "selfplay.h"

namespace {

constexpr uint64_t kGames = 1000;

void BM_Strength(benchmark::State& state) {
  SelfplayOptions options;
  options.games = kGames;
  options.seed = 2027;
  options.levels = {static_cast<uint8_t>(state.range(0)), static_cast<uint8_t>(state.range(1))};
  SelfplayReport report;
  for (auto _ : state) {
    report = SelfplayReport{};
    if (!RunSelfplay(options, &report)) state.SkipWithError("a rule was broken");
  }
  const double games = static_cast<double>(report.games);
  state.counters["first_wins"] = static_cast<double>(report.won[0]) / games;
  state.counters["first_score"] = static_cast<double>(report.final_score[0]) / games;
  state.counters["second_score"] = static_cast<double>(report.final_score[1]) / games;
  state.counters["win_points"] =
      static_cast<double>(report.win_points) / static_cast<double>(report.wins[0] + report.wins[1]);
  state.counters["violations"] = static_cast<double>(report.violation_count);
}
BENCHMARK(BM_Strength)
    ->Args({3, 0})
    ->Args({2, 0})
    ->Args({1, 0})
    ->Args({3, 2})
    ->Args({3, 1})
    ->ArgNames({"first", "second"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_WeakestPlaysEveryRule(benchmark::State& state) {
  SelfplayOptions options;
  options.games = kGames;
  options.seed = 2028;
  options.levels = {0, 0};
  SelfplayReport report;
  for (auto _ : state) {
    report = SelfplayReport{};
    if (!RunSelfplay(options, &report)) state.SkipWithError("a rule was broken");
  }
  const double hands = static_cast<double>(report.hands);
  state.counters["wins_a_hand"] = static_cast<double>(report.wins[0] + report.wins[1]) / hands;
  state.counters["tsumo_a_hand"] = static_cast<double>(report.tsumo) / hands;
  state.counters["draws_a_hand"] = static_cast<double>(report.draws) / hands;
  state.counters["riichi_a_hand"] = static_cast<double>(report.riichi) / hands;
  state.counters["calls_a_hand"] = static_cast<double>(report.calls) / hands;
  state.counters["kans_a_hand"] = static_cast<double>(report.kans) / hands;
  state.counters["violations"] = static_cast<double>(report.violation_count);
}
BENCHMARK(BM_WeakestPlaysEveryRule)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
