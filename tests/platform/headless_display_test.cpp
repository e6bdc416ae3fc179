// The headless display: modes, blits (stretch, colour key, clipping), locks, fills, loss,
// the palette read-back and the PNG screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#ifndef _WIN32  // the screenshots are PNG files, and libpng is not in the Windows build
#include "support/png_files.h"
#endif

namespace {

// Checks the headless display by drawing tiny pictures of palette indices and comparing the result
// pixel by pixel. SurfaceOf turns a table of rows into a surface, a blit copies it onto the 6 x 4
// Background, and Rows reads the surface back as the same kind of table, so expected pictures can
// be written out in full. Every test begins with a reset host and a display that already has the
// exclusive level, and the host is reset again afterwards. The later tests read the primary
// surface through its palette, both in memory and from a PNG file.
constexpr uint8_t E = 0xEE;  // the destination's background in the tables below

class HeadlessScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    display = CreateDisplay();
    // Setting a display mode fails without this level, as ModeNeedsTheExclusiveLevel shows.
    ASSERT_TRUE(SetExclusiveFullScreen(display, nullptr));
  }
  void TearDown() override { HeadlessReset(); }

  // A surface of the host's memory holding these rows.
  SurfaceHandle SurfaceOf(const std::vector<std::vector<uint8_t>>& rows, bool key) {
    // The width comes from the first row, so there must be at least one row and all must have the
    // same length.
    SurfaceHandle surface = CreateSurface(display, static_cast<int>(rows[0].size()),
                                          static_cast<int>(rows.size()), key);
    uint8_t* pixels = nullptr;
    int pitch = 0;
    // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
    // function that returns a handle.
    EXPECT_TRUE(LockSurface(surface, &pixels, &pitch));
    for (size_t y = 0; y < rows.size(); y++) {
      // Rows start `pitch` bytes apart, and the pitch can be greater than the width.
      std::copy(rows[y].begin(), rows[y].end(), pixels + y * pitch);
    }
    EXPECT_TRUE(UnlockSurface(surface));
    return surface;
  }

  static std::vector<std::vector<uint8_t>> Rows(SurfaceHandle surface) {
    HeadlessImage image = HeadlessSurfaceIndices(surface);
    std::vector<std::vector<uint8_t>> rows(image.height);
    for (int y = 0; y < image.height; y++) {
      // The read-back image is packed, without a pitch: in a picture 6 wide, row 1 is bytes 6 to
      // 11.
      rows[y].assign(image.pixels.begin() + y * image.width,
                     image.pixels.begin() + (y + 1) * image.width);
    }
    return rows;
  }

  static SurfaceHandle Background(DisplayHandle display) {
    // The size must match the expected pictures in the tables below.
    SurfaceHandle surface = CreateSurface(display, 6, 4, false);
    FillSurface(surface, E);
    return surface;
  }

  DisplayHandle display = nullptr;
};

using Picture = std::vector<std::vector<uint8_t>>;

TEST_F(HeadlessScreen, RefusedModesFailAndThePrimaryTakesTheAcceptedOne) {
  HeadlessSetDisplayModeAccepted(640, 480, 8, false);
  EXPECT_FALSE(SetDisplayMode(display, 640, 480, 8));
  // A refused mode leaves the display usable, so the next size can be tried. The primary surface
  // then takes the accepted size.
  EXPECT_TRUE(SetDisplayMode(display, 800, 600, 8));
  SurfaceHandle primary = CreatePrimarySurface(display);
  HeadlessImage image = HeadlessPrimaryIndices();
  EXPECT_EQ(image.width, 800);
  EXPECT_EQ(image.height, 600);
  EXPECT_EQ(CreatePrimarySurface(display), nullptr);  // one per display
  HeadlessDisplayInfo info = HeadlessDisplay();
  // The refused attempt is recorded as well, in the order of the calls.
  ASSERT_EQ(info.modeAttempts.size(), 2u);
  EXPECT_FALSE(info.modeAttempts[0].accepted);
  EXPECT_EQ(info.modeAttempts[1].width, 800);
  EXPECT_TRUE(info.modeSet);
  EXPECT_TRUE(RestoreDisplayMode(display));
  EXPECT_EQ(HeadlessDisplay().restoreCount, 1);
  ReleaseSurface(primary);
}

TEST_F(HeadlessScreen, ModeNeedsTheExclusiveLevel) {
  DisplayHandle other = CreateDisplay();
  EXPECT_FALSE(SetDisplayMode(other, 640, 480, 8));
  ReleaseDisplay(other);
}

