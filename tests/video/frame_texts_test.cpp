// DrawFrameTexts: every text at its place and in its palette entry, in both languages, and
// the two placement helpers' rounding. The headless font is 8 pixels a character for ASCII,
// 16 for anything else, and 16 pixels high.
#include <gtest/gtest.h>

#include "game_support.h"

namespace {

// Compares the texts that DrawFrameTexts hands to the headless system with one table per language,
// and checks how the finished picture lands on the screen. The fixture opens the display and loads
// a palette in which many entries share the texts' white and black, so the choice of entry is
// tested too. A test sets ChineseLanguage, draws, and passes its table to ExpectTexts. The tables
// are in drawing order, because records are matched by position and not by content.
struct PlacedText {
  std::string text;
  int x;
  int y;
  uint8_t colour;
};

// These are multiples of 32, the entries that RefreshPalette overrides with fixed frame colours:
// white is 4 * 32, black 1 * 32, yellow 6 * 32 and cyan 5 * 32.
constexpr uint8_t kWhite = 128;
constexpr uint8_t kBlack = 32;
constexpr uint8_t kYellow = 192;
constexpr uint8_t kCyan = 160;

// The help panel's labels are centred on x = 32 and x = 608. "Enjoy" is 5 * 8 = 40 wide, so it
// starts at 32 - 20 = 12; "Yourself" is 64 wide and starts at 608 - 32 = 576.
const std::vector<PlacedText> kEnglish = {
    {"Funny Game For Amusement Only", 28, 7, kWhite},
    {"File (F)     Edit (E)     View (V)     Favorite (A)     Tool (T)     Help (H)", 18, 34,
     kBlack},
    {"WEB SITE", 18, 63, kBlack},
    {"Move", 526, 63, kBlack},
    {"Link", 583, 63, kBlack},
    {"http://www.pelmorastine.game/welcome", 118, 63, kBlack},
    {"GAME", 16, 343, kYellow},
    {"Enjoy", 12, 362, kCyan},
    {"xx", 24, 390, kYellow},
    {"Help", 16, 409, kCyan},
    {"ESC", 20, 437, kYellow},
    {"Exit", 16, 456, kCyan},
    {"GAME", 592, 343, kYellow},
    {"Yourself", 576, 362, kCyan},
    {"M + C", 588, 390, kYellow},
    {"Key In", 584, 409, kCyan},
    {"M + B", 588, 437, kYellow},
    {"K Out", 588, 456, kCyan},
};

// Where a translation has another width, its x moves while its centre stays: "WEB SITE" is 64 wide
// at 18 and "網址" is 32 wide at 34, both centred on 50. Left-aligned texts such as the menu keep
// their x.
const std::vector<PlacedText> kChinese = {
    {"休閒遊戲.僅供娛樂", 28, 7, kWhite},
    {"檔案 (F)     編輯 (E)     檢視 (V)     我的最愛 (A)     工具 (T)     說明 (H)", 18, 34,
     kBlack},
    {"網址", 34, 63, kBlack},
    {"移至", 526, 63, kBlack},
    {"連結", 583, 63, kBlack},
    {"http://www.青松白雲.遊戲/歡迎光臨", 118, 63, kBlack},
    {"GAME", 16, 343, kYellow},
    {"祝您", 16, 362, kCyan},
    {"xx", 24, 390, kYellow},
    {"----", 16, 409, kCyan},
    {"ESC", 20, 437, kYellow},
    {"離開", 16, 456, kCyan},
    {"GAME", 592, 343, kYellow},
    {"愉快", 592, 362, kCyan},
    {"M + C", 588, 390, kYellow},
    {"開分", 592, 409, kCyan},
    {"M + B", 588, 437, kYellow},
    {"洗分", 592, 456, kCyan},
};

class FrameTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    ASSERT_TRUE(OpenTestDisplay());
    // The board's own colours must not attract the texts: white and black everywhere.
    for (int i = 0; i < 256; ++i) {
      // Low byte first: odd entries become 0x7FFF, full white, and even ones 0x0000, black.
      MemoryImage[kPaletteRamOffset + 2 * i] = i % 2 ? 0xFF : 0x00;
      MemoryImage[kPaletteRamOffset + 2 * i + 1] = i % 2 ? 0x7F : 0x00;
    }
    PaletteDirty = 1;
    RefreshPalette();  // no fade: fills HostPalette only
  }

  // The sizes are compared with ASSERT because the loop indexes the records by the table's length
  // and would read past a shorter list.
  static void ExpectTexts(const std::vector<PlacedText>& expected) {
    const std::vector<HeadlessTextRecord> records = HeadlessTextRecords();
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].text);
      EXPECT_EQ(records[i].surface, FrameSurface);
      EXPECT_EQ(records[i].text, expected[i].text);
      EXPECT_EQ(records[i].x, expected[i].x);
      EXPECT_EQ(records[i].y, expected[i].y);
      EXPECT_EQ(records[i].colourIndex, expected[i].colour);
    }
  }
};

