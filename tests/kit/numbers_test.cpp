// The tools' number parser: every written form, the limits, and a table of broken numbers.
#include "kit/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(NumbersTest, ReadsDecimalAndTheThreeHexadecimalForms) {
  const struct {
    const char* text;
    uint64_t value;
  } cases[] = {
      {"0", 0},
      {"1234", 1234},
      {"007", 7},
      {"0x1234", 0x1234},
      {"0XabCD", 0xABCD},
      {"$e000", 0xE000},
      {"$E000", 0xE000},
      {"1234h", 0x1234},
      {"0ffH", 0xFF},
      {"0h", 0},
      {"18446744073709551615", UINT64_MAX},
      {"0xffffffffffffffff", UINT64_MAX},
      {"0x00000000000000000001", 1},  // leading zeros do not count towards the width
  };
  for (const auto& c : cases) {
    uint64_t value = 99;
    EXPECT_EQ(ReadNumber(c.text, UINT64_MAX, &value), NumberResult::Ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(NumbersTest, RefusesWhatIsNoNumberAndLeavesTheValueAlone) {
  for (const char* text :
       {"",    " 1",  "1 ",    "+1",    "-1",    "0x",    "0x-1", "$",   "h",   "ffh",
        "1.5", "12z", "0x12g", "$0x10", "1_000", "0b101", "١٢",   "1e3", "0xh", "12hh"}) {
    uint64_t value = 99;
    EXPECT_EQ(ReadNumber(text, UINT64_MAX, &value), NumberResult::Malformed) << text;
    EXPECT_EQ(value, 99u) << text;
  }
}

TEST(NumbersTest, ANumberAboveTheLimitIsTooLargeNotMalformed) {
  const struct {
    const char* text;
    uint64_t largest;
  } cases[] = {
      {"256", 255},
      {"0x10000", 0xFFFF},
      {"10000h", 0xFFFF},
      {"18446744073709551616", UINT64_MAX},
      {"0x10000000000000000", UINT64_MAX},
      {"99999999999999999999999999", 10},
  };
  for (const auto& c : cases) {
    uint64_t value = 99;
    EXPECT_EQ(ReadNumber(c.text, c.largest, &value), NumberResult::TooLarge) << c.text;
    EXPECT_EQ(value, 99u) << c.text;
  }
  // A bad digit past 64 bits still makes the text malformed.
  uint64_t value = 0;
  EXPECT_EQ(ReadNumber("99999999999999999999999x", UINT64_MAX, &value), NumberResult::Malformed);
  // The limit itself is allowed.
  EXPECT_EQ(ReadNumber("0xffff", 0xFFFF, &value), NumberResult::Ok);
  EXPECT_EQ(value, 0xFFFFu);
}

TEST(NumbersTest, NarrowTypesTakeTheirLimit) {
  uint8_t byte = 0;
  EXPECT_TRUE(ParseNumber("0xff", 0xFF, &byte));
  EXPECT_EQ(byte, 0xFF);
  EXPECT_FALSE(ParseNumber("0x100", 0xFF, &byte));
  EXPECT_EQ(byte, 0xFF);
  uint16_t word = 0;
  EXPECT_TRUE(ParseNumber("$8000", 0xDFFF, &word));
  EXPECT_EQ(word, 0x8000);
  EXPECT_FALSE(ParseNumber("$e000", 0xDFFF, &word));
}

TEST(NumbersTest, DecimalDigitsAloneForFormatsOfPlainNumbers) {
  uint64_t value = 0;
  EXPECT_EQ(ReadDecimal("0300", UINT64_MAX, &value), NumberResult::Ok);
  EXPECT_EQ(value, 300u);
  for (const char* text : {"0x10", "$10", "10h", "", "-1", "1 "})
    EXPECT_EQ(ReadDecimal(text, UINT64_MAX, &value), NumberResult::Malformed) << text;
  EXPECT_EQ(ReadDecimal("18446744073709551616", UINT64_MAX, &value), NumberResult::TooLarge);
}

TEST(NumbersTest, SignedDecimalsTakeAMinusAndTheirRange) {
  const struct {
    const char* text;
    bool valid;
    int64_t value;
  } cases[] = {
      {"-5", true, -5},
      {"5", true, 5},
      {"-0x10", false, 0},
      {"0x10", false, 0},
      {"-0", true, 0},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"-2147483649", false, 0},
      {"2147483648", false, 0},
      {"--5", false, 0},
      {"-", false, 0},
      {"+5", false, 0},
      {"- 5", false, 0},
  };
  for (const auto& c : cases) {
    int64_t value = 99;
    EXPECT_EQ(ParseSignedDecimal(c.text, INT32_MIN, INT32_MAX, &value), c.valid) << c.text;
    EXPECT_EQ(value, c.valid ? c.value : 99) << c.text;
  }
  int64_t value = 0;
  EXPECT_TRUE(ParseSignedDecimal("-9223372036854775808", INT64_MIN, INT64_MAX, &value));
  EXPECT_EQ(value, INT64_MIN);
  EXPECT_FALSE(ParseSignedDecimal("9223372036854775808", INT64_MIN, INT64_MAX, &value));
}

TEST(NumbersTest, BareHexDigitsAsTheLinkerWritesThem) {
  uint32_t value = 0;
  EXPECT_TRUE(ParseHexDigits("00A3f0", 0xFFFFFF, &value));
  EXPECT_EQ(value, 0xA3F0u);
  for (const char* text : {"", "0x10", "$10", "10h", "12 ", "-1", "g"})
    EXPECT_FALSE(ParseHexDigits(text, 0xFFFFFF, &value)) << text;
  uint64_t wide = 7;
  EXPECT_EQ(ReadHexDigits("1000000", 0xFFFFFF, &wide), NumberResult::TooLarge);
  EXPECT_EQ(wide, 7u);
}

}  // namespace