TEST_F(HeadlessScreen, StretchBlitMapsNearestNeighbourAndClipsToTheDestination) {
  const Picture source = {{1, 2, 3}, {4, 5, 6}};
  struct Case {
    Rect sourceRect;
    Rect destinationRect;
    Picture expected;
  };
  // A destination column x takes source column left + (x - destination left) x source width /
  // destination width, rounded down; rows work alike. In the case at (-3, -2), column 0 gives 3 x
  // 3 / 6 = 1 and row 0 gives 2 x 2 / 4 = 1, so the first visible pixel is 5.
  const Case cases[] = {
      {{0, 0, 3, 2},
       {0, 0, 6, 4},
       {{1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6}, {4, 4, 5, 5, 6, 6}}},
      {{0, 0, 2, 2},
       {1, 1, 3, 3},
       {{E, E, E, E, E, E}, {E, 1, 2, E, E, E}, {E, 4, 5, E, E, E}, {E, E, E, E, E, E}}},
      {{0, 0, 3, 2},  // off the right and bottom edges
       {4, 2, 10, 6},
       {{E, E, E, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, 1, 1}, {E, E, E, E, 1, 1}}},
      {{0, 0, 3, 2},  // off the left and top edges: the visible part keeps its mapping
       {-3, -2, 3, 2},
       {{5, 6, 6, E, E, E}, {5, 6, 6, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, E, E}}},
      {{0, 0, 3, 2},
       {0, 0, 2, 1},
       {{1, 2, E, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, E, E}}},
      {{1, 1, 3, 2},
       {0, 3, 6, 4},
       {{E, E, E, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, E, E}, {5, 5, 5, 6, 6, 6}}},
  };
  SurfaceHandle from = SurfaceOf(source, false);
  for (size_t i = 0; i < std::size(cases); i++) {
    SurfaceHandle to = Background(display);
    // Clipping is not a failure: the call returns true for the cases that run off an edge too.
    EXPECT_TRUE(StretchBlit(to, cases[i].destinationRect, from, cases[i].sourceRect));
    EXPECT_EQ(Rows(to), cases[i].expected) << "case " << i;
    ReleaseSurface(to);
  }
}

TEST_F(HeadlessScreen, StretchingTheGamePictureRepeatsRowsInTheFiveToEightPattern) {
  // Each row holds its own number, so a row read from the stretched surface names the source row
  // it came from.
  Picture column(240);
  for (int y = 0; y < 240; y++)
    column[y] = {static_cast<uint8_t>(y)};
  SurfaceHandle from = SurfaceOf(column, false);
  SurfaceHandle to = CreateSurface(display, 1, 384, false);
  ASSERT_TRUE(StretchBlit(to, {0, 0, 1, 384}, from, {0, 0, 1, 240}));
  Picture rows = Rows(to);
  std::vector<int> firstEight;
  for (int y = 0; y < 8; y++)
    firstEight.push_back(rows[y][0]);
  // Row y shows source row y x 240 / 384, rounded down: row 5 gives 3.125, so 3, and row 7 gives
  // 4.375, so 4. After eight rows the pattern starts again, five source rows further on.
  EXPECT_EQ(firstEight, (std::vector<int>{0, 0, 1, 1, 2, 3, 3, 4}));
  EXPECT_EQ(rows[8][0], 5);
  EXPECT_EQ(rows[383][0], 239);
}

TEST_F(HeadlessScreen, BlitsRefuseRectanglesOutsideTheSourceOrEmpty) {
  // The source has a colour key, so the keyed blits below fail for their rectangles and not for
  // want of a key.
  SurfaceHandle from = SurfaceOf({{1, 2, 3}, {4, 5, 6}}, true);
  SurfaceHandle to = Background(display);
  // A source rectangle must lie wholly inside its surface: this one ends at column 4 of 3. A
  // destination that overhangs is clipped instead.
  EXPECT_FALSE(StretchBlit(to, {0, 0, 6, 4}, from, {0, 0, 4, 2}));
  EXPECT_FALSE(StretchBlit(to, {0, 0, 6, 4}, from, {-1, 0, 2, 2}));
  // Left equals right here, so the destination is empty.
  EXPECT_FALSE(StretchBlit(to, {2, 0, 2, 4}, from, {0, 0, 3, 2}));
  EXPECT_FALSE(FastBlit(to, 0, 0, from, {0, 0, 3, 3}, true));
  EXPECT_FALSE(FastBlit(to, 0, 0, from, {1, 0, 1, 2}, true));
  // None of the refused calls may have drawn part of its picture.
  EXPECT_EQ(Rows(to), Picture(4, std::vector<uint8_t>(6, E)));
}

