// The SDK's float helpers (sdk/src/helpers/float_*.c), from a board program that uses each
// (floats/): on the processor, called as SDCC's code calls them, on tables of operands and
// random ones, bit for bit against the host's IEEE single precision (ties to even, subnormal
// numbers; every NaN 0x7FC00000), the conversions to integers against the manual's rule
// (toward 0, the type's limits beyond its range, NaN 0); and from C on the board itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "floats/float_operands.h"
#include "kit/helper_calls.h"
#include "romset/romset.h"
#include "support/programs.h"

namespace {

constexpr uint32_t kQuietNan = 0x7FC00000;

uint32_t Bits(float value) {
  return std::bit_cast<uint32_t>(value);
}

float Float(uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// What the helpers give for a result the host computes: its bits, every NaN as the quiet one.
uint32_t Expected(float value) {
  return std::isnan(value) ? kQuietNan : Bits(value);
}

// The manual's conversion of a float to an integer type: toward 0, the limits beyond the
// range, NaN 0.
template <typename T>
T Converted(float value) {
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(static_cast<double>(value));
  if (truncated <= static_cast<double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  if (truncated >= static_cast<double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  return static_cast<T>(truncated);
}

std::string Hex(uint32_t bits) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << bits;
  return text.str();
}

// The operand pairs: every pair of the table, and random ones, the second of each within a
// few binary orders of magnitude of the first so that sums cancel and carry.
std::vector<std::pair<uint32_t, uint32_t>> Pairs() {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (uint32_t x : float_operands)
    for (uint32_t y : float_operands)
      pairs.emplace_back(x, y);
  std::mt19937 random(20);
  for (int i = 0; i < 600; ++i) {
    const uint32_t x = random();
    const int exponent = static_cast<int>((x >> 23) & 0xFF) + static_cast<int>(random() % 61) - 30;
    const uint32_t y = (random() & 0x807FFFFF) | static_cast<uint32_t>(std::clamp(exponent, 0, 254))
                                                     << 23;
    pairs.emplace_back(x, y);
  }
  return pairs;
}

class FloatHelpers : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    image_ = ReadFileBytes(std::filesystem::path(KOVA_FLOATS_IMAGE));
    std::istringstream symbols(
        ReadText(std::filesystem::path(KOVA_FLOATS_ROMSET) / "kit_floats.noi"));
    std::string def, name, value;
    while (symbols >> def >> name >> value) {
      if (def == "DEF" && value.starts_with("0x"))
        entries_[name] = static_cast<uint32_t>(std::stoul(value.substr(2), nullptr, 16));
    }
  }
  static std::string ReadText(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }

  void SetUp() override {
    ASSERT_GT(image_.size(), 0x7000u);
    ClearFlatBus();
    std::memcpy(FlatBus.memory.data(), image_.data(), std::min<size_t>(image_.size(), 0x8000));
    CpuReset();
  }

  // The fixed ROM address of a helper.
  uint16_t Entry(const char* name) const {
    const auto entry = entries_.find(name);
    EXPECT_NE(entry, entries_.end()) << name << " is not linked";
    EXPECT_LT(entry == entries_.end() ? 0 : entry->second, 0x7000u) << name;
    return entry == entries_.end() ? 0 : static_cast<uint16_t>(entry->second);
  }

  // A float argument first: in HL:DE, HL the high word.
  static HelperArguments FloatFirst(uint32_t x) {
    HelperArguments arguments =
        InRegisters(static_cast<uint16_t>(x >> 16), static_cast<uint16_t>(x));
    arguments.keepsIy = false;
    return arguments;
  }

  // float (float, float): the second on the stack, removed by the helper; the result in HL:DE.
  uint32_t Binary(const char* name, uint32_t x, uint32_t y) {
    HelperArguments arguments = FloatFirst(x);
    PutBytes(y, &arguments.stack);
    arguments.removed = 4;
    CallHelper(Entry(name), arguments);
    return static_cast<uint32_t>(Cpu.HL()) << 16 | Cpu.DE();
  }

  // _Bool (float, float): in A.
  bool Compare(const char* name, uint32_t x, uint32_t y) {
    HelperArguments arguments = FloatFirst(x);
    PutBytes(y, &arguments.stack);
    arguments.removed = 4;
    CallHelper(Entry(name), arguments);
    return Cpu.a != 0;
  }

  // An integer of `size` bytes from a float: in A, DE or HL:DE.
  uint32_t ToInteger(const char* name, uint32_t x, int size) {
    CallHelper(Entry(name), FloatFirst(x));
    return size == 1   ? Cpu.a
           : size == 2 ? Cpu.DE()
                       : static_cast<uint32_t>(Cpu.HL()) << 16 | Cpu.DE();
  }

  // A float from an integer of `size` bytes: in A, HL or HL:DE.
  uint32_t FromInteger(const char* name, uint32_t value, int size) {
    HelperArguments arguments =
        size == 4 ? FloatFirst(value)
                  : InRegisters(static_cast<uint16_t>(value), 0, static_cast<uint8_t>(value));
    arguments.keepsIy = false;
    CallHelper(Entry(name), arguments);
    return static_cast<uint32_t>(Cpu.HL()) << 16 | Cpu.DE();
  }

  static std::vector<uint8_t> image_;
  static std::map<std::string, uint32_t> entries_;
};

std::vector<uint8_t> FloatHelpers::image_;
std::map<std::string, uint32_t> FloatHelpers::entries_;

TEST_F(FloatHelpers, TheFourOperationsRoundAsTheHostDoes) {
  for (const auto& [x, y] : Pairs()) {
    volatile float a = Float(x), b = Float(y);
    const std::string operands = Hex(x) + ", " + Hex(y);
    EXPECT_EQ(Binary("___fsadd", x, y), Expected(a + b)) << "+ " << operands;
    EXPECT_EQ(Binary("___fssub", x, y), Expected(a - b)) << "- " << operands;
    EXPECT_EQ(Binary("___fsmul", x, y), Expected(a * b)) << "* " << operands;
    EXPECT_EQ(Binary("___fsdiv", x, y), Expected(a / b)) << "/ " << operands;
  }
}

TEST_F(FloatHelpers, ComparisonsFollowIeee) {
  for (const auto& [x, y] : Pairs()) {
    const float a = Float(x), b = Float(y);
    const std::string operands = Hex(x) + ", " + Hex(y);
    EXPECT_EQ(Compare("___fslt", x, y), a < b) << "< " << operands;
    EXPECT_EQ(Compare("___fseq", x, y), a == b) << "== " << operands;
    EXPECT_EQ(Compare("___fsneq", x, y), a != b) << "!= " << operands;
  }
}

TEST_F(FloatHelpers, FloatsBecomeIntegersTowardZeroWithinTheTypesLimits) {
  std::vector<uint32_t> values(std::begin(float_operands), std::end(float_operands));
  std::mt19937 random(21);
  for (int i = 0; i < 400; ++i)  // magnitudes around the integer types' ranges
    values.push_back((random() & 0x807FFFFF) | (0x3F000000 + (random() % 36) * 0x00800000));
  for (uint32_t x : values) {
    const float a = Float(x);
    const std::string operand = Hex(x);
    EXPECT_EQ(static_cast<int8_t>(ToInteger("___fs2schar", x, 1)), Converted<int8_t>(a)) << operand;
    EXPECT_EQ(ToInteger("___fs2uchar", x, 1), Converted<uint8_t>(a)) << operand;
    EXPECT_EQ(static_cast<int16_t>(ToInteger("___fs2sint", x, 2)), Converted<int16_t>(a))
        << operand;
    EXPECT_EQ(ToInteger("___fs2uint", x, 2), Converted<uint16_t>(a)) << operand;
    EXPECT_EQ(static_cast<int32_t>(ToInteger("___fs2slong", x, 4)), Converted<int32_t>(a))
        << operand;
    EXPECT_EQ(ToInteger("___fs2ulong", x, 4), Converted<uint32_t>(a)) << operand;
  }
}

TEST_F(FloatHelpers, IntegersBecomeTheNearestFloat) {
  std::vector<uint32_t> values;
  for (int32_t value : long_operands)
    values.push_back(static_cast<uint32_t>(value));
  std::mt19937 random(22);
  for (int i = 0; i < 400; ++i)
    values.push_back(static_cast<uint32_t>(random()) >> (random() % 32));
  for (uint32_t value : values) {
    const std::string operand = Hex(value);
    EXPECT_EQ(FromInteger("___schar2fs", value, 1), Bits(static_cast<int8_t>(value))) << operand;
    EXPECT_EQ(FromInteger("___uchar2fs", value, 1), Bits(static_cast<uint8_t>(value))) << operand;
    EXPECT_EQ(FromInteger("___sint2fs", value, 2), Bits(static_cast<int16_t>(value))) << operand;
    EXPECT_EQ(FromInteger("___uint2fs", value, 2), Bits(static_cast<uint16_t>(value))) << operand;
    EXPECT_EQ(FromInteger("___slong2fs", value, 4),
              Bits(static_cast<float>(static_cast<int32_t>(value))))
        << operand;
    EXPECT_EQ(FromInteger("___ulong2fs", value, 4), Bits(static_cast<float>(value))) << operand;
  }
}

// The board program's own results, from C.
TEST(FloatProgram, ComputesWhatTheHostComputes) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-floats-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
    std::filesystem::copy_file(std::filesystem::path(KOVA_FLOATS_ROMSET) / file, directory / file);
  const ProgramResult run =
      RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " + directory.string() +
                 " -k --frames 900 --keys /dev/null 2>&1");
  std::vector<uint8_t> ram = ReadFileBytes(directory / "KOVA.DAT");
  std::filesystem::remove_all(directory);
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_EQ(ram.size(), 8192u);
  for (uint8_t& byte : ram)
    byte = NvramSubstitution[byte];
  ASSERT_EQ(std::string(ram.begin(), ram.begin() + 4), "DONE");
  size_t next = 4;
  auto take = [&](size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
      value |= static_cast<uint32_t>(ram[next++]) << (8 * i);
    return value;
  };
  for (int i = 0; i < FLOAT_PAIR_OPERANDS; ++i) {
    for (int j = 0; j < FLOAT_PAIR_OPERANDS; ++j) {
      volatile float a = Float(float_operands[i]), b = Float(float_operands[j]);
      const std::string operands = Hex(float_operands[i]) + ", " + Hex(float_operands[j]);
      EXPECT_EQ(take(4), Expected(a + b)) << "+ " << operands;
      EXPECT_EQ(take(4), Expected(a - b)) << "- " << operands;
      EXPECT_EQ(take(4), Expected(a * b)) << "* " << operands;
      EXPECT_EQ(take(4), Expected(a / b)) << "/ " << operands;
      EXPECT_EQ(take(1), a < b ? 1u : 0u) << "< " << operands;
      EXPECT_EQ(take(1), a == b ? 1u : 0u) << "== " << operands;
    }
  }
  for (uint32_t x : float_operands) {
    const float a = Float(x);
    EXPECT_EQ(static_cast<int8_t>(take(1)), Converted<int8_t>(a)) << Hex(x);
    EXPECT_EQ(take(1), Converted<uint8_t>(a)) << Hex(x);
    EXPECT_EQ(static_cast<int16_t>(take(2)), Converted<int16_t>(a)) << Hex(x);
    EXPECT_EQ(take(2), Converted<uint16_t>(a)) << Hex(x);
    EXPECT_EQ(static_cast<int32_t>(take(4)), Converted<int32_t>(a)) << Hex(x);
    EXPECT_EQ(take(4), Converted<uint32_t>(a)) << Hex(x);
  }
  for (int32_t value : long_operands) {
    EXPECT_EQ(take(4), Bits(static_cast<int8_t>(value))) << value;
    EXPECT_EQ(take(4), Bits(static_cast<uint8_t>(value))) << value;
    EXPECT_EQ(take(4), Bits(static_cast<int16_t>(value))) << value;
    EXPECT_EQ(take(4), Bits(static_cast<uint16_t>(value))) << value;
    EXPECT_EQ(take(4), Bits(static_cast<float>(value))) << value;
    EXPECT_EQ(take(4), Bits(static_cast<float>(static_cast<uint32_t>(value)))) << value;
  }
}

TEST(FloatProgram, ItsCodeCallsEveryFloatHelper) {
  const std::vector<uint8_t> object = ReadFileBytes(KOVA_FLOATS_OBJECT);
  const std::string records(object.begin(), object.end());
  for (const char* helper :
       {"___fsadd", "___fssub", "___fsmul", "___fsdiv", "___fslt", "___fseq", "___fs2schar",
        "___fs2uchar", "___fs2sint", "___fs2uint", "___fs2slong", "___fs2ulong", "___schar2fs",
        "___uchar2fs", "___sint2fs", "___uint2fs", "___slong2fs", "___ulong2fs"}) {
    EXPECT_NE(records.find("S " + std::string(helper) + " Ref"), std::string::npos) << helper;
  }
}

}  // namespace
