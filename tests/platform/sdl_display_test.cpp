// The SDL desktop's display under Xvfb (1280 x 1024): what is blitted onto the primary
// surface appears on the X screen through the palette, scaled 2x with black bars above and
// below; blits, fills, loss and restore; text in one palette index without anti-aliasing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_desktop.h"
#include "sdl_test_support.h"

namespace {

using sdltest::TakeScreenshot;
using sdltest::WaitUntil;

// Compares screenshots of the X screen, and surfaces read back through LockSurface, with pictures
// computed in the tests. One window, display, primary surface and palette serve the whole suite,
// since only one primary surface can exist at a time. SetUp blacks the picture but not the
// palette, so colours carry over between tests; index 0 is never given one and stays black. Screen
// checks poll with WaitUntil because drawing reaches the screen later, through the main thread. A
// test has to leave the primary surface restored, unlocked and without a text context.
constexpr int kModeWidth = 640;
constexpr int kModeHeight = 480;
// 640 x 480 in a 1280 x 1024 screen: scale 2, 32 rows of black above and below.
constexpr int kScale = 2;
constexpr int kTopBar = 32;

class SdlDisplay : public testing::Test {
 protected:
  // The order matters: SetDisplayMode fails before exclusive mode is set and again once the
  // primary surface exists, so the mode has to be set between the two.
  static void SetUpTestSuite() {
    sdltest::RegisterTestClass();
    window = CreateMainWindow(sdltest::kClassName, "kova display test", 0, 0, ScreenWidth(),
                              ScreenHeight());
    ASSERT_NE(window, nullptr);
    ShowWindow(window);
    UpdateWindow(window);
    display = CreateDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(SetExclusiveFullScreen(display, window));
    ASSERT_TRUE(SetDisplayMode(display, kModeWidth, kModeHeight, 8));
    primary = CreatePrimarySurface(display);
    ASSERT_NE(primary, nullptr);
    std::array<PaletteEntry, 256> black{};
    palette = CreatePalette(display, black.data());
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(AttachPalette(primary, palette));
  }

  static void TearDownTestSuite() {
    // Reverse order of creation: the palette is attached to the surface, and the surface was made
    // from the display.
    ReleasePalette(palette);
    ReleaseSurface(primary);
    ReleaseDisplay(display);
    DestroyWindow(window);
    sdltest::PumpMessages();
  }

  void SetUp() override {
    // If SetUpTestSuite stopped early, each test fails here instead of drawing on a null handle.
    ASSERT_NE(primary, nullptr);
    ASSERT_TRUE(FillSurface(primary, 0));
  }

  static void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    PaletteEntry entry{red, green, blue, 0};
    ASSERT_TRUE(SetPaletteEntries(palette, index, 1, &entry));
  }

  // Copies row by row because the pitch may be wider than the picture. A refused lock gives an
  // empty vector.
  static std::vector<uint8_t> ReadSurface(SurfaceHandle surface, int width, int height) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    std::vector<uint8_t> copy;
    if (!LockSurface(surface, &pixels, &pitch)) return copy;
    for (int y = 0; y < height; ++y)
      copy.insert(copy.end(), pixels + y * pitch, pixels + y * pitch + width);
    // Has to come before the return: a surface that is still locked refuses blits, fills and
    // further locks.
    UnlockSurface(surface);
    return copy;
  }

  static inline WindowHandle window = nullptr;
  static inline DisplayHandle display = nullptr;
  static inline SurfaceHandle primary = nullptr;
  static inline PaletteHandle palette = nullptr;
};

