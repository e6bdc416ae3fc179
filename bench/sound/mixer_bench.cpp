// One Mixer slice (441 output samples) with all four voices busy, on the headless stream.
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kPhraseLength = 1 << 20;

void StartFourVoices() {
  for (uint8_t voice : {0x10, 0x21, 0x42, 0x83}) {
    VoiceChipCommand(0x81);
    VoiceChipCommand(voice);
  }
}

void SetUpFourBusyVoices() {
  HeadlessReset();
  for (int32_t i = 0; i < kPhraseLength; ++i)
    DecodedSamples[i] = static_cast<uint8_t>(i * 37);
  PhraseStart[0][1] = 0;
  PhraseLength[0][1] = kPhraseLength;
  RegisterWindowClass({"ZUX-PC-GAME", DefWindowProc, {}, {}});
  SoundOpen(CreateMainWindow("ZUX-PC-GAME", "kova", 0, 0, 640, 480));
  StreamStart();
  StartFourVoices();
}

// A phrase lasts about 14,000 slices; the voices are restarted long before it ends.
void KeepVoicesBusy() {
  if (Voices[0].remaining < 1000) {
    VoiceChipCommand(0x78);
    StartFourVoices();
  }
}

void BM_Mixer(benchmark::State& state) {
  SetUpFourBusyVoices();
  VoiceChipSelectRate(state.range(0));
  for (auto _ : state) {
    Mixer();
    benchmark::DoNotOptimize(SliceBuffer.data());
    KeepVoicesBusy();
  }
  state.SetItemsProcessed(state.iterations() * kSliceSamples);
  SoundClose();
}
BENCHMARK(BM_Mixer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The mixing alone, without the stream buffer's lock and copy.
void BM_MixSlice(benchmark::State& state) {
  SetUpFourBusyVoices();
  for (auto _ : state) {
    MixSlice();
    benchmark::DoNotOptimize(SliceBuffer.data());
    KeepVoicesBusy();
  }
  state.SetItemsProcessed(state.iterations() * kSliceSamples);
  SoundClose();
}
BENCHMARK(BM_MixSlice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
