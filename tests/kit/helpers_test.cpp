// A board program built by the SDK that uses every helper SDCC's code calls (helpers/): it
// links, runs, and computes in C what the host computes on the same operands; its object
// references each helper, so none of them was done inline instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "helpers/helper_operands.h"
#include "kit/helper_results.h"
#include "romset/romset.h"
#include "support/programs.h"

namespace {

class HelpersProgram : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("kova-helpers-" + std::to_string(getpid()));
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
      std::filesystem::copy_file(std::filesystem::path(KOVA_HELPERS_ROMSET) / file,
                                 directory / file);
    run_ = RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " +
                      directory.string() + " -k --frames 600 --keys /dev/null 2>&1");
    ram_ = ReadFileBytes(directory / "KOVA.DAT");
    for (uint8_t& byte : ram_)
      byte = NvramSubstitution[byte];
    std::filesystem::remove_all(directory);
  }

  // The next result the program wrote, of T's size.
  template <typename T>
  T Next() {
    T value{};
    if (next_ + sizeof value <= ram_.size()) std::memcpy(&value, ram_.data() + next_, sizeof value);
    next_ += sizeof value;
    return value;
  }

  static ProgramResult run_;
  static std::vector<uint8_t> ram_;
  size_t next_ = 4;
};

ProgramResult HelpersProgram::run_;
std::vector<uint8_t> HelpersProgram::ram_;

TEST_F(HelpersProgram, ComputesWhatCComputes) {
  ASSERT_EQ(run_.status, 0) << run_.output;
  ASSERT_EQ(ram_.size(), 8192u);
  ASSERT_EQ(std::string(ram_.begin(), ram_.begin() + 4), "DONE");
  for (int8_t x : char_operands) {
    for (int8_t y : char_operands) {
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      const auto ux = static_cast<uint8_t>(x), uy = static_cast<uint8_t>(y);
      EXPECT_EQ(Next<int16_t>(), Quotient<int16_t>(x, y)) << "/ " << operands;
      EXPECT_EQ(Next<int16_t>(), Remainder<int16_t>(x, y)) << "% " << operands;
      EXPECT_EQ(Next<int16_t>(), int16_t{Quotient(ux, uy)}) << "unsigned / " << operands;
      EXPECT_EQ(Next<int16_t>(), static_cast<int16_t>(Remainder<uint16_t>(ux, uy)))
          << "unsigned % " << operands;
      EXPECT_EQ(Next<int16_t>(), x * y) << "* " << operands;
      EXPECT_EQ(Next<int16_t>(), x * uy) << "signed * unsigned " << operands;
      EXPECT_EQ(Next<int16_t>(), ux * y) << "unsigned * signed " << operands;
    }
  }
  for (int16_t x : int_operands) {
    for (int16_t y : int_operands) {
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      const auto ux = static_cast<uint16_t>(x), uy = static_cast<uint16_t>(y);
      EXPECT_EQ(Next<uint16_t>(), static_cast<uint16_t>(ux * uy)) << "* " << operands;
      EXPECT_EQ(Next<int16_t>(), Quotient(x, y)) << "/ " << operands;
      EXPECT_EQ(Next<int16_t>(), Remainder(x, y)) << "% " << operands;
      EXPECT_EQ(Next<uint16_t>(), Quotient(ux, uy)) << "unsigned / " << operands;
      EXPECT_EQ(Next<uint16_t>(), Remainder(ux, uy)) << "unsigned % " << operands;
      EXPECT_EQ(Next<int32_t>(), int32_t{x} * y) << "long * " << operands;
      EXPECT_EQ(Next<uint32_t>(), uint32_t{ux} * uy) << "unsigned long * " << operands;
    }
  }
  for (int32_t x : long_operands) {
    for (int32_t y : long_operands) {
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      const auto ux = static_cast<uint32_t>(x), uy = static_cast<uint32_t>(y);
      EXPECT_EQ(Next<uint32_t>(), ux * uy) << "* " << operands;
      EXPECT_EQ(Next<int32_t>(), Quotient(x, y)) << "/ " << operands;
      EXPECT_EQ(Next<int32_t>(), Remainder(x, y)) << "% " << operands;
      EXPECT_EQ(Next<uint32_t>(), Quotient(ux, uy)) << "unsigned / " << operands;
      EXPECT_EQ(Next<uint32_t>(), Remainder(ux, uy)) << "unsigned % " << operands;
    }
  }
  for (int64_t x : long_long_operands) {
    for (int64_t y : long_long_operands) {
      const std::string operands = std::to_string(x) + ", " + std::to_string(y);
      const auto ux = static_cast<uint64_t>(x), uy = static_cast<uint64_t>(y);
      EXPECT_EQ(Next<uint64_t>(), ux * uy) << "* " << operands;
      EXPECT_EQ(Next<int64_t>(), Quotient(x, y)) << "/ " << operands;
      EXPECT_EQ(Next<int64_t>(), Remainder(x, y)) << "% " << operands;
      EXPECT_EQ(Next<uint64_t>(), Quotient(ux, uy)) << "unsigned / " << operands;
      EXPECT_EQ(Next<uint64_t>(), Remainder(ux, uy)) << "unsigned % " << operands;
    }
  }
  EXPECT_EQ(Next<uint16_t>(), POINTER_ARGUMENT + POINTER_ADDEND) << "through IY";
  EXPECT_EQ(Next<uint16_t>(), (POINTER_ARGUMENT & 0xFF) + POINTER_ADDEND) << "through HL";
  EXPECT_EQ(Next<int32_t>(), 1000000 / 7) << "bank 1's division";
}

TEST_F(HelpersProgram, ItsCodeCallsEveryHelper) {
  const std::vector<uint8_t> object = ReadFileBytes(KOVA_HELPERS_OBJECT);
  const std::string records(object.begin(), object.end());
  for (const char* helper :
       {"__mulint",         "__divsint",        "__divuint",       "__modsint",
        "__moduint",        "__divschar",       "__divuchar",      "__modschar",
        "__moduchar",       "__mulschar",       "__muluschar",     "__mulsuchar",
        "___mulsint2slong", "___muluint2ulong", "__mullong",       "__divslong",
        "__divulong",       "__modslong",       "__modulong",      "__mullonglong",
        "__divslonglong",   "__divulonglong",   "__modslonglong",  "__modulonglong",
        "___sdcc_call_hl",  "___sdcc_call_iy",  "___sdcc_enter_ix"}) {
    EXPECT_NE(records.find("S " + std::string(helper) + " Ref"), std::string::npos) << helper;
  }
}

}  // namespace
