// Processor speed on the flat bus, running bench/cpu/mix.s (a CP/M program) forever: 0x0000
// jumps back to its start and the system entry 0x0005 returns at once.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_mix_program.h"
#include "cpu/cpu.h"
#include "cpu/flat_bus.h"

namespace {

void LoadMix() {
  ClearFlatBus();
  std::memcpy(FlatBus.memory.data() + 0x0100, bench_mix_program.data(), bench_mix_program.size());
  const uint8_t restart[] = {0xC3, 0x00, 0x01};  // JP 0x0100
  std::memcpy(FlatBus.memory.data(), restart, sizeof restart);
  FlatBus.memory[0x0005] = 0xC9;  // RET
  CpuReset();
  Cpu.pc = 0x0100;
}

// The run loop's batch: TurnLength - 1 steps back to back (1279 in the first turn).
void BM_FlatCpuRun(benchmark::State& state) {
  LoadMix();
  const auto batch = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    FlatCpuRun(batch);
    FlatBus.port_log_count = 0;
  }
  state.SetItemsProcessed(state.iterations() * batch);
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * batch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlatCpuRun)->Arg(1279)->Arg(100000);

// One call per instruction, for comparison.
void BM_FlatCpuStep(benchmark::State& state) {
  LoadMix();
  for (auto _ : state) {
    for (int i = 0; i < 1279; ++i) {
      FlatCpuStep();
    }
    FlatBus.port_log_count = 0;
  }
  state.counters["instructions/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * 1279), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlatCpuStep);

}  // namespace

BENCHMARK_MAIN();
