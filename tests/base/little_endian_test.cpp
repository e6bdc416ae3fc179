// The little-endian helpers: byte order for each width, signed values, and the appending form.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "base/little_endian.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Compile-time round trips: the helpers are usable in constant expressions.
constexpr bool RoundTrips32(uint32_t value) {
  std::array<uint8_t, 4> bytes{};
  StoreLittleEndian(bytes.data(), value);
  return LoadLittleEndian<uint32_t>(bytes.data()) == value;
}
static_assert(RoundTrips32(0x89ABCDEF));
static_assert(LoadLittleEndian<uint16_t>(std::array<uint8_t, 2>{0x34, 0x12}.data()) == 0x1234);

struct Case {
  const char* name;
  Bytes bytes;
  uint64_t unsignedValue;  // the bytes read as an unsigned number of their width
  int64_t signedValue;     // and as a signed one
};

const Case kCases[] = {
    {"zero16", {0x00, 0x00}, 0, 0},
    {"low16", {0x01, 0x00}, 1, 1},
    {"high16", {0x00, 0x80}, 0x8000, -32768},
    {"all16", {0xFF, 0xFF}, 0xFFFF, -1},
    {"mixed16", {0x34, 0x12}, 0x1234, 0x1234},
    {"mixed32", {0x78, 0x56, 0x34, 0x12}, 0x12345678, 0x12345678},
    {"top32", {0x00, 0x00, 0x00, 0x80}, 0x80000000, INT32_MIN},
    {"minus2_32", {0xFE, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFE, -2},
    {"mixed64",
     {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01},
     0x0102030405060708,
     0x0102030405060708},
    {"top64", {0, 0, 0, 0, 0, 0, 0, 0x80}, 0x8000000000000000, INT64_MIN},
};

template <typename Unsigned, typename Signed>
void Check(const Case& c) {
  EXPECT_EQ(LoadLittleEndian<Unsigned>(c.bytes.data()), static_cast<Unsigned>(c.unsignedValue));
  EXPECT_EQ(LoadLittleEndian<Signed>(c.bytes.data()), static_cast<Signed>(c.signedValue));

  Bytes stored(c.bytes.size() + 1, 0xAA);  // the byte after the value stays
  StoreLittleEndian(stored.data(), static_cast<Unsigned>(c.unsignedValue));
  EXPECT_EQ(Bytes(stored.begin(), stored.end() - 1), c.bytes);
  EXPECT_EQ(stored.back(), 0xAA);
  StoreLittleEndian(stored.data(), static_cast<Signed>(c.signedValue));
  EXPECT_EQ(Bytes(stored.begin(), stored.end() - 1), c.bytes);

  Bytes appended = {0x55};
  AppendLittleEndian(appended, static_cast<Signed>(c.signedValue));
  Bytes expected = {0x55};
  expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
  EXPECT_EQ(appended, expected);
}

TEST(LittleEndianTest, LoadsStoresAndAppendsEachWidth) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    switch (c.bytes.size()) {
      case 2:
        Check<uint16_t, int16_t>(c);
        break;
      case 4:
        Check<uint32_t, int32_t>(c);
        break;
      case 8:
        Check<uint64_t, int64_t>(c);
        break;
      default:
        FAIL() << "no width of " << c.bytes.size() << " bytes";
    }
  }
}

// A record written field after field reads back from its offsets.
TEST(LittleEndianTest, RecordOfFields) {
  Bytes record;
  AppendLittleEndian<uint32_t>(record, 640);
  AppendLittleEndian<uint16_t>(record, 0xBEEF);
  AppendLittleEndian<int32_t>(record, -480);
  ASSERT_EQ(record.size(), 10u);
  EXPECT_EQ(record[0], 0x80);
  EXPECT_EQ(record[1], 0x02);
  EXPECT_EQ(LoadLittleEndian<uint32_t>(record.data()), 640u);
  EXPECT_EQ(LoadLittleEndian<uint16_t>(record.data() + 4), 0xBEEF);
  EXPECT_EQ(LoadLittleEndian<int32_t>(record.data() + 6), -480);
}

}  // namespace
