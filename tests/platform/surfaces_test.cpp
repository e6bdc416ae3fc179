// The shared 8-bit surfaces: blits whose source overlaps the destination read the picture
// as it was, one-index masks clip, palettes refuse ranges outside the 256 entries, and the
// conversion through the palette gives RGB and opaque RGBA bytes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/surfaces/surfaces.h"

namespace {

using Picture = std::vector<std::vector<uint8_t>>;

// A 4 x 3 surface of the host's memory: row y, column x holds 10 * y + x + 1.
SurfacePixels Numbered() {
  SurfacePixels surface;
  EXPECT_TRUE(AllocateSurfacePixels(&surface, 4, 3, true));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x)
      surface.pixels[y * surface.pitch + x] = static_cast<uint8_t>(10 * y + x + 1);
  }
  return surface;
}

Picture Rows(const SurfacePixels& surface) {
  std::vector<uint8_t> packed(static_cast<size_t>(surface.width) * surface.height);
  CopyOutSurfacePixels(surface, packed.data());
  Picture rows(surface.height);
  for (int y = 0; y < surface.height; ++y) {
    rows[y].assign(packed.begin() + y * surface.width, packed.begin() + (y + 1) * surface.width);
  }
  return rows;
}

TEST(Surfaces, BlitsWithinOneSurfaceReadThePictureAsItWas) {
  struct Case {
    const char* name;
    bool stretch;
    Rect to;  // the copy's (left, top) or the stretch's rectangle
    Rect from;
    Picture expected;
  };
  const Case cases[] = {
      {"copy down and right",
       false,
       {1, 1, 0, 0},
       {0, 0, 3, 2},
       {{1, 2, 3, 4}, {11, 1, 2, 3}, {21, 11, 12, 13}}},
      {"copy up and left",
       false,
       {0, 0, 0, 0},
       {1, 1, 4, 3},
       {{12, 13, 14, 4}, {22, 23, 24, 14}, {21, 22, 23, 24}}},
      {"stretch the top left quarter over everything",
       true,
       {0, 0, 4, 3},
       {0, 0, 2, 2},
       {{1, 1, 2, 2}, {1, 1, 2, 2}, {11, 11, 12, 12}}},
      {"stretch everything onto the bottom right",
       true,
       {2, 1, 4, 3},
       {0, 0, 4, 3},
       {{1, 2, 3, 4}, {11, 12, 1, 3}, {21, 22, 11, 13}}},
  };
  for (const Case& c : cases) {
    SurfacePixels surface = Numbered();
    bool done = c.stretch ? StretchSurfacePixels(surface, c.to, surface, c.from)
                          : CopySurfacePixels(surface, c.to.left, c.to.top, surface, c.from, false);
    EXPECT_TRUE(done) << c.name;
    EXPECT_EQ(Rows(surface), c.expected) << c.name;
  }
}

TEST(Surfaces, ClientPixelsAreReadInPlaceAndBadSizesRefused) {
  std::vector<uint8_t> bytes = {5, 6, 0, 7, 8, 0};
  SurfacePixels client;
  EXPECT_FALSE(UseClientPixels(&client, 3, 2, 2, bytes.data(), false));  // pitch below width
  EXPECT_FALSE(UseClientPixels(&client, 0, 2, 3, bytes.data(), false));
  EXPECT_FALSE(UseClientPixels(&client, 2, 2, 3, nullptr, false));
  ASSERT_TRUE(UseClientPixels(&client, 2, 2, 3, bytes.data(), false));
  SurfacePixels own;
  EXPECT_FALSE(AllocateSurfacePixels(&own, 2, -1, false));
  ASSERT_TRUE(AllocateSurfacePixels(&own, 2, 2, false));
  EXPECT_GE(own.pitch, 16 + 2);
  bytes[4] = 9;
  ASSERT_TRUE(CopySurfacePixels(own, 0, 0, client, {0, 0, 2, 2}, false));
  EXPECT_EQ(Rows(own), (Picture{{5, 6}, {7, 9}}));
}

