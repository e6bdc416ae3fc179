// The SDK links of its routines and helpers only those a program uses (select/): a fixed ROM
// with no division of its own gets the long division its bank 1 calls, and none of the helpers
// nothing calls; the bank's division gives the right quotient.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "select/select_values.h"
#include "support/programs.h"

namespace {

// The address of `name` in a NoICE file; -1 when it is not there.
long SymbolValue(const std::string& symbols, const std::string& name) {
  const std::string prefix = "DEF " + name + " 0x";
  const size_t at = ("\n" + symbols).find("\n" + prefix);
  return at == std::string::npos ? -1 : std::stol(symbols.substr(at + prefix.size()), nullptr, 16);
}

TEST(HelperChoice, AProgramLinksTheHelpersItsBanksUseAndNoOthers) {
  const std::vector<uint8_t> bytes =
      ReadFileBytes(std::filesystem::path(KOVA_SELECT_ROMSET) / "kit_select.noi");
  const std::string symbols(bytes.begin(), bytes.end());
  ASSERT_FALSE(symbols.empty());
  // Bank 1's long division, served from the fixed ROM, with what it calls in turn.
  for (const char* helper : {"__divslong", "___kova_numbers_divide"}) {
    const long address = SymbolValue(symbols, helper);
    EXPECT_GE(address, 0x0100) << helper;
    EXPECT_LT(address, 0x7000) << helper;
  }
  for (const char* helper :
       {"__mullonglong", "__divslonglong", "___sdcc_enter_ix", "__divschar", "__mulschar"}) {
    EXPECT_EQ(SymbolValue(symbols, helper), -1) << helper << " is linked, unused";
  }
}

TEST(HelperChoice, TheBanksDivisionGivesTheQuotient) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-select-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
    std::filesystem::copy_file(std::filesystem::path(KOVA_SELECT_ROMSET) / file, directory / file);
  const ProgramResult result =
      RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool run --romset " + directory.string() +
                 " -k --frames 5 --keys /dev/null 2>&1");
  EXPECT_EQ(result.status, 0) << result.output;
  std::vector<uint8_t> ram = ReadFileBytes(directory / "KOVA.DAT");
  std::filesystem::remove_all(directory);
  ASSERT_EQ(ram.size(), 8192u);
  int32_t quotient = 0;
  for (int i = 3; i >= 0; --i)
    quotient =
        static_cast<int32_t>(static_cast<uint32_t>(quotient) << 8 | NvramSubstitution[ram[i]]);
  EXPECT_EQ(quotient, SELECT_DIVIDEND / SELECT_DIVISOR);
}

}  // namespace
