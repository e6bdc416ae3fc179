// kova-tool run on the showcase ROM set: its report, the composed screen in a screenshot, the
// phrase and the effect in the sound, the inputs in the battery RAM, identical output for
// identical input, and clear errors for bad use.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <utility>

#include "game_support.h"
#include "support/png_files.h"

namespace {

// The defaulted comparison is what ASSERT_EQ and std::find use to match whole colours, so a pixel
// must agree in red, green and blue exactly, with no tolerance.
struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  Rgb At(int x, int y) const {
    // Rows follow one another without padding, three bytes a pixel: (10, 200) in a 640-wide
    // picture starts at byte 3 * (200 * 640 + 10) = 384030. There is no range check, so x and y
    // must lie inside the picture.
    const uint8_t* p = rgb.data() + 3 * (y * width + x);
    return {p[0], p[1], p[2]};
  }
};

// Empty (0 x 0) when the file cannot be read.
Picture ReadPng(const std::filesystem::path& path) {
  RgbPicture png;
  ReadRgbPng(path, &png);
  return {png.width, png.height, std::move(png.rgb)};
}

// Returns the samples of all channels interleaved. On a file that cannot be opened the result is
// empty and *rate keeps the caller's value, so a caller that starts it at 0 sees the failure in
// its rate check.
std::vector<int16_t> ReadWav(const std::filesystem::path& path, int* rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<int16_t> samples(info.frames * info.channels);
  sf_read_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(file);
  *rate = info.samplerate;
  return samples;
}

// Root mean square of `count` samples from `first`. The sum stops at the end of the data but is
// still divided by the full `count`, so samples past the end weigh in as silence. `count` must not
// be 0.
double Rms(const std::vector<int16_t>& samples, size_t first, size_t count) {
  double sum = 0;
  for (size_t i = first; i < first + count && i < samples.size(); ++i) {
    sum += static_cast<double>(samples[i]) * samples[i];
  }
  return std::sqrt(sum / static_cast<double>(count));
}

// Standard error is merged into the output, so a test can search one string for both the report
// and the error messages. The arguments are pasted in unquoted, so paths in them must not contain
// spaces.
ProgramResult RunTool(const std::string& arguments) {
  return RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run " + arguments + " 2>&1");
}