// The screen shows `indices` (the 640 x 480 primary surface) through `colours`.
int CountScreenMismatches(const sdltest::Screenshot& shot, const std::vector<uint8_t>& indices,
                          const std::array<uint32_t, 256>& colours) {
  int mismatches = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      // Undoes offset and scale: screen row 212 is picture row 90. Division rounds towards zero,
      // so row 31, still in the bar, would also give picture row 0; hence the separate test of y
      // against kTopBar.
      int row = (y - kTopBar) / kScale;
      bool picture = y >= kTopBar && row < kModeHeight;
      uint32_t expected =
          picture ? colours[indices[static_cast<size_t>(row) * kModeWidth + x / kScale]] : 0;
      if (shot.At(x, y) != expected) ++mismatches;
    }
  }
  return mismatches;
}

TEST_F(SdlDisplay, PatternAppearsAtItsScreenPixelsThroughThePalette) {
  const std::array<PaletteEntry, 6> colours = {{{0, 0, 0, 0},
                                                {255, 0, 0, 0},
                                                {0, 255, 0, 0},
                                                {0, 0, 255, 0},
                                                {12, 34, 56, 0},
                                                {250, 240, 230, 0}}};
  std::array<uint32_t, 256> rgb{};
  for (size_t i = 0; i < colours.size(); ++i) {
    ASSERT_TRUE(SetPaletteEntries(palette, 200 + static_cast<int>(i), 1, &colours[i]));
    rgb[200 + i] = sdltest::Rgb(colours[i]);
  }
  // A 64 x 48 source of checks and stripes, stretched 2x to (100, 90) on the primary.
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  std::vector<uint8_t> source(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // x % 2 alternates neighbouring columns inside a check, so a lost or doubled column shows up.
    // The values run from 200 to 205, the indices coloured above.
    for (int x = 0; x < kWidth; ++x)
      source[y * kWidth + x] = 200 + (x / 4 + y / 3 + x % 2) % 6;
  }
  SurfaceHandle pattern =
      CreateClientSurface(display, kWidth, kHeight, kWidth, source.data(), false);
  ASSERT_NE(pattern, nullptr);
  // 128 x 96 is twice the source; with the screen's own factor of 2 each source pixel covers 4 x 4
  // screen pixels.
  ASSERT_TRUE(StretchBlit(primary, Rect{100, 90, 228, 186}, pattern, Rect{0, 0, kWidth, kHeight}));
  ReleaseSurface(pattern);

  std::vector<uint8_t> expected(kModeWidth * kModeHeight, 0);
  for (int y = 90; y < 186; ++y) {
    for (int x = 100; x < 228; ++x)
      expected[y * kModeWidth + x] = source[(y - 90) / 2 * kWidth + (x - 100) / 2];
  }
  int mismatches = -1;
  bool shown = WaitUntil([&] {
    mismatches = CountScreenMismatches(TakeScreenshot(), expected, rgb);
    return mismatches == 0;
  });
  EXPECT_TRUE(shown) << mismatches << " screen pixels differ";
}

TEST_F(SdlDisplay, PaletteChangeAloneReachesTheScreen) {
  ASSERT_TRUE(FillSurface(primary, 9));
  SetColour(9, 10, 200, 30);
  // Screen pixel (640, 512) is picture pixel (320, 240), far from the bars.
  auto centre = [] { return TakeScreenshot().At(640, 512); };
  EXPECT_TRUE(WaitUntil([&] { return centre() == 0x0AC81E; }));
  // Nothing is drawn between the two colours, so only the palette change can bring the new one to
  // the screen.
  SetColour(9, 200, 10, 30);
  EXPECT_TRUE(WaitUntil([&] { return centre() == 0xC80A1E; }));
  EXPECT_EQ(TakeScreenshot().At(640, 10), 0u) << "the bar above the picture stays black";
}

