// The SDK's blit routines (blit/): KovaBlitFill and KovaBlitCopy set the width register to
// width / 3 - 1 for every width, the bars they draw have the widths asked for, and kova.c's
// code calls no division helper to get there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "support/png_files.h"
#include "support/programs.h"

namespace {

constexpr int kWidths = 800;
// The bars' widths in 3-pixel units, top to bottom, as blit.c draws them; then one of 768.
constexpr int kBarUnits[] = {1,  2,  3,  4,   5,   7,   8,   16,  31,  32,  33,  64,
                             85, 86, 99, 127, 128, 129, 170, 171, 200, 254, 255, 256};
// The game picture's place on the screen: 512 x 384 at (64, 90).
constexpr int kLeft = 64, kTop = 90, kRight = 576, kBottom = 474;
// The stripes on every other buffer row from this one on, as blit.c draws them.
constexpr int kStripesFrom = 200;

bool White(const RgbPicture& picture, int x, int y) {
  const uint8_t* p = picture.rgb.data() + 3 * (y * picture.width + x);
  return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

class BlitRoutines : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = std::filesystem::temp_directory_path() / ("kova-blit-" + std::to_string(getpid()));
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
      std::filesystem::copy_file(std::filesystem::path(KOVA_BLIT_ROMSET) / file, directory_ / file);
    run_ = RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " +
                      directory_.string() + " -k --frames 60 --keys /dev/null --screenshot 50:" +
                      (directory_ / "bars.png").string() + " 2>&1");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(directory_); }

  static std::filesystem::path directory_;
  static ProgramResult run_;
};

std::filesystem::path BlitRoutines::directory_;
ProgramResult BlitRoutines::run_;

TEST_F(BlitRoutines, TheWidthRegisterCountsThreePixelUnitsForEveryWidth) {
  ASSERT_EQ(run_.status, 0) << run_.output;
  std::vector<uint8_t> ram = ReadFileBytes(directory_ / "KOVA.DAT");
  ASSERT_EQ(ram.size(), 8192u);
  for (uint8_t& byte : ram)
    byte = NvramSubstitution[byte];
  for (int width = 0; width < kWidths; ++width)
    EXPECT_EQ(ram[width], static_cast<uint8_t>(width / 3 - 1)) << "width " << width;
  EXPECT_EQ(ram[kWidths], static_cast<uint8_t>(1000 / 3 - 1));
  EXPECT_EQ(ram[kWidths + 1], static_cast<uint8_t>(65535 / 3 - 1));
}

TEST_F(BlitRoutines, TheBarsHaveTheirWidths) {
  ASSERT_EQ(run_.status, 0) << run_.output;
  RgbPicture picture;
  ASSERT_TRUE(ReadRgbPng((directory_ / "bars.png").string(), &picture));
  // Each bar's white pixels in a screen row, from the picture's left edge; one entry a bar.
  std::vector<int> widths;
  int before = 0;
  for (int y = kTop; y < kTop + (kStripesFrom * 8 + 4) / 5; ++y) {
    int white = 0;
    for (int x = kLeft; x < kRight; ++x) {
      if (White(picture, x, y)) {
        EXPECT_EQ(x, kLeft + white) << "row " << y << ": a gap in the bar";
        ++white;
      }
    }
    if (white != 0 && white != before) widths.push_back(white);
    before = white;
  }
  std::vector<int> expected;
  for (int units : kBarUnits)
    expected.push_back(units * 3 > 384 ? units * 3 - 256 : units * 3);
  EXPECT_EQ(widths, expected);
}

TEST_F(BlitRoutines, CallNoDivisionHelper) {
  const std::vector<uint8_t> object = ReadFileBytes(KOVA_BLIT_SDK_OBJECT);
  const std::string records(object.begin(), object.end());
  ASSERT_NE(records.find("S _KovaBlitCopy Def"), std::string::npos);
  for (const char* helper :
       {"__divuint", "__divsint", "__moduint", "__modsint", "__divuchar", "__divschar",
        "__moduchar", "__modschar", "__divulong", "__divslong", "__mulint", "__mullong"}) {
    EXPECT_EQ(records.find("S " + std::string(helper) + " Ref"), std::string::npos) << helper;
  }
}

// As the manual says: buffer row r on screen row 90 + ceil(8r / 5), and on the next one too when r
// mod 5 is 0, 1 or 3.
TEST_F(BlitRoutines, TheScreenShowsEachRowOnceOrTwiceAsTheManualSays) {
  ASSERT_EQ(run_.status, 0) << run_.output;
  RgbPicture picture;
  ASSERT_TRUE(ReadRgbPng((directory_ / "bars.png").string(), &picture));
  for (int row = kStripesFrom; row < 240; ++row) {
    const int first = kTop + (8 * row + 4) / 5;
    const int rows = row % 5 == 0 || row % 5 == 1 || row % 5 == 3 ? 2 : 1;
    for (int y = first; y < first + rows; ++y)
      EXPECT_EQ(White(picture, kLeft + 100, y), row % 2 == 0)
          << "buffer row " << row << ", screen row " << y;
    if (row + 1 < 240) {
      EXPECT_EQ(White(picture, kLeft + 100, first + rows), row % 2 != 0)
          << "buffer row " << row << " is on " << rows << " screen rows";
    }
  }
}

}  // namespace
