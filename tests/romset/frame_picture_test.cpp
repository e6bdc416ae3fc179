// The embedded frame picture: its stored form, its layout, the remapping and its colours. The
// loaded picture is also written to frame_picture.png in the test's working directory
// (build/<preset>/tests), to be looked at.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "romset/romset.h"
#ifndef _WIN32  // the picture to look at is a PNG file, and libpng is not in the Windows build
#include "support/png_files.h"
#endif

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

bool InGameRect(int x, int y) {
  return x >= 64 && x <= 575 && y >= 90 && y <= 473;
}

uint32_t Word(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The stored chunk decoded by hand, before any remapping.
std::vector<uint8_t> StoredContent() {
  ChunkCursor cursor{FramePictureChunk, FramePictureChunkSize, 0};
  DecodedChunk chunk = DecodeChecksummedChunk(cursor, kFramePictureLength);
  EXPECT_TRUE(chunk.ok);
  EXPECT_EQ(cursor.offset, FramePictureChunkSize);  // one chunk, nothing after it
  if (!chunk.ok) return {};
  return {chunk.data.get(), chunk.data.get() + chunk.length};
}

TEST(FramePictureTest, StoredContentIsItsSizeThenValuesZeroToSeven) {
  const std::vector<uint8_t> content = StoredContent();
  ASSERT_EQ(content.size(), 307208u);
  EXPECT_EQ(Word(&content[0]), 640u);
  EXPECT_EQ(Word(&content[4]), 480u);
  std::set<uint8_t> values(content.begin() + 8, content.end());
  EXPECT_EQ(values, (std::set<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(FramePictureTest, ZeroExactlyInTheGameRectangle) {
  const std::vector<uint8_t> content = StoredContent();
  ASSERT_EQ(content.size(), 307208u);
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if ((content[8 + y * kWidth + x] == 0) != InGameRect(x, y)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

class LoadedFramePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadFramePicture());
    pixels_ = FramePicturePixels();
  }
  uint8_t At(int x, int y) const { return pixels_[y * kWidth + x]; }
  const uint8_t* pixels_ = nullptr;
};

TEST_F(LoadedFramePictureTest, HasItsSizeAndTheGameRectangleCorners) {
  EXPECT_EQ(FramePictureWidth(), 640);
  EXPECT_EQ(FramePictureHeight(), 480);
  EXPECT_EQ(At(64, 90), 0);
  EXPECT_EQ(At(575, 473), 0);
  EXPECT_NE(At(63, 90), 0);
  EXPECT_NE(At(576, 90), 0);
  EXPECT_NE(At(64, 89), 0);
  EXPECT_NE(At(575, 474), 0);
}

TEST_F(LoadedFramePictureTest, ValueKBecomesPaletteEntry32K) {
  const std::vector<uint8_t> content = StoredContent();
  ASSERT_EQ(content.size(), 307208u);
  int wrong = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (pixels_[i] != 32 * content[8 + i]) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  std::set<uint8_t> values(pixels_, pixels_ + kWidth * kHeight);
  EXPECT_EQ(values, (std::set<uint8_t>{0, 32, 64, 96, 128, 160, 192, 224}));
}

TEST_F(LoadedFramePictureTest, LoadingAgainGivesTheSamePicture) {
  const std::vector<uint8_t> first(pixels_, pixels_ + kWidth * kHeight);
  ASSERT_TRUE(LoadFramePicture());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), FramePicturePixels()));
}

TEST_F(LoadedFramePictureTest, TakesTheEightColours) {
  const PaletteEntry expected[8] = {{255, 0, 0, 0},     {0, 0, 0, 0},       {128, 128, 128, 0},
                                    {192, 192, 192, 0}, {255, 255, 255, 0}, {0, 255, 255, 0},
                                    {255, 255, 0, 0},   {0, 0, 128, 0}};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(FrameColours[k].red, expected[k].red) << k;
    EXPECT_EQ(FrameColours[k].green, expected[k].green) << k;
    EXPECT_EQ(FrameColours[k].blue, expected[k].blue) << k;
    EXPECT_EQ(FrameColours[k].flags, 0) << k;
  }
}

// Where the presentation draws its texts, the picture leaves a plain background: the slogan
// on the navy title bar, the menu and the boxed labels on the light-grey face, the address
// line on the white field, the key help on the dark-grey boxes.
struct TextBand {
  const char* name;
  int x, y, w, h;
  uint8_t background;
};

const TextBand kTextBands[] = {
    {"Slogan", 28, 5, 240, 20, 224},           {"Menu", 18, 31, 520, 23, 96},
    {"AddressLabel", 13, 60, 74, 23, 96},      {"AddressLine", 118, 62, 340, 19, 128},
    {"GoButtonText", 519, 62, 45, 19, 96},     {"LinksButton", 576, 60, 46, 23, 96},
    {"HelpLeftTop", 6, 342, 52, 38, 64},       {"HelpLeftMiddle", 6, 389, 52, 38, 64},
    {"HelpLeftBottom", 6, 436, 52, 38, 64},    {"HelpRightTop", 582, 342, 52, 38, 64},
    {"HelpRightMiddle", 582, 389, 52, 38, 64}, {"HelpRightBottom", 582, 436, 52, 38, 64},
};

class TextBandTest : public LoadedFramePictureTest,
                     public ::testing::WithParamInterface<TextBand> {};

TEST_P(TextBandTest, IsPlainBackground) {
  const TextBand& band = GetParam();
  int other = 0;
  for (int y = band.y; y < band.y + band.h; ++y) {
    for (int x = band.x; x < band.x + band.w; ++x)
      other += At(x, y) != band.background;
  }
  EXPECT_EQ(other, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextBandTest, ::testing::ValuesIn(kTextBands),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// The picture through FrameColours; the game rectangle (value 0) in a dark green.
bool WritePicturePng(const char* path, const uint8_t* pixels) {
  std::vector<uint8_t> rgb(3 * kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    PaletteEntry colour = FrameColours[pixels[i] / 32];
    if (pixels[i] == 0) colour = {30, 80, 30, 0};
    rgb[3 * i] = colour.red;
    rgb[3 * i + 1] = colour.green;
    rgb[3 * i + 2] = colour.blue;
  }
  return WritePng(path, kWidth, kHeight, PngPixels::Rgb, rgb.data());
}

TEST_F(LoadedFramePictureTest, WritesAPngToLookAt) {
  EXPECT_TRUE(WritePicturePng("frame_picture.png", pixels_));
}
#endif

}  // namespace