TEST_F(HeadlessScreen, FastBlitWithTheColourKeyLeavesIndexZeroAndClips) {
  const Picture source = {{0, 2, 0}, {4, 0, 6}};
  struct Case {
    int x;
    int y;
    Rect sourceRect;
    bool key;
    Picture expected;
  };
  // With the key on, index 0 leaves the background as it was; with it off, 0 is copied like any
  // other index. In the last case source column 1 falls at x = -1 and is cut off, so column 2
  // lands at x = 0, where its 0 is skipped and its 6 is drawn.
  const Case cases[] = {
      {1,
       1,
       {0, 0, 3, 2},
       true,
       {{E, E, E, E, E, E}, {E, E, 2, E, E, E}, {E, 4, E, 6, E, E}, {E, E, E, E, E, E}}},
      {1,
       1,
       {0, 0, 3, 2},
       false,
       {{E, E, E, E, E, E}, {E, 0, 2, 0, E, E}, {E, 4, 0, 6, E, E}, {E, E, E, E, E, E}}},
      {4,  // the cursor's own clipping aside, the host clips too
       3,
       {0, 0, 3, 2},
       false,
       {{E, E, E, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, 0, 2}}},
      {-1,
       0,
       {1, 0, 3, 2},
       true,
       {{E, E, E, E, E, E}, {6, E, E, E, E, E}, {E, E, E, E, E, E}, {E, E, E, E, E, E}}},
  };
  SurfaceHandle from = SurfaceOf(source, true);
  for (size_t i = 0; i < std::size(cases); i++) {
    SurfaceHandle to = Background(display);
    EXPECT_TRUE(FastBlit(to, cases[i].x, cases[i].y, from, cases[i].sourceRect, cases[i].key));
    EXPECT_EQ(Rows(to), cases[i].expected) << "case " << i;
    ReleaseSurface(to);
  }
  // A keyed blit from a surface created without a key is refused, not done as a plain copy.
  SurfaceHandle keyless = SurfaceOf(source, false);
  SurfaceHandle to = Background(display);
  EXPECT_FALSE(FastBlit(to, 0, 0, keyless, {0, 0, 3, 2}, true));
}

TEST_F(HeadlessScreen, ClientSurfaceReadsTheCallersBytesLive) {
  std::vector<uint8_t> frame(4 * 2, 7);
  // Width 3, height 2 and pitch 4 over the caller's own bytes. The surface keeps no copy, so
  // `frame` must outlive its use.
  SurfaceHandle client = CreateClientSurface(display, 3, 2, 4, frame.data(), false);
  SurfaceHandle to = Background(display);
  ASSERT_TRUE(FastBlit(to, 0, 0, client, {0, 0, 3, 2}, false));
  EXPECT_EQ(Rows(to)[0][2], 7);
  frame[4 + 2] = 9;  // row 1, column 2, past the pitch of 4
  ASSERT_TRUE(FastBlit(to, 0, 0, client, {0, 0, 3, 2}, false));
  EXPECT_EQ(Rows(to)[1][2], 9);
  EXPECT_EQ(Rows(to)[0][3], E);  // the byte beyond the width is not part of the picture
  // A width of 5 does not fit in a pitch of 4.
  EXPECT_EQ(CreateClientSurface(display, 5, 2, 4, frame.data(), false), nullptr);
}

TEST_F(HeadlessScreen, LockedSurfaceHasAPitchBeyondItsWidthAndRefusesOtherUse) {
  SurfaceHandle surface = CreateSurface(display, 24, 30, true);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(LockSurface(surface, &pixels, &pitch));
  // The pitch is greater than the width here, so code that steps by the width writes to the wrong
  // place.
  EXPECT_GT(pitch, 24);
  pixels[pitch + 1] = 5;
  // While the surface is locked, a second lock, a fill and a blit from it all fail; after the
  // unlock the same blit works.
  EXPECT_FALSE(LockSurface(surface, &pixels, &pitch));
  EXPECT_FALSE(FillSurface(surface, 1));
  SurfaceHandle to = Background(display);
  EXPECT_FALSE(FastBlit(to, 0, 0, surface, {0, 0, 4, 4}, false));
  ASSERT_TRUE(UnlockSurface(surface));
  // Locks and unlocks must pair up: a second unlock fails.
  EXPECT_FALSE(UnlockSurface(surface));
  EXPECT_EQ(Rows(surface)[1][1], 5);
  ASSERT_TRUE(FastBlit(to, 0, 0, surface, {0, 0, 4, 4}, false));
  EXPECT_EQ(Rows(to)[1][1], 5);
}

TEST_F(HeadlessScreen, FillCoversTheWholeSurface) {
  SurfaceHandle surface = CreateSurface(display, 5, 3, false);
  ASSERT_TRUE(FillSurface(surface, 42));
  EXPECT_EQ(Rows(surface), Picture(3, std::vector<uint8_t>(5, 42)));
}