TEST_F(SdlDisplay, DrawingThreadHandsScreensToTheMainThreadWhileItPresents) {
  // As the machine thread does: frames drawn and palettes changed on another thread, the
  // main thread in its message loop; the last screen handed over is the one shown.
  std::atomic<bool> done{false};
  std::thread drawing([&] {
    std::vector<uint8_t> picture(512 * 240);
    // Borrows the bytes of picture, so refilling the vector is enough to change what the next
    // StretchBlit reads.
    SurfaceHandle frame = CreateClientSurface(display, 512, 240, 512, picture.data(), false);
    for (int turn = 0; turn < 300; ++turn) {
      std::fill(picture.begin(), picture.end(), static_cast<uint8_t>(10 + turn % 3));
      StretchBlit(primary, Rect{64, 90, 576, 474}, frame, Rect{0, 0, 512, 240});
      PaletteEntry entry{static_cast<uint8_t>(turn), 100, 200, 0};
      SetPaletteEntries(palette, 10 + turn % 3, 1, &entry);
    }
    ReleaseSurface(frame);
    done = true;
  });
  // Waits before joining because the main thread has to go on presenting meanwhile; join alone
  // would block it. The join follows even after a timeout, since destroying a joinable std::thread
  // ends the program.
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
  drawing.join();
  // The last turn, 299, drew index 12 and made it red 43, green 100, blue 200.
  EXPECT_TRUE(WaitUntil([] { return TakeScreenshot().At(640, 512) == 0x2B64C8; }));
  // The rectangle starts at picture column 64, screen column 128, so 127 is the last black one.
  EXPECT_EQ(TakeScreenshot().At(64 * kScale - 1, 512), 0u) << "left of the game rectangle";
}

// One stretch with the name that SCOPED_TRACE prints beside a failure. Destinations may reach
// outside the 640 x 480 surface; the source rectangles stay within the 512 x 240 picture.
struct StretchCase {
  const char* name;
  Rect sourceRect;
  Rect destinationRect;
};

TEST_F(SdlDisplay, StretchBlitIsNearestNeighbourAndClipsWithoutChangingTheMapping) {
  const StretchCase cases[] = {
      {"game picture 512x240 to 512x384", {0, 0, 512, 240}, {64, 90, 576, 474}},
      {"3 columns to 7", {5, 2, 8, 9}, {10, 10, 17, 20}},
      {"shrink 100 to 30", {0, 0, 100, 100}, {0, 0, 30, 30}},
      {"clipped left and top", {0, 0, 40, 40}, {-25, -13, 55, 67}},
      {"clipped right and bottom", {0, 0, 64, 64}, {600, 400, 700, 500}},
  };
  constexpr int kSourceWidth = 512;
  constexpr int kSourceHeight = 240;
  std::vector<uint8_t> source(kSourceWidth * kSourceHeight);
  // The factor 7 keeps any 256 neighbouring columns of a row distinct although the values wrap in
  // a byte, so a column off by one is caught.
  for (int y = 0; y < kSourceHeight; ++y) {
    for (int x = 0; x < kSourceWidth; ++x)
      source[y * kSourceWidth + x] = static_cast<uint8_t>(x * 7 + y * 13 + 1);
  }
  SurfaceHandle from =
      CreateClientSurface(display, kSourceWidth, kSourceHeight, kSourceWidth, source.data(), false);
  SurfaceHandle into = CreateSurface(display, 640, 480, false);
  ASSERT_NE(from, nullptr);
  ASSERT_NE(into, nullptr);
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(FillSurface(into, 0));
    ASSERT_TRUE(StretchBlit(into, c.destinationRect, from, c.sourceRect));
    std::vector<uint8_t> result = ReadSurface(into, 640, 480);
    ASSERT_EQ(result.size(), 640u * 480u);
    const Rect& d = c.destinationRect;
    const Rect& s = c.sourceRect;
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        uint8_t expected = 0;
        if (x >= d.left && x < d.right && y >= d.top && y < d.bottom) {
          // The mapping uses the rectangles before clipping. With left at -25 and 40 columns
          // stretched to 80, surface column 0 takes source column 25 * 40 / 80 = 12, not 0. For 3
          // columns stretched to 7 the division gives columns 5, 5, 5, 6, 6, 7, 7.
          int sx = s.left + (x - d.left) * (s.right - s.left) / (d.right - d.left);
          int sy = s.top + (y - d.top) * (s.bottom - s.top) / (d.bottom - d.top);
          expected = source[sy * kSourceWidth + sx];
        }
        if (result[y * 640 + x] != expected) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  ReleaseSurface(into);
  ReleaseSurface(from);
}