TEST_F(FrameTextsTest, EnglishTextsAtTheirPlacesAndColours) {
  ChineseLanguage = false;
  DrawFrameTexts();
  ExpectTexts(kEnglish);
}

TEST_F(FrameTextsTest, ChineseTextsAtTheirPlacesAndColours) {
  ChineseLanguage = true;
  DrawFrameTexts();
  ExpectTexts(kChinese);
}

TEST_F(FrameTextsTest, TheFramePictureGoesOnTheScreenAroundGameRect) {
  // A non-zero fill tells pixels the picture left alone from pixels it overwrote with 0.
  FillSurface(PrimarySurface, 77);
  DrawFrameTexts();
  const HeadlessImage screen = HeadlessPrimaryIndices();
  const HeadlessImage frame = HeadlessSurfaceIndices(FrameSurface);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t framePixel = frame.pixels[y * 640 + x];
      // Index 0 in the picture is transparent, so the 77 underneath must show through.
      ASSERT_EQ(screen.pixels[y * 640 + x], framePixel == 0 ? 77 : framePixel) << x << "," << y;
    }
  }
  // GameRect is wholly transparent in the frame picture.
  for (int y = 90; y < 474; ++y) {
    for (int x = 64; x < 576; ++x)
      ASSERT_EQ(screen.pixels[y * 640 + x], 77);
  }
  // The texts are drawn into the picture's own pixels.
  EXPECT_NE(std::count(frame.pixels.begin(), frame.pixels.end(), kYellow), 0);
}

// Entry 1 is as white as entry 128, and entry 0 as black as entry 32, yet the forced entries must
// be the ones returned.
TEST_F(FrameTextsTest, TextColoursMapToTheForcedEntries) {
  EXPECT_EQ(TextColourIndex(kTextWhite), kWhite);
  EXPECT_EQ(TextColourIndex(kTextBlack), kBlack);
  EXPECT_EQ(TextColourIndex(kTextYellow), kYellow);
  EXPECT_EQ(TextColourIndex(kTextCyan), kCyan);
}

TEST_F(FrameTextsTest, HalvesTruncateTowardZero) {
  TextContext context = GetSurfaceTextContext(FrameSurface);
  ASSERT_NE(context, nullptr);
  TextCentred(context, "ABCDEF", 10, 20, 45, 15);  // (45 - 48) / 2 = -1, (15 - 16) / 2 = 0
  TextLeftMiddle(context, "AB", 3, 4, 13);         // (13 - 16) / 2 = -1
  TextCentred(context, "A", 0, 0, 13, 21);         // (13 - 8) / 2 = 2, (21 - 16) / 2 = 2
  ReleaseSurfaceTextContext(FrameSurface, context);
  const std::vector<HeadlessTextRecord> records = HeadlessTextRecords();
  ASSERT_EQ(records.size(), 3u);
  // 10 - 1 = 9. Rounding the half down would give -2 and an x of 8.
  EXPECT_EQ(records[0].x, 9);
  EXPECT_EQ(records[0].y, 20);
  EXPECT_EQ(records[1].x, 3);
  EXPECT_EQ(records[1].y, 3);
  EXPECT_EQ(records[2].x, 2);
  EXPECT_EQ(records[2].y, 2);
}

}  // namespace
