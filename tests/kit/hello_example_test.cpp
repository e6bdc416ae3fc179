// The SDK's example program, built by the SDK's CMake module, run headless: it animates, draws
// the counter it keeps in the battery RAM, counts the key presses, plays its beep for each,
// and finds its counter again after a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "support/png_files.h"
#include "support/programs.h"

namespace {

class HelloExample : public testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("kova-hello-" + std::to_string(getpid()));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
      std::filesystem::copy_file(std::filesystem::path(KOVA_HELLO_ROMSET) / file,
                                 directory_ / file);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  ProgramResult Run(int frames, const std::string& keys, const std::string& outputs) const {
    const std::filesystem::path script = directory_ / "keys.txt";
    std::ofstream(script) << keys;
    return RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " +
                      directory_.string() + " -k --frames " + std::to_string(frames) + " --keys " +
                      script.string() + " " + outputs + " 2>&1");
  }
  std::vector<uint8_t> BatteryRam() const {
    std::vector<uint8_t> bytes = ReadFileBytes(directory_ / "KOVA.DAT");
    for (uint8_t& byte : bytes)
      byte = NvramSubstitution[byte];
    return bytes;
  }
  std::string Path(const char* name) const { return (directory_ / name).string(); }

  std::filesystem::path directory_;
};

// The ball's pixels (orange) in a screenshot, and the mean screen column they lie at.
struct Ball {
  int pixels = 0;
  int column = 0;
};
Ball FindBall(const RgbPicture& picture) {
  Ball ball;
  long columns = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.rgb.data() + 3 * (y * picture.width + x);
      if (p[0] > 240 && p[1] > 100 && p[1] < 160 && p[2] < 40) {
        ++ball.pixels;
        columns += x;
      }
    }
  }
  if (ball.pixels > 0) ball.column = static_cast<int>(columns / ball.pixels);
  return ball;
}

// White pixels in the counter's band of the screen.
int CounterPixels(const RgbPicture& picture) {
  int count = 0;
  for (int y = 140; y < 200; ++y) {
    for (int x = 64; x < 576; ++x) {
      const uint8_t* p = picture.rgb.data() + 3 * (y * picture.width + x);
      count += p[0] > 240 && p[1] > 240 && p[2] > 240;
    }
  }
  return count;
}

// The mean absolute sample of a 16-bit mono 44,100 Hz WAV between two times (seconds).
double Loudness(const std::vector<uint8_t>& wav, double from, double to) {
  size_t data = 12;
  while (data + 8 <= wav.size() && std::memcmp(wav.data() + data, "data", 4) != 0) {
    uint32_t size = 0;
    std::memcpy(&size, wav.data() + data + 4, 4);
    data += 8 + size;
  }
  data += 8;
  double sum = 0;
  size_t count = 0;
  for (size_t i = static_cast<size_t>(from * 44100); i < static_cast<size_t>(to * 44100); ++i) {
    if (data + 2 * i + 2 > wav.size()) break;
    int16_t sample = 0;
    std::memcpy(&sample, wav.data() + data + 2 * i, 2);
    sum += sample < 0 ? -sample : sample;
    ++count;
  }
  return count == 0 ? 0 : sum / count;
}

TEST_F(HelloExample, AnimatesCountsKeyPressesInTheBatteryRamAndBeeps) {
  // Two key presses, frames 60 and 80 (each frame turn is 17 ms of board time), after the
  // screen's fade-in.
  const ProgramResult result =
      Run(130, "60 down 1\n64 up 1\n80 down Q\n84 up Q\n",
          "--screenshot 40:" + Path("early.png") + " --screenshot 50:" + Path("before.png") +
              " --screenshot 120:" + Path("after.png") + " --wav " + Path("sound.wav"));
  ASSERT_EQ(result.status, 0) << result.output;

  const std::vector<uint8_t> ram = BatteryRam();
  ASSERT_EQ(ram.size(), 8192u);
  EXPECT_EQ(std::string(ram.begin(), ram.begin() + 4), "HELO");
  EXPECT_EQ(ram[4] | ram[5] << 8, 2);

  RgbPicture early, before, after;
  ASSERT_TRUE(ReadRgbPng(Path("early.png"), &early));
  ASSERT_TRUE(ReadRgbPng(Path("before.png"), &before));
  ASSERT_TRUE(ReadRgbPng(Path("after.png"), &after));
  const Ball first = FindBall(early), second = FindBall(before);
  EXPECT_GT(first.pixels, 300);
  EXPECT_GT(second.pixels, 300);
  EXPECT_GT(second.column, first.column + 20) << "the ball moves right";
  // "00000" before the presses, "00002" after: the same number of digits, other pixels.
  EXPECT_GT(CounterPixels(before), 1000);
  EXPECT_NE(CounterPixels(before), CounterPixels(after));

  const std::vector<uint8_t> wav = ReadFileBytes(Path("sound.wav"));
  const double quiet = Loudness(wav, 0.2, 0.95);
  const double beep = Loudness(wav, 1.05, 1.25);
  EXPECT_LT(quiet, 50.0);
  EXPECT_GT(beep, 500.0);
}

TEST_F(HelloExample, TheCounterSurvivesARestart) {
  ASSERT_EQ(Run(50, "20 down 5\n24 up 5\n", "").status, 0);
  ASSERT_EQ(Run(50, "20 down E\n24 up E\n", "").status, 0);
  const std::vector<uint8_t> ram = BatteryRam();
  ASSERT_EQ(ram.size(), 8192u);
  EXPECT_EQ(ram[4] | ram[5] << 8, 2);
}

}  // namespace
