// LoadRomSet on the largest ROM set the stores allow: a 256 KiB program, 42 whole blocks of
// graphics (2,752,512 words) and two full sample banks of ADPCM phrases, packed by the
// packer into a temporary directory once.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "adpcm_encoder.h"
#include "app/app.h"
#include "lzhuf_encoder.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "romset_packer.h"
#include "sound/sound.h"

namespace {

// The check stays active in every build type, unlike assert. std::exit still runs the atexit
// handlers, so a failure after the set is written also removes the temporary directory.
void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "loaders_bench: %s\n", what);
    std::exit(1);
  }
}

// A tone with noise, ADPCM-encoded, as phrases filling each bank to its last byte.
std::vector<PackedPhrase> FullBanks(std::mt19937& random) {
  constexpr uint32_t kBankData = kSampleBankSize - kPhraseTableSize;
  // Phrase numbers start at 1, which leaves one fewer than kPhrasesPerBank to share the bank's
  // data.
  constexpr uint32_t kPhrases = kPhrasesPerBank - 1;
  std::vector<PackedPhrase> phrases;
  for (uint32_t bank = 0; bank < kSampleBanks; ++bank) {
    for (uint32_t k = 1; k <= kPhrases; ++k) {
      // The last phrase also takes the remainder of the division, so the sizes add up to exactly
      // kBankData.
      const uint32_t bytes =
          k < kPhrases ? kBankData / kPhrases : kBankData - (kPhrases - 1) * (kBankData / kPhrases);
      // ADPCM packs two samples into a byte.
      std::vector<int16_t> pcm(2 * bytes);
      for (size_t i = 0; i < pcm.size(); ++i) {
        // The pitch changes with k and the decay restarts every 3000 samples. Tone and noise
        // together stay within 10000 either way, so the cast to int16_t cannot overflow.
        const double tone = 9000 * std::sin(i * 0.05 * (1 + k % 7)) * std::exp(-1e-3 * (i % 3000));
        pcm[i] = static_cast<int16_t>(tone + static_cast<int>(random() % 2001) - 1000);
      }
      phrases.push_back({bank, k, EncodeAdpcm(pcm.data(), pcm.size())});
    }
  }
  return phrases;
}

std::string MakeLargestRomSet() {
  std::mt19937 random(11);
  RomSetFiles files;
  std::string error;

  std::vector<uint8_t> program(kProgramRomSize);
  for (uint8_t& byte : program)
    byte = static_cast<uint8_t>(random());
  // Clears the random bytes at the check word before the packer sees the program.
  program[kProgramCheckWordOffset] = program[kProgramCheckWordOffset + 1] = 0;
  Require(PackProgramRom(program, files.program, error), "program");

  std::vector<uint16_t> words(kLargestGraphicsBlocks * kGraphicsBlockWords);
  for (uint16_t& word : words)
    word = static_cast<uint16_t>(random() & 0x7FFF);
  // The last kGraphicsBalanceWords words are zeroed and left for the balancing, which has to come
  // before the words are scrambled.
  const uint32_t first = static_cast<uint32_t>(words.size()) - kGraphicsBalanceWords;
  std::fill(words.begin() + first, words.end(), 0);
  Require(BalanceGraphicsWords(words, first, kGraphicsSumPairs[0]), "graphics balance");
  files.graphics = ScrambleGraphicsWords(words);

  std::vector<uint8_t> image;
  Require(BuildSampleRomImage(FullBanks(random), image, error), "sample image");
  Require(image.size() == 2 * kSampleBankSize, "two full banks");
  Require(EncodeBlock(image.data(), image.size(), files.samples), "sample compression");

  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "kova-bench-XXXXXX").string();
  Require(mkdtemp(pattern.data()) != nullptr, "temporary directory");
  Require(WriteRomSet(files, pattern, error), "writing the set");
  // The handler's lambda captures nothing, so the path must be static. It is constructed before
  // the handler is registered and therefore outlives it.
  static std::string made;
  made = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return pattern;
}

void BM_LoadRomSetLargest(benchmark::State& state) {
  // Built on the first call only, outside the timed loop, however often the library calls this
  // function.
  static const std::string directory = MakeLargestRomSet();
  ProgramDirectory = directory + "/";
  HeadlessReset();
  for (auto _ : state) {
    const bool loaded = LoadRomSet();
    benchmark::DoNotOptimize(loaded);
    Require(loaded, "LoadRomSet failed");
  }
  state.counters["graphics_words"] = RomSetChecks.graphicsWords;
  state.counters["sample_file_bytes"] = RomSetChecks.sampleFileBytes;
}
BENCHMARK(BM_LoadRomSetLargest)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