// The tool runs as a process of its own, so these tests need no ResetWholeSystem. What they share
// with it is files: the ROM set and KOVA.DAT in romset_, scripts and recordings one level up in
// directory_.
class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        MakeScratchDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    romset_ = directory_ / "romset";
    std::filesystem::create_directories(romset_);
    CopyTestRomSet(romset_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path WriteScript(const std::string& text) {
    // Each call overwrites the same keys.txt, so a script must have been used before the next one
    // is written. The temporary stream closes at the end of the statement, which puts the text on
    // disk before the tool starts.
    const std::filesystem::path path = directory_ / "keys.txt";
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path directory_;
  std::filesystem::path romset_;
};

TEST_F(RunCommandTest, ReportsFramesMessagesAndExitCode) {
  const ProgramResult result = RunTool("--romset " + romset_.string() + " -k --frames 20");
  EXPECT_EQ(result.status, 0) << result.output;
  // Three frames more than asked for. The runs in the start-up tests likewise go on for three
  // frames once Escape is held.
  EXPECT_NE(result.output.find("frames run: 23\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("messages shown: 0\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("exit code: 0\n"), std::string::npos) << result.output;
  EXPECT_EQ(ReadBatteryRam(romset_ / "KOVA.DAT").size(), kNvramSize);
}

TEST_F(RunCommandTest, AFailedStartUpIsReportedWithItsMessages) {
  std::filesystem::remove(romset_ / "KOVA.CCE");
  const ProgramResult result = RunTool("--romset " + romset_.string() + " -k");
  // The tool's own status tells of the failure. The exit code in its report is KovaMain's, which
  // is 0 even when start-up fails.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("frames run: 0\n"), std::string::npos) << result.output;
  // The first message text ends in a line break of its own; the report prints it as a space, hence
  // the blank after KOVA.CCE.
  EXPECT_NE(result.output.find("messages shown: 2\n  WARNING: Can Not Open KOVA.CCE \n"
                               "  WARNING: I/O Card Error\n"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("exit code: 0\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(romset_ / "KOVA.DAT"));
}

TEST_F(RunCommandTest, TheScreenshotShowsTheBarsInGameRectInsideTheFrame) {
  const std::filesystem::path shot = directory_ / "frame40.png";
  const ProgramResult result = RunTool("--romset " + romset_.string() + " -k --frames 45" +
                                       " --screenshot 40:" + shot.string());
  ASSERT_EQ(result.status, 0) << result.output;
  const Picture picture = ReadPng(shot);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);

  // GameRect: 512 x 240 stretched to 512 x 384 at (64, 90); the fade-in is over by frame 40.
  const Rgb bars[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // Each bar has a slot of 128 columns, 126 lit and 2 black. Bar 3 covers x 448 to 573, and 574
  // and 575 close the rectangle at 576. Only the height is stretched, and every row of a bar is
  // alike, so exact colours can be expected.
  for (int bar = 0; bar < 4; ++bar) {
    for (int y = 90; y < 474; ++y) {
      for (int x = 0; x < 126; ++x) {
        ASSERT_EQ(picture.At(64 + 128 * bar + x, y), bars[bar]) << bar << ": " << x << "," << y;
      }
      for (int x = 126; x < 128; ++x) {
        ASSERT_EQ(picture.At(64 + 128 * bar + x, y), (Rgb{0, 0, 0}));  // palette entry 0
      }
    }
  }
  // Around it only the frame picture's seven colours, the texts' among them.
  const Rgb frameColours[] = {{0, 0, 0},     {128, 128, 128}, {192, 192, 192}, {255, 255, 255},
                              {0, 255, 255}, {255, 255, 0},   {0, 0, 128}};
  int yellow = 0;
  int cyan = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x >= 64 && x < 576 && y >= 90 && y < 474) continue;
      const Rgb pixel = picture.At(x, y);
      ASSERT_NE(std::find(std::begin(frameColours), std::end(frameColours), pixel),
                std::end(frameColours))
          << x << "," << y;
      // The help panel's labels (yellow) and captions (cyan) in the side columns.
      if (y >= 342 && y < 474 && (x < 64 || x >= 576)) {
        yellow += pixel == Rgb{255, 255, 0};
        cyan += pixel == Rgb{0, 255, 255};
      }
    }
  }
  // A lower bound is enough to show that the texts were drawn, without tying the test to the exact
  // shape of the letters.
  EXPECT_GT(yellow, 100);
  EXPECT_GT(cyan, 100);
}

TEST_F(RunCommandTest, TheFirstScreenshotsShowTheFadeIn) {
  const std::filesystem::path first = directory_ / "frame2.png";
  const std::filesystem::path middle = directory_ / "frame16.png";
  const ProgramResult result =
      RunTool("--romset " + romset_.string() + " -k --frames 40" +
              " --screenshot 2:" + first.string() + " --screenshot 16:" + middle.string());
  ASSERT_EQ(result.status, 0) << result.output;
  // The white bar at factor 2 and at factor 16 of 32.
  EXPECT_EQ(ReadPng(first).At(64 + 3 * 128 + 10, 200), (Rgb{15, 15, 15}));
  // Levels are cut down, not rounded: 255 * 16 / 32 = 127.5 gives 127, and 255 * 2 / 32 = 15.9
  // gives 15 above.
  EXPECT_EQ(ReadPng(middle).At(64 + 3 * 128 + 10, 200), (Rgb{127, 127, 127}));
}

TEST_F(RunCommandTest, TheSoundHasThePhraseAndTheEffect) {
  const std::filesystem::path quiet = directory_ / "quiet.wav";
  ProgramResult result =
      RunTool("--romset " + romset_.string() + " -k --frames 60 --wav " + quiet.string());
  ASSERT_EQ(result.status, 0) << result.output;
  int rate = 0;
  const std::vector<int16_t> phrase = ReadWav(quiet, &rate);
  ASSERT_EQ(rate, 44100);
  // The later window ends at sample 30870 + 8820 = 39690. A shorter file would pass the silence
  // check below for the wrong reason, since Rms counts missing samples as zeros.
  ASSERT_GT(phrase.size(), 44100u);
  // Phrase 1 starts at power-on and lasts 0.4 s; after it the board is silent.
  EXPECT_GT(Rms(phrase, 4410, 8820), 1000.0);
  EXPECT_LT(Rms(phrase, 30870, 8820), 10.0);

  // M held from frame 5 sounds the effect from frame 8 on, while the phrase is long over.
  const std::filesystem::path effect = directory_ / "effect.wav";
  const std::filesystem::path keys = WriteScript("5 down M\n");
  result = RunTool("--romset " + romset_.string() + " -k --frames 60 --keys " + keys.string() +
                   " --wav " + effect.string());
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<int16_t> withEffect = ReadWav(effect, &rate);
  // The same window was silent in the run without keys, so this level can only come from the
  // effect.
  EXPECT_GT(Rms(withEffect, 30870, 8820), 1000.0);
}

TEST_F(RunCommandTest, ScriptedKeysAndMouseReachTheBoard) {
  // M goes down three frames before C because it must be held for some samples before it acts as
  // the shift key. Key names work in either case.
  const std::filesystem::path keys = WriteScript(
      "# M as the shift key, then C: Key In\n"
      "5 down M\n"
      "8 down C\n"
      "12 up C\n"
      "12 up m\n"
      "14 down [   # row 1, bit 4\n"
      "16 up [\n");
  ProgramResult result =
      RunTool("--romset " + romset_.string() + " -k --frames 30 --keys " + keys.string());
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<uint8_t> ram = ReadBatteryRam(romset_ / "KOVA.DAT");
  ASSERT_EQ(ram.size(), kNvramSize);
  // The second byte of each pair is the AND over the run, and inputs are active low: 0xF7 has only
  // bit 3 cleared, 0xEF below only bit 4.
  EXPECT_EQ(ram[showcase::kIn4000 + 1], 0xF7);
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 1 + 1], 0xEF);
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 1], 0xFF);  // released again

  // The large negative move pins the pointer in the top left corner, so the next one gives X = 300
  // wherever it started. 300 AND 0x3F is 0x2C, inverted 0xD3.
  const std::filesystem::path mouse = WriteScript(
      "3 move -1000 -1000\n"
      "4 move 300 0\n"
      "6 press\n"
      "8 release\n");
  result = RunTool("--romset " + romset_.string() + " -m --frames 20 --keys " + mouse.string());
  ASSERT_EQ(result.status, 0) << result.output;
  ram = ReadBatteryRam(romset_ / "KOVA.DAT");
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 0], 0xD3);      // MouseX 300, low six bits inverted
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 4 + 1], 0x00);  // the button was seen down
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 4], 0xFF);      // and up again
}