TEST_F(SdlDisplay, StretchBlitRepeatsRowsZeroZeroOneOneTwoThreeThreeFour) {
  std::vector<uint8_t> source(240);
  for (int y = 0; y < 240; ++y)
    source[y] = static_cast<uint8_t>(y);
  SurfaceHandle column = CreateClientSurface(display, 1, 240, 1, source.data(), false);
  SurfaceHandle into = CreateSurface(display, 1, 384, false);
  // Each source byte is its own row number, and 240 rows over 384 is y * 5 / 8 rounded down: rows
  // 0 to 7 give 0, 0.6, 1.25, 1.9, 2.5, 3.1, 3.75 and 4.4. Row 383 gives 239, the last source row.
  ASSERT_TRUE(StretchBlit(into, Rect{0, 0, 1, 384}, column, Rect{0, 0, 1, 240}));
  std::vector<uint8_t> rows = ReadSurface(into, 1, 384);
  EXPECT_EQ(std::vector<uint8_t>(rows.begin(), rows.begin() + 8),
            (std::vector<uint8_t>{0, 0, 1, 1, 2, 3, 3, 4}));
  EXPECT_EQ(rows[383], 239);
  ReleaseSurface(into);
  ReleaseSurface(column);
}

TEST_F(SdlDisplay, FastBlitLeavesIndexZeroWithTheColourKeyAndClips) {
  // 4 x 3 source with zeros; the destination is filled with 7.
  std::vector<uint8_t> source = {1, 0, 2, 3,  //
                                 0, 4, 0, 5,  //
                                 6, 6, 0, 0};
  SurfaceHandle keyed = CreateClientSurface(display, 4, 3, 4, source.data(), true);
  SurfaceHandle unkeyed = CreateClientSurface(display, 4, 3, 4, source.data(), false);
  SurfaceHandle into = CreateSurface(display, 5, 4, false);
  ASSERT_TRUE(FillSurface(into, 7));
  // Source column 0 falls off the left and source row 2 off the bottom. Of source row 0 there
  // remain 0, 2, 3, and the 0 leaves the 7 beneath it.
  ASSERT_TRUE(FastBlit(into, -1, 2, keyed, Rect{0, 0, 4, 3}, true));
  EXPECT_EQ(ReadSurface(into, 5, 4), (std::vector<uint8_t>{7, 7, 7, 7, 7,  //
                                                           7, 7, 7, 7, 7,  //
                                                           7, 2, 3, 7, 7,  //
                                                           4, 7, 5, 7, 7}));
  ASSERT_TRUE(FillSurface(into, 7));
  // With the key switched off, a keyed surface copies its zeros like any other value.
  ASSERT_TRUE(FastBlit(into, 2, 0, keyed, Rect{1, 1, 4, 3}, false));
  EXPECT_EQ(ReadSurface(into, 5, 4), (std::vector<uint8_t>{7, 7, 4, 0, 5,  //
                                                           7, 7, 6, 0, 0,  //
                                                           7, 7, 7, 7, 7,  //
                                                           7, 7, 7, 7, 7}));
  EXPECT_FALSE(FastBlit(into, 0, 0, unkeyed, Rect{0, 0, 4, 3}, true)) << "no key to blit with";
  // A destination past the edge is clipped, but a source rectangle past it is refused: 5 columns
  // from a surface of 4.
  EXPECT_FALSE(FastBlit(into, 0, 0, keyed, Rect{0, 0, 5, 3}, false)) << "source outside";
  ReleaseSurface(into);
  ReleaseSurface(unkeyed);
  ReleaseSurface(keyed);
}

