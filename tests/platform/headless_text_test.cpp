// Text of the headless host: extents of the built-in font, the pixels a text sets, the record
// of every DrawText, and the text context's hold on its surface.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace {

constexpr uint8_t kBackground = 7;
constexpr uint8_t kInk = 128;

class HeadlessText : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    display = CreateDisplay();
    surface = CreateSurface(display, 64, 40, true);
    FillSurface(surface, kBackground);
    context = GetSurfaceTextContext(surface);
    ASSERT_NE(context, nullptr);
    SetTextColourIndex(context, kInk);
  }
  void TearDown() override { HeadlessReset(); }

  // Pixels of the surface in ink, after the context has let go of it.
  std::vector<std::pair<int, int>> Inked() {
    ReleaseSurfaceTextContext(surface, context);
    HeadlessImage image = HeadlessSurfaceIndices(surface);
    std::vector<std::pair<int, int>> inked;
    for (int y = 0; y < image.height; y++) {
      for (int x = 0; x < image.width; x++) {
        uint8_t pixel = image.pixels[y * image.width + x];
        EXPECT_TRUE(pixel == kBackground || pixel == kInk);
        if (pixel == kInk) inked.push_back({x, y});
      }
    }
    return inked;
  }

  DisplayHandle display = nullptr;
  SurfaceHandle surface = nullptr;
  TextContext context = nullptr;
};

TEST_F(HeadlessText, ExtentsAreEightPerAsciiCharacterAndSixteenPerOtherCodePoint) {
  struct Case {
    const char* text;
    int width;
  };
  const Case cases[] = {
      {"", 0},
      {"A", 8},
      {"M + C", 40},
      {"File (F)     Edit (E)     View (V)     Favorite (A)     Tool (T)     Help (H)", 616},
      {"祝您", 32},
      {"滑鼠 (Mouse)", 2 * 16 + 8 * 8},
      {"\xFF", 16},      // a byte that starts nothing
      {"\xE7\xA5", 32},  // a sequence cut short: each byte on its own
      {"\t", 16},        // no glyph below the space
  };
  for (const Case& c : cases) {
    int width = -1;
    int height = -1;
    ASSERT_TRUE(GetTextExtent(context, c.text, &width, &height));
    EXPECT_EQ(width, c.width) << c.text;
    EXPECT_EQ(height, kHeadlessTextHeight);
  }
  EXPECT_GE(kHeadlessTextHeight, 16);
  EXPECT_LE(kHeadlessTextHeight, 20);
}

TEST_F(HeadlessText, GlyphIsDrawnTwoPixelsHighInTheInkOnly) {
  ASSERT_TRUE(DrawText(context, 3, 2, "T"));
  // "T": a bar of 5 on design row 0, then the stem in design column 2 on rows 1 to 6.
  std::vector<std::pair<int, int>> expected;
  for (int y = 2; y < 4; y++) {
    for (int x = 4; x < 9; x++)
      expected.push_back({x, y});
  }
  for (int y = 4; y < 16; y++)
    expected.push_back({6, y});
  std::sort(expected.begin(), expected.end(), [](auto a, auto b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  EXPECT_EQ(Inked(), expected);
}

TEST_F(HeadlessText, OtherCodePointsAreAHollowFullWidthBox) {
  ASSERT_TRUE(DrawText(context, 10, 5, "青"));
  std::vector<std::pair<int, int>> inked = Inked();
  EXPECT_EQ(inked.size(), 4u * 13);  // a 14 x 14 outline
  auto has = [&](int x, int y) {
    return std::find(inked.begin(), inked.end(), std::make_pair(x, y)) != inked.end();
  };
  EXPECT_TRUE(has(11, 6));
  EXPECT_TRUE(has(24, 19));
  EXPECT_FALSE(has(18, 12));  // inside
  EXPECT_FALSE(has(10, 5));   // the cell's edge
}

TEST_F(HeadlessText, TextIsClippedToTheSurface) {
  ASSERT_TRUE(DrawText(context, -4, -6, "H"));
  ASSERT_TRUE(DrawText(context, 60, 30, "HH"));
  std::vector<std::pair<int, int>> inked = Inked();
  ASSERT_FALSE(inked.empty());
  // "H" at -4 covers x -3 to 1 (its bar reaches x 0 and 1); the pair at 60 shows x 61 to 63.
  for (auto [x, y] : inked)
    EXPECT_TRUE(x <= 1 || (x >= 61 && x <= 63)) << x << "," << y;
  EXPECT_TRUE(std::find(inked.begin(), inked.end(), std::make_pair(0, 0)) != inked.end());
}

TEST_F(HeadlessText, EveryDrawIsRecordedWithItsPlaceInkAndExtent) {
  ASSERT_TRUE(DrawText(context, 28, 5, "Funny"));
  SetTextColourIndex(context, 192);
  ASSERT_TRUE(DrawText(context, 6, 342, "GAME"));
  std::vector<HeadlessTextRecord> records = HeadlessTextRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].surface, surface);
  EXPECT_EQ(records[0].text, "Funny");
  EXPECT_EQ(records[0].x, 28);
  EXPECT_EQ(records[0].y, 5);
  EXPECT_EQ(records[0].colourIndex, kInk);
  EXPECT_EQ(records[0].width, 40);
  EXPECT_EQ(records[1].colourIndex, 192);
  EXPECT_EQ(records[1].height, kHeadlessTextHeight);
}

TEST_F(HeadlessText, AContextHoldsItsSurfaceUntilReleased) {
  EXPECT_EQ(GetSurfaceTextContext(surface), nullptr);
  SurfaceHandle other = CreateSurface(display, 8, 8, false);
  EXPECT_FALSE(FastBlit(other, 0, 0, surface, {0, 0, 8, 8}, true));
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_FALSE(LockSurface(surface, &pixels, &pitch));
  ReleaseSurfaceTextContext(surface, context);
  EXPECT_TRUE(FastBlit(other, 0, 0, surface, {0, 0, 8, 8}, true));
  EXPECT_EQ(HeadlessLiveHandleCounts().textContexts, 0);
  context = GetSurfaceTextContext(surface);
  EXPECT_NE(context, nullptr);
}

}  // namespace
