// The C debug records the SDK writes beside each program's symbols: NAME.cdb, the fixed link's
// records and each bank link's with its window addresses at BANK x 0x10000 + ADDRESS, as in
// NAME.noi (which keeps only the program's own names).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_image.h"
#include "support/programs.h"

namespace {

TEST(DebugRecords, ABankLinksWindowAddressesCarryTheBank) {
  struct Case {
    const char* record;
    const char* banked;
  } const cases[] = {
      {"L:G$Work$0$0:8000", "L:G$Work$0$0:38000"},
      {"L:C$texts.c$12$1_0$4:DFFF", "L:C$texts.c$12$1_0$4:3DFFF"},
      {"L:XG$Work$0$0:9A2", "L:XG$Work$0$0:9A2"},  // the fixed ROM's
      {"L:Ftexts$KovaBankSelect$0_0$0:FFFB", "L:Ftexts$KovaBankSelect$0_0$0:FFFB"},
      {"L:G$Table$0$0:E000", "L:G$Table$0$0:E000"},  // the battery RAM
      {"L:G$Odd$0$0:80zz", "L:G$Odd$0$0:80zz"},      // not an address
      {"L:8000", "L:8000"},                          // no name
      {"S:G$Work$0_0$0({2}DF,SI:U),C,0,0", "S:G$Work$0_0$0({2}DF,SI:U),C,0,0"},
      {"M:texts", "M:texts"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BankDebugRecords(std::string(c.record) + "\n", 3), std::string(c.banked) + "\n");
  EXPECT_EQ(BankDebugRecords("M:a\nL:G$f$0$0:8123\n", 6), "M:a\nL:G$f$0$0:68123\n");
}

std::string Text(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// What follows `prefix` at the start of a line of `text`, up to the line's end; empty if no
// line starts so.
std::string AfterPrefix(const std::string& text, const std::string& prefix) {
  const size_t at = ("\n" + text).find("\n" + prefix);
  if (at == std::string::npos) return "";
  const size_t start = at + prefix.size();
  return text.substr(start, text.find('\n', start) - start);
}

// The address of the L: record of `name` ("G$main$0$0"), as written; empty if none.
std::string RecordAddress(const std::string& records, const std::string& name) {
  return AfterPrefix(records, "L:" + name + ":");
}

// The value of `name` in a NoICE file, as hexadecimal digits; empty if none.
std::string SymbolAddress(const std::string& symbols, const std::string& name) {
  return AfterPrefix(symbols, "DEF " + name + " 0x");
}

// The addresses of the line records of C file `file`.
std::vector<uint32_t> LineAddresses(const std::string& records, const std::string& file) {
  std::vector<uint32_t> addresses;
  std::istringstream lines(records);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("L:C$" + file + "$"))
      addresses.push_back(
          static_cast<uint32_t>(std::stoul(line.substr(line.rfind(':') + 1), nullptr, 16)));
  }
  return addresses;
}

TEST(DebugRecords, TheSdkWritesThemBesideTheSymbolsForTheFixedRomAndItsBanks) {
  const std::filesystem::path helpers(KOVA_HELPERS_ROMSET);
  const std::string records = Text(helpers / "kit_helpers.cdb");
  const std::string symbols = Text(helpers / "kit_helpers.noi");
  ASSERT_FALSE(records.empty());
  ASSERT_FALSE(symbols.empty());
  // A function of the fixed ROM and one of bank 1, where the symbols put them.
  EXPECT_EQ(RecordAddress(records, "G$main$0$0"), SymbolAddress(symbols, "_main"));
  EXPECT_FALSE(SymbolAddress(symbols, "_main").empty());
  const std::string divide = RecordAddress(records, "G$Divide$0$0");
  EXPECT_EQ(divide, SymbolAddress(symbols, "_Divide"));
  EXPECT_EQ(divide.size(), 5u);
  EXPECT_EQ(divide[0], '1') << divide;
  // Line records of both, each C file by name: the fixed ROM's below the window, bank 1's in it.
  const std::vector<uint32_t> fixed = LineAddresses(records, "helpers.c");
  const std::vector<uint32_t> banked = LineAddresses(records, "bank_divide.c");
  ASSERT_FALSE(fixed.empty());
  ASSERT_FALSE(banked.empty());
  for (uint32_t address : fixed)
    EXPECT_LT(address, 0x7000u);
  for (uint32_t address : banked) {
    EXPECT_GE(address, 0x18000u);
    EXPECT_LT(address, 0x1E000u);
  }
  // The symbols keep the program's names, without the debug records' ones.
  EXPECT_EQ(symbols.find('$'), std::string::npos);
}

TEST(DebugRecords, TheExampleAndTheDemoHaveTheirs) {
  for (const std::filesystem::path& records :
       {std::filesystem::path(KOVA_HELLO_ROMSET) / "hello.cdb",
        std::filesystem::path(KOVA_BINARY_DIR) / "demo.cdb"}) {
    const std::string text = Text(records);
    EXPECT_NE(text.find("\nL:G$main$0$0:"), std::string::npos) << records;
    EXPECT_NE(text.find("\nL:C$"), std::string::npos) << records;
  }
}

}  // namespace