TEST(Surfaces, AColourKeyedCopyLeavesTheDestinationWhereTheSourceIsZero) {
  // Zeros beside every kind of byte that is not zero, across whole and partial eight-byte runs.
  const std::vector<uint8_t> row = {0x80, 0, 0x01, 0xFF, 0, 0, 0x7F, 0x10, 0, 0x81, 0xFE,
                                    0,    0, 0,    0x40, 2, 0, 0x08, 0,    0, 0x01};
  const int width = static_cast<int>(row.size());
  SurfacePixels source;
  ASSERT_TRUE(AllocateSurfacePixels(&source, width, 1, true));
  std::copy(row.begin(), row.end(), source.pixels);
  for (int from = 0; from < 8; ++from) {
    for (int count : {1, 7, 8, 9, width - from}) {
      if (from + count > width) continue;
      SurfacePixels destination;
      ASSERT_TRUE(AllocateSurfacePixels(&destination, width + 2, 1, false));
      FillSurfacePixels(destination, 0x55);
      ASSERT_TRUE(CopySurfacePixels(destination, 1, 0, source, {from, 0, from + count, 1}, true));
      std::vector<uint8_t> expected(width + 2, 0x55);
      for (int k = 0; k < count; ++k) {
        if (row[from + k] != 0) expected[1 + k] = row[from + k];
      }
      EXPECT_EQ(Rows(destination)[0], expected) << from << " " << count;
    }
  }
  SurfacePixels unkeyed;
  ASSERT_TRUE(AllocateSurfacePixels(&unkeyed, 2, 1, false));
  EXPECT_FALSE(CopySurfacePixels(unkeyed, 0, 0, unkeyed, {0, 0, 1, 1}, true));
}

TEST(Surfaces, MasksDrawOneIndexAndClipAtEveryEdge) {
  const std::vector<uint8_t> mask = {1, 0, 1,  //
                                     0, 1, 0};
  struct Case {
    int x;
    int y;
    Picture expected;
  };
  const Case cases[] = {
      {0, 0, {{9, 2, 9, 4}, {11, 9, 13, 14}, {21, 22, 23, 24}}},
      {2, 2, {{1, 2, 3, 4}, {11, 12, 13, 14}, {21, 22, 9, 24}}},
      {-1, -1, {{9, 2, 3, 4}, {11, 12, 13, 14}, {21, 22, 23, 24}}},
      {4, 0, {{1, 2, 3, 4}, {11, 12, 13, 14}, {21, 22, 23, 24}}},
  };
  for (const Case& c : cases) {
    SurfacePixels surface = Numbered();
    DrawMaskPixels(surface, c.x, c.y, mask.data(), 3, 2, 3, 9);
    EXPECT_EQ(Rows(surface), c.expected) << c.x << "," << c.y;
  }
}

TEST(Surfaces, PaletteRangesOutsideTheEntriesChangeNothing) {
  SurfacePalette palette{};
  const PaletteEntry entries[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  struct Case {
    int first;
    int count;
    bool accepted;
  };
  const Case cases[] = {
      {0, 2, true}, {254, 2, true}, {255, 2, false}, {-1, 2, false}, {3, 0, false}};
  for (const Case& c : cases) {
    palette = {};
    EXPECT_EQ(SetSurfacePaletteEntries(&palette, c.first, c.count, entries), c.accepted)
        << c.first << "+" << c.count;
    int changed = 0;
    for (const PaletteEntry& entry : palette)
      changed += entry.red != 0;
    EXPECT_EQ(changed, c.accepted ? 2 : 0);
  }
  EXPECT_FALSE(SetSurfacePaletteEntries(&palette, 0, 1, nullptr));
}

TEST(Surfaces, ConversionGivesRgbOrOpaqueRgbaAndBlackWithoutAPalette) {
  SurfacePalette palette{};
  palette[1] = {10, 20, 30, 0};
  palette[2] = {200, 100, 50, 0};
  const uint8_t indices[] = {1, 2, 99, /* padding */ 2, 2, 1, 1, 99};
  std::vector<uint8_t> rgb(2 * 2 * 3);
  ConvertSurfacePixels(indices, 2, 2, 4, palette.data(), 3, rgb.data());
  EXPECT_EQ(rgb, (std::vector<uint8_t>{10, 20, 30, 200, 100, 50, 200, 100, 50, 10, 20, 30}));
  std::vector<uint8_t> rgba(2 * 4);
  ConvertSurfacePixels(indices, 2, 1, 4, palette.data(), 4, rgba.data());
  EXPECT_EQ(rgba, (std::vector<uint8_t>{10, 20, 30, 255, 200, 100, 50, 255}));
  ConvertSurfacePixels(indices, 2, 1, 4, nullptr, 4, rgba.data());
  EXPECT_EQ(rgba, (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));
}

}  // namespace
