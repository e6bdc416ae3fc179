// kova-tool romset unpack and build again: the unpacked manifest, with and without the
// original manifest, rebuilds byte-identical KOVA.BXP, KOVA.EXP and KOVA.CCE, from the
// smallest set to the largest the stores allow.
#include <array>
#include <fstream>
#include <random>

#include "romset_fixture.h"
#include "support/wav_files.h"

namespace {

const std::array<const char*, 3> kFiles = {kProgramRomFileName, kGraphicsRomFileName,
                                           kSampleRomFileName};

ProgramResult RunTool(const std::string& arguments) {
  return RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool romset " + arguments + " 2>&1");
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(random());
  return bytes;
}

// One set's sources: what its manifest lines name, written beside the manifest.
struct SetRecipe {
  const char* name;
  size_t programBytes;  // 0: no program line
  struct Sheet {
    const char* name;
    uint32_t width;
    uint32_t height;
    const char* at;  // nullptr: after the sheet before
  };
  std::vector<Sheet> sheets;
  struct Sound {
    const char* name;
    uint32_t bank;
    uint32_t count;  // samples of a tone (WAV), or bytes (ADPCM)
    bool adpcm;
    uint32_t fileRate;  // the WAV's own rate
  };
  std::vector<Sound> sounds;
  const char* rate;  // the manifest's rate line, or nullptr
};

void PrintTo(const SetRecipe& recipe, std::ostream* out) {
  *out << recipe.name;
}

const SetRecipe kRecipes[] = {
    {"Empty", 0, {}, {}, nullptr},
    {"Small",
     100000,
     {{"tiles", 48, 16, nullptr}, {"dot", 6, 3, "0x10005"}, {"after", 9, 2, nullptr}},
     {{"low", 0, 1000, false, 6060},
      {"odd", 0, 1001, false, 6060},
      {"resampled", 1, 4410, false, 44100},
      {"raw", 1, 333, true, 0}},
     "7575"},
    // A second bank whose only phrase is empty: the bank itself must come back.
    {"EmptySecondBank",
     5000,
     {{"one", 3, 1, nullptr}},
     {{"a", 0, 300, false, 6060}, {"b", 1, 0, true, 0}},
     nullptr},
    // The whole program ROM, a sheet up to the last word before the balance words (42 blocks),
    // both banks full of phrases.
    {"Largest",
     kProgramRomSize,
     {{"all", 384, 21500, nullptr}},
     {{"first", 0, kBankPhraseBytes, true, 0}, {"second", 1, kBankPhraseBytes, true, 0}},
     nullptr},
};

class RoundTripTest : public ::testing::TestWithParam<SetRecipe> {
 protected:
  std::string Dir(const std::string& name) const { return directory_.File(name).string(); }

  // Writes the sources and the manifest; returns the manifest's path.
  std::string WriteSources(const SetRecipe& recipe) {
    std::string manifest = "# " + std::string(recipe.name) + "\n";
    std::string error;
    if (recipe.programBytes > 0) {
      std::vector<uint8_t> program = RandomBytes(recipe.programBytes, 1);
      if (program.size() > kProgramCheckWordOffset + 1) {
        program[kProgramCheckWordOffset] = program[kProgramCheckWordOffset + 1] = 0xFF;
      }
      EXPECT_TRUE(WriteBinaryFile(Dir("program image.bin"), program, error)) << error;
      manifest += "program \"program image.bin\"\n";
    }
    if (recipe.rate != nullptr) manifest += std::string("rate ") + recipe.rate + "\n";
    uint32_t seed = 2;
    for (const SetRecipe::Sheet& sheet : recipe.sheets) {
      const ManifestSheet pixels = TestSheet(sheet.name, 0, sheet.width, sheet.height, seed++);
      EXPECT_TRUE(WriteSheetPng(Dir(std::string(sheet.name) + ".png"), sheet.width, sheet.height,
                                pixels.pixels.data(), error))
          << error;
      manifest += std::string("sheet ") + sheet.name + " " + sheet.name + ".png" +
                  (sheet.at != nullptr ? std::string(" at ") + sheet.at : "") + "\n";
    }
    for (const SetRecipe::Sound& sound : recipe.sounds) {
      std::string file = std::string(sound.name) + (sound.adpcm ? ".adpcm" : ".wav");
      if (sound.adpcm) {
        EXPECT_TRUE(WriteBinaryFile(Dir(file), RandomBytes(sound.count, seed++), error)) << error;
      } else {
        ManifestSound tone = TestSound(sound.name, 0, 1, sound.count, 200.0 + 50 * seed++);
        EXPECT_TRUE(WriteWav(Dir(file), sound.fileRate, tone.samples));
      }
      manifest += std::string("sound ") + sound.name + " " + file + " bank " +
                  std::to_string(sound.bank) + "\n";
    }
    std::ofstream(Dir("set.manifest")) << manifest;
    return Dir("set.manifest");
  }