TEST_F(SdlDisplay, ClientSurfaceReadsTheCallersBytesWithoutACopy) {
  std::vector<uint8_t> bytes(16 * 4, 3);
  // 10 pixels wide in rows of 16 bytes, so row 2, column 5 lies at byte 2 * 16 + 5 = 37; a blit
  // that took the width for the pitch would read the wrong byte.
  SurfaceHandle client = CreateClientSurface(display, 10, 4, 16, bytes.data(), false);
  SurfaceHandle into = CreateSurface(display, 10, 4, false);
  bytes[16 * 2 + 5] = 99;  // written after the surface was made
  ASSERT_TRUE(FastBlit(into, 0, 0, client, Rect{0, 0, 10, 4}, false));
  std::vector<uint8_t> result = ReadSurface(into, 10, 4);
  EXPECT_EQ(result[2 * 10 + 5], 99);
  EXPECT_EQ(result[2 * 10 + 4], 3);
  ReleaseSurface(into);
  ReleaseSurface(client);
}

TEST_F(SdlDisplay, BusySurfacesRefuseBlitsAndLocks) {
  SurfaceHandle surface = CreateSurface(display, 8, 8, false);
  SurfaceHandle other = CreateSurface(display, 8, 8, false);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  // A lock shuts out a second lock, a fill and a blit from this surface until UnlockSurface, which
  // itself fails when there is no lock.
  ASSERT_TRUE(LockSurface(surface, &pixels, &pitch));
  EXPECT_GE(pitch, 8);
  EXPECT_FALSE(LockSurface(surface, &pixels, &pitch));
  EXPECT_FALSE(FillSurface(surface, 1));
  EXPECT_FALSE(FastBlit(other, 0, 0, surface, Rect{0, 0, 8, 8}, false));
  EXPECT_TRUE(UnlockSurface(surface));
  EXPECT_FALSE(UnlockSurface(surface));
  // A text context holds the surface in the same way, tested here with the surface as the
  // destination.
  TextContext context = GetSurfaceTextContext(surface);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(GetSurfaceTextContext(surface), nullptr);
  EXPECT_FALSE(StretchBlit(surface, Rect{0, 0, 8, 8}, other, Rect{0, 0, 8, 8}));
  ReleaseSurfaceTextContext(surface, context);
  EXPECT_TRUE(StretchBlit(surface, Rect{0, 0, 8, 8}, other, Rect{0, 0, 8, 8}));
  ReleaseSurface(other);
  ReleaseSurface(surface);
}

TEST_F(SdlDisplay, LostPrimarySurfaceRefusesDrawingUntilRestoredBlack) {
  ASSERT_TRUE(FillSurface(primary, 42));
  EXPECT_FALSE(IsSurfaceLost(primary));
  LosePrimarySurface();
  EXPECT_TRUE(IsSurfaceLost(primary));
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_FALSE(FillSurface(primary, 1));
  EXPECT_FALSE(LockSurface(primary, &pixels, &pitch));
  SurfaceHandle small = CreateSurface(display, 4, 4, false);
  EXPECT_FALSE(StretchBlit(primary, Rect{0, 0, 8, 8}, small, Rect{0, 0, 4, 4}));
  // Brings back the surface but not its content: the 42 drawn before is gone. The tests that
  // follow need this too, as they share the surface.
  EXPECT_TRUE(RestoreSurface(primary));
  EXPECT_FALSE(IsSurfaceLost(primary));
  std::vector<uint8_t> content = ReadSurface(primary, kModeWidth, kModeHeight);
  EXPECT_EQ(std::set<uint8_t>(content.begin(), content.end()), std::set<uint8_t>{0});
  EXPECT_TRUE(StretchBlit(primary, Rect{0, 0, 8, 8}, small, Rect{0, 0, 4, 4}));
  ReleaseSurface(small);
}