TEST_F(HeadlessScreen, LostPrimaryRefusesDrawingUntilRestoredWithItsContentGone) {
  SurfaceHandle primary = CreatePrimarySurface(display);
  SurfaceHandle from = SurfaceOf({{1, 2, 3}, {4, 5, 6}}, false);
  ASSERT_TRUE(FillSurface(primary, 9));
  EXPECT_FALSE(IsSurfaceLost(primary));
  HeadlessLosePrimarySurface();
  EXPECT_TRUE(IsSurfaceLost(primary));
  EXPECT_FALSE(IsSurfaceLost(from));
  EXPECT_FALSE(StretchBlit(primary, {0, 0, 6, 4}, from, {0, 0, 3, 2}));
  EXPECT_FALSE(FillSurface(primary, 1));
  EXPECT_TRUE(IsSurfaceLost(primary));
  ASSERT_TRUE(RestoreSurface(primary));
  EXPECT_FALSE(IsSurfaceLost(primary));
  HeadlessImage image = HeadlessPrimaryIndices();
  EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0),
            static_cast<std::ptrdiff_t>(image.pixels.size()));
  EXPECT_TRUE(StretchBlit(primary, {0, 0, 6, 4}, from, {0, 0, 3, 2}));
}

TEST_F(HeadlessScreen, PrimaryReadsBackThroughItsCurrentPalette) {
  SurfaceHandle primary = CreatePrimarySurface(display);  // the screen's 1024 x 768
  PaletteEntry entries[256] = {};
  entries[3] = {10, 20, 30, 0};
  PaletteHandle palette = CreatePalette(display, entries);
  ASSERT_TRUE(AttachPalette(primary, palette));
  ASSERT_TRUE(FillSurface(primary, 3));
  HeadlessImage rgb = HeadlessPrimaryRgb();
  ASSERT_EQ(rgb.bytesPerPixel, 3);
  EXPECT_EQ(rgb.pixels.size(), size_t{1024} * 768 * 3);
  EXPECT_EQ(rgb.pixels[0], 10);
  EXPECT_EQ(rgb.pixels[1], 20);
  EXPECT_EQ(rgb.pixels[2], 30);

  const PaletteEntry changed[2] = {{1, 2, 3, 0}, {200, 100, 50, 0}};
  ASSERT_TRUE(SetPaletteEntries(palette, 2, 2, changed));
  EXPECT_FALSE(SetPaletteEntries(palette, 255, 2, changed));
  EXPECT_EQ(HeadlessPaletteUpdates(), 1);
  EXPECT_EQ(HeadlessPaletteEntries(palette)[3].red, 200);
  EXPECT_EQ(HeadlessPrimaryPalette()[2].blue, 3);
  EXPECT_EQ(HeadlessPrimaryRgb().pixels[0], 200);
  ReleasePalette(palette);
  EXPECT_EQ(HeadlessPrimaryRgb().pixels[0], 0);  // no palette: black
}

#ifndef _WIN32
TEST_F(HeadlessScreen, PngScreenshotHoldsThePrimaryThroughThePalette) {
  ASSERT_TRUE(SetDisplayMode(display, 640, 480, 8));
  SurfaceHandle primary = CreatePrimarySurface(display);
  PaletteEntry entries[256];
  for (int i = 0; i < 256; i++) {
    entries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                  static_cast<uint8_t>(i * 7), 0};
  }
  PaletteHandle palette = CreatePalette(display, entries);
  AttachPalette(primary, palette);
  Picture pattern(16, std::vector<uint8_t>(16));
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 16; x++)
      pattern[y][x] = static_cast<uint8_t>(16 * y + x);
  }
  SurfaceHandle tile = SurfaceOf(pattern, false);
  ASSERT_TRUE(StretchBlit(primary, {64, 90, 576, 474}, tile, {0, 0, 16, 16}));

  std::string path = std::string(KOVA_BINARY_DIR) + "/tests/headless_screenshot.png";
  ASSERT_TRUE(HeadlessSavePrimaryPng(path));
  RgbPicture read;
  ASSERT_TRUE(ReadRgbPng(path, &read));
  HeadlessImage expected = HeadlessPrimaryRgb();
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 480);
  EXPECT_TRUE(read.rgb == expected.pixels);
  // Tile pixel (15, 15) = index 255 covers screen (575, 473).
  size_t at = (size_t{473} * 640 + 575) * 3;
  EXPECT_EQ(read.rgb[at], 255);
  EXPECT_EQ(read.rgb[at + 1], 0);
  EXPECT_EQ(read.rgb[at + 2], (255 * 7) & 0xFF);
  std::remove(path.c_str());
  EXPECT_FALSE(HeadlessSavePrimaryPng("/nonexistent-directory/x.png"));
}
#endif

}  // namespace
