// The hand notation: what it reads, and a table of broken texts refused with their reason.
#include <gtest/gtest.h>

#include "notation.h"

namespace {

TEST(MahjongNotation, ReadsSuitsAndHonors) {
  std::vector<uint8_t> tiles;
  std::string error;
  ASSERT_TRUE(ParseTiles("19m5p9s17z", &tiles, &error));
  EXPECT_EQ(tiles, (std::vector<uint8_t>{0, 8, 13, 26, 27, 33}));
  ASSERT_TRUE(ParseTiles("1z2z", &tiles, &error));
  EXPECT_EQ(tiles, (std::vector<uint8_t>{27, 28}));
  EXPECT_EQ(FormatTiles({33, 0, 9, 18, 1}), "12m1p1s7z");
}

struct BrokenCase {
  const char* text;
  const char* error;
};

const BrokenCase kBroken[] = {
    {"", "no tiles"},
    {"123", "digits '123' have no suit after them"},
    {"m", "'m' has no digits before it"},
    {"12mp", "'p' has no digits before it"},
    {"123x", "'x' is neither a digit nor a suit (m, p, s, z)"},
    {"12 3m", "' ' is neither a digit nor a suit (m, p, s, z)"},
    {"8z", "no tile 8z (z runs from 1 to 7)"},
    {"0m", "no tile 0m (m runs from 1 to 9)"},
    {"123M", "'M' is neither a digit nor a suit (m, p, s, z)"},
    {"5m-", "'-' is neither a digit nor a suit (m, p, s, z)"},
};

TEST(MahjongNotation, BrokenTextsAreRefused) {
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> tiles;
    std::string error;
    EXPECT_FALSE(ParseTiles(c.text, &tiles, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
