// The libretro core on the demo ROM set, loaded by the tests' frontend: retro_serialize and
// retro_unserialize of a state made after a second of play (rewind makes one every frame or
// so, run-ahead one and puts one back every frame), and a whole frame (retro_run with its
// picture and sound) beside them.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "frontend.h"

namespace {

// The core with the demo loaded and a second of its attract screen played.
struct DemoCore {
  DemoCore() {
    if (!frontend.loaded() || scratch.path().empty() ||
        !frontend.LoadGame(CopyDemoRomSet(scratch.path()))) {
      std::abort();
    }
    frontend.RunFrames(60);
  }
  ScratchDirectory scratch;
  Frontend frontend{KOVA_LIBRETRO_CORE};
};

DemoCore& Core() {
  static DemoCore core;
  return core;
}

void BM_Serialize(benchmark::State& state) {
  Frontend& frontend = Core().frontend;
  std::vector<uint8_t> buffer(frontend.api.serializeSize());
  for (auto _ : state) {
    if (!frontend.api.serialize(buffer.data(), buffer.size())) state.SkipWithError("refused");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["bytes"] = static_cast<double>(buffer.size());
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

void BM_Unserialize(benchmark::State& state) {
  Frontend& frontend = Core().frontend;
  const std::vector<uint8_t> saved = frontend.Serialize();
  for (auto _ : state) {
    if (!frontend.api.unserialize(saved.data(), saved.size())) state.SkipWithError("refused");
  }
  state.counters["bytes"] = static_cast<double>(saved.size());
}
BENCHMARK(BM_Unserialize)->Unit(benchmark::kMicrosecond);

void BM_RunFrame(benchmark::State& state) {
  Frontend& frontend = Core().frontend;
  const std::vector<uint8_t> saved = frontend.Serialize();
  int frames = 0;
  for (auto _ : state) {
    frontend.api.run();
    // Back to the same place now and then, so that every frame is of the attract screen.
    if (++frames % 600 == 0) {
      state.PauseTiming();
      frontend.Unserialize(saved);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