TEST_F(SdlDisplay, ModesUpToTheDesktopSizeAtEightBitsAreAccepted) {
  DisplayHandle other = CreateDisplay();
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(SetDisplayMode(other, 640, 480, 8)) << "not exclusive yet";
  ASSERT_TRUE(SetExclusiveFullScreen(other, window));
  struct Mode {
    int width, height, bits;
    bool accepted;
  };
  // Refused are a size above the 1280 x 1024 screen, a depth other than 8 bits, and a width of 0.
  for (Mode mode : {Mode{640, 480, 8, true}, Mode{800, 600, 8, true}, Mode{1024, 768, 8, true},
                    Mode{1280, 1024, 8, true}, Mode{1600, 1200, 8, false},
                    Mode{640, 480, 16, false}, Mode{0, 480, 8, false}}) {
    EXPECT_EQ(SetDisplayMode(other, mode.width, mode.height, mode.bits), mode.accepted)
        << mode.width << " x " << mode.height << " x " << mode.bits;
  }
  // The loop ended on refused modes; a valid one is set again so that the null below is due to the
  // existing primary surface and not to the mode.
  ASSERT_TRUE(SetDisplayMode(other, 800, 600, 8));
  EXPECT_EQ(CreatePrimarySurface(other), nullptr) << "one primary surface at a time";
  EXPECT_TRUE(RestoreDisplayMode(other));
  ReleaseDisplay(other);
  EXPECT_FALSE(SetDisplayMode(display, 800, 600, 8)) << "the primary surface exists";
}

// ---------------------------------------------------------------------------------------
// Text.

struct TextDrawing {
  std::vector<uint8_t> pixels;  // kTextWidth x kTextHeight
  int width = 0;                // the extent
  int height = 0;
};

constexpr int kTextWidth = 320;
constexpr int kTextHeight = 40;
constexpr int kTextX = 10;
constexpr int kTextY = 6;

TextDrawing DrawOnFreshSurface(DisplayHandle display, const std::string& text, uint8_t index,
                               uint8_t background) {
  TextDrawing drawing;
  drawing.pixels.assign(kTextWidth * kTextHeight, background);
  // The vector is the surface's own memory, so the drawn text can be read from it without a lock.
  // The surface is released before the vector is handed to the caller.
  SurfaceHandle surface = CreateClientSurface(display, kTextWidth, kTextHeight, kTextWidth,
                                              drawing.pixels.data(), true);
  TextContext context = GetSurfaceTextContext(surface);
  EXPECT_NE(context, nullptr);
  if (context == nullptr) return drawing;
  SetTextColourIndex(context, index);
  EXPECT_TRUE(GetTextExtent(context, text, &drawing.width, &drawing.height));
  EXPECT_TRUE(DrawText(context, kTextX, kTextY, text));
  ReleaseSurfaceTextContext(surface, context);
  ReleaseSurface(surface);
  return drawing;
}

TEST_F(SdlDisplay, TextLandsInTheRequestedIndexInsideItsExtentWithoutAntiAliasing) {
  const std::string texts[] = {"青松白雲", "Key In", "M + C", "滑鼠 (Mouse)",
                               "Funny Game For Amusement Only"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TextDrawing drawing = DrawOnFreshSurface(display, text, 192, 5);
    EXPECT_GE(drawing.height, 14);
    EXPECT_LE(drawing.height, 19) << "sized for bands of 19 to 23 pixels";
    int lit = 0;
    int rightmost = -1;
    int outside = 0;
    // Blended edges would bring in further indices, so exactly two values means hard-edged glyphs.
    std::set<uint8_t> values;
    for (int y = 0; y < kTextHeight; ++y) {
      for (int x = 0; x < kTextWidth; ++x) {
        uint8_t value = drawing.pixels[y * kTextWidth + x];
        values.insert(value);
        if (value != 192) continue;
        ++lit;
        // Compared with three quarters of the width below, this catches an extent measured much
        // too wide; the count of pixels outside catches one that is too narrow.
        rightmost = std::max(rightmost, x);
        if (x < kTextX || x >= kTextX + drawing.width || y < kTextY || y >= kTextY + drawing.height)
          ++outside;
      }
    }
    EXPECT_EQ(values, (std::set<uint8_t>{5, 192})) << "only the background and the text index";
    EXPECT_GT(lit, 20);
    EXPECT_EQ(outside, 0) << "every text pixel lies inside the measured extent";
    EXPECT_GT(rightmost, kTextX + drawing.width * 3 / 4) << "the text fills its extent";
  }
}