  void ExpectSameFiles(const std::string& built, const std::string& rebuilt) {
    for (const char* file : kFiles) {
      const std::vector<uint8_t> before = ReadFileBytes(built + "/" + file);
      const std::vector<uint8_t> after = ReadFileBytes(rebuilt + "/" + file);
      EXPECT_FALSE(before.empty()) << file;
      EXPECT_EQ(before.size(), after.size()) << file << " from " << rebuilt;
      EXPECT_TRUE(before == after) << file << " from " << rebuilt;
    }
  }

  TempDirectory directory_;
};

TEST_P(RoundTripTest, UnpackedManifestRebuildsTheSameFiles) {
  const std::string manifest = WriteSources(GetParam());
  const ProgramResult built = RunTool("build " + manifest + " --out " + Dir("set"));
  ASSERT_EQ(built.status, 0) << built.output;

  for (const std::string& given : {std::string(), " --manifest " + manifest}) {
    const std::string out = Dir(given.empty() ? "pages" : "named");
    const ProgramResult unpacked = RunTool("unpack " + Dir("set") + " " + out + given);
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    const ProgramResult rebuilt = RunTool("build " + out + "/manifest.txt --out " + out + "/again");
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.output;
    ExpectSameFiles(Dir("set"), out + "/again");
  }
  const ProgramResult verified = RunTool("verify " + Dir("pages/again"));
  EXPECT_EQ(verified.status, 0) << verified.output;
}

INSTANTIATE_TEST_SUITE_P(Sets, RoundTripTest, ::testing::ValuesIn(kRecipes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundTrip, UnpackWritesEachPhrasesAdpcmBesideItsWav) {
  TempDirectory directory;
  const std::string dir = directory.File("").string();
  std::string error;
  const std::vector<uint8_t> adpcm = RandomBytes(700, 9);
  ASSERT_TRUE(WriteBinaryFile(dir + "v.adpcm", adpcm, error)) << error;
  std::ofstream(dir + "m.txt") << "sound voice v.adpcm bank 1 phrase 7\n";
  ASSERT_EQ(RunTool("build " + dir + "m.txt --out " + dir + "set").status, 0);
  ASSERT_EQ(RunTool("unpack " + dir + "set " + dir + "out").status, 0);
  EXPECT_EQ(ReadFileBytes(dir + "out/bank1_phrase007.adpcm"), adpcm);
  std::vector<uint8_t> samples(2 * adpcm.size());
  DecodeAdpcm(adpcm.data(), static_cast<int32_t>(samples.size()), samples.data());
  SF_INFO info{};
  SNDFILE* wav = sf_open((dir + "out/bank1_phrase007.wav").c_str(), SFM_READ, &info);
  ASSERT_NE(wav, nullptr);
  std::vector<short> heard(samples.size() + 1);
  EXPECT_EQ(sf_read_short(wav, heard.data(), static_cast<sf_count_t>(heard.size())),
            static_cast<sf_count_t>(samples.size()));
  sf_close(wav);
  for (size_t i = 0; i < samples.size(); ++i)
    ASSERT_EQ((heard[i] >> 8) + 128, samples[i]) << i;
  std::ifstream listing(dir + "out/manifest.txt");
  const std::string text((std::istreambuf_iterator<char>(listing)), {});
  EXPECT_NE(text.find("sound bank1_phrase007 bank1_phrase007.adpcm bank 1 phrase 7 rate 6060\n"),
            std::string::npos)
      << text;
}

}  // namespace