TEST_F(RunCommandTest, TheSameInputsGiveTheSameOutput) {
  const std::filesystem::path keys = WriteScript("3 move 40 20\n5 down M\n9 down C\n12 press\n");
  std::vector<std::vector<uint8_t>> outputs;
  for (int run = 0; run < 2; ++run) {
    // The board counts its runs in the battery RAM, so a file left by the first run would make the
    // second one's differ.
    std::filesystem::remove(romset_ / "KOVA.DAT");
    const std::filesystem::path shot = directory_ / ("shot" + std::to_string(run) + ".png");
    const std::filesystem::path wav = directory_ / ("sound" + std::to_string(run) + ".wav");
    const ProgramResult result =
        RunTool("--romset " + romset_.string() + " -m --frames 50 --keys " + keys.string() +
                " --screenshot 45:" + shot.string() + " --wav " + wav.string());
    ASSERT_EQ(result.status, 0) << result.output;
    outputs.push_back(ReadFileBytes(shot));
    outputs.push_back(ReadFileBytes(wav));
    outputs.push_back(ReadFileBytes(romset_ / "KOVA.DAT"));
  }
  // Two missing screenshots would compare equal, so one is checked for content first. Each run
  // adds three entries, which pairs entry 0 with 3, 1 with 4 and 2 with 5.
  EXPECT_FALSE(outputs[0].empty());
  EXPECT_EQ(outputs[0], outputs[3]);
  EXPECT_EQ(outputs[1], outputs[4]);
  EXPECT_EQ(outputs[2], outputs[5]);
}

TEST_F(RunCommandTest, BadUseIsRefusedWithAClearError) {
  struct Case {
    std::string arguments;
    std::string error;
  } cases[] = {
      {"-k", "--romset DIR is required"},
      {"--romset " + (directory_ / "none").string(), "not a directory"},
      {"--romset " + romset_.string() + " --frames ten", "--frames: needs a whole number"},
      {"--romset " + romset_.string() + " --screenshot 0:x.png", "--screenshot needs FRAME:FILE"},
      {"--romset " + romset_.string() + " --keys " + WriteScript("4 down NOKEY\n").string(),
       "keys.txt:1: unknown key 'NOKEY'"},
      {"--romset " + romset_.string() + " --bogus",
       "kova-tool run: The following argument was not expected: --bogus\n"
       "Run 'kova-tool run --help' for the options.\n"},
      {"--romset " + romset_.string() + " --keys a.txt b.txt",
       "The following argument was not expected: b.txt"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = RunTool(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_NE(result.output.find(c.error), std::string::npos) << result.output;
  }
  const ProgramResult late = RunTool("--romset " + romset_.string() + " -k --frames 5 --keys " +
                                     WriteScript("2 jump\n").string());
  EXPECT_NE(late.output.find("keys.txt:1: expected"), std::string::npos) << late.output;
  const ProgramResult missed = RunTool("--romset " + romset_.string() + " -k --frames 5 " +
                                       "--screenshot 500:" + (directory_ / "late.png").string());
  EXPECT_EQ(missed.status, 1);
  EXPECT_NE(missed.output.find("frame 500 was never presented"), std::string::npos);
}

}  // namespace