TEST_F(SdlDisplay, ChineseCharactersAreRealGlyphs) {
  // A face without these characters would draw the same missing-glyph box for each.
  TextDrawing first = DrawOnFreshSurface(display, "青", 1, 0);
  TextDrawing second = DrawOnFreshSurface(display, "雲", 1, 0);
  EXPECT_GE(first.width, 12);
  EXPECT_NE(first.pixels, second.pixels);
  TextDrawing pair = DrawOnFreshSurface(display, "青雲", 1, 0);
  EXPECT_EQ(pair.width, first.width + second.width);
}

TEST_F(SdlDisplay, TextClipsAtTheSurfaceEdgesAndEmptyTextDrawsNothing) {
  std::vector<uint8_t> pixels(20 * 10, 0);
  SurfaceHandle surface = CreateClientSurface(display, 20, 10, 20, pixels.data(), false);
  TextContext context = GetSurfaceTextContext(surface);
  ASSERT_NE(context, nullptr);
  SetTextColourIndex(context, 3);
  // Starts left of and above the surface; the next text runs off the right and the bottom. Clipped
  // text still counts as drawn, so both calls return true.
  EXPECT_TRUE(DrawText(context, -6, -5, "WWWW"));
  EXPECT_TRUE(DrawText(context, 15, 4, "青松"));
  int width = -1;
  int height = -1;
  EXPECT_TRUE(GetTextExtent(context, "", &width, &height));
  EXPECT_EQ(width, 0);
  // Empty text has no width but still has a height.
  EXPECT_GT(height, 0);
  std::vector<uint8_t> before = pixels;
  EXPECT_TRUE(DrawText(context, 0, 0, ""));
  EXPECT_EQ(pixels, before);
  ReleaseSurfaceTextContext(surface, context);
  EXPECT_FALSE(DrawText(context, 0, 0, "x")) << "the context was given back";
  ReleaseSurface(surface);
  EXPECT_NE(std::count(pixels.begin(), pixels.end(), 3), 0);
}

TEST_F(SdlDisplay, TextOnThePrimarySurfaceReachesTheScreenInItsPaletteColour) {
  SetColour(160, 0, 255, 255);
  TextContext context = GetSurfaceTextContext(primary);
  ASSERT_NE(context, nullptr);
  SetTextColourIndex(context, 160);
  ASSERT_TRUE(DrawText(context, 20, 20, "GAME 祝您"));
  // A held context keeps the surface busy, so it is given back before ReadSurface takes its lock.
  ReleaseSurfaceTextContext(primary, context);
  // The glyph shapes are not predicted: what the surface now holds is the expectation, and the
  // screen has to show the same.
  std::vector<uint8_t> indices = ReadSurface(primary, kModeWidth, kModeHeight);
  // Without this, a text that drew nothing would pass as a matching black screen.
  ASSERT_NE(std::count(indices.begin(), indices.end(), 160), 0);
  std::array<uint32_t, 256> rgb{};
  rgb[160] = 0x00FFFF;
  int mismatches = -1;
  EXPECT_TRUE(WaitUntil([&] {
    mismatches = CountScreenMismatches(TakeScreenshot(), indices, rgb);
    return mismatches == 0;
  })) << mismatches;
}

}  // namespace
