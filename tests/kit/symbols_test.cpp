// Symbol files: SDCC's .noi and .map, plain lists, banked values, lookups, broken files.
#include "kit/symbols.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class SymbolFiles : public testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("kova-symbols-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Write(const std::string& name, const std::string& contents) {
    const std::filesystem::path path = directory_ / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path.string();
  }

  std::filesystem::path directory_;
};

TEST_F(SymbolFiles, ReadsSdccNoIceFilesWithBankedValues) {
  const std::string path = Write("demo.noi",
                                 "LOAD main.ihx\n"
                                 "DEF _main 0x341\n"
                                 "DEF s__CODE 0x100\n"
                                 "DEF _Service 0x8000\n"
                                 "DEF _BankText 0x18010\n"
                                 "DEF _score 0xE100\n");
  SymbolTable table;
  std::string error;
  ASSERT_TRUE(LoadSymbols(path, &table, &error)) << error;
  ASSERT_EQ(table.symbols.size(), 5u);
  struct Case {
    const char* name;
    uint16_t address;
    int bank;
  };
  const Case cases[] = {{"_main", 0x0341, -1},
                        {"s__CODE", 0x0100, -1},
                        {"_Service", 0x8000, 0},
                        {"_BankText", 0x8010, 1},
                        {"_score", 0xE100, -1}};
  for (const Case& c : cases) {
    const Symbol* symbol = FindSymbol(table, c.name);
    ASSERT_NE(symbol, nullptr) << c.name;
    EXPECT_EQ(symbol->address, c.address) << c.name;
    EXPECT_EQ(symbol->bank, c.bank) << c.name;
  }
}

TEST_F(SymbolFiles, ReadsSdccMapsInTheirNarrowAndWideListings) {
  const std::string narrow = Write("narrow.map",
                                   "Area                       Addr        Size\n"
                                   "_CODE               00000100    00003AF6 =  15094. bytes\n"
                                   "        Value  Global            Value  Global\n"
                                   "        -----  ------            -----  ------\n"
                                   "     00000000  l__BSEG   |    00000100  s__CODE\n"
                                   "     0000014F  _PortIn   |    00000341  _main    \n");
  const std::string wide = Write("wide.map",
                                 "      Value  Global                           Global Defined "
                                 "In Module\n"
                                 "      -----  --------------------------------  ------\n"
                                 "     00018000  _BankOneGreeting                 bank1_text\n"
                                 "     0000E100  _score                           nvram\n");
  SymbolTable table;
  std::string error;
  ASSERT_TRUE(LoadSymbols(narrow, &table, &error)) << error;
  ASSERT_TRUE(LoadSymbols(wide, &table, &error)) << error;
  // The area length l__BSEG names no address.
  EXPECT_EQ(FindSymbol(table, "l__BSEG"), nullptr);
  ASSERT_NE(FindSymbol(table, "_PortIn"), nullptr);
  EXPECT_EQ(FindSymbol(table, "_PortIn")->address, 0x014F);
  EXPECT_EQ(FindSymbol(table, "_main")->address, 0x0341);
  EXPECT_EQ(FindSymbol(table, "s__CODE")->address, 0x0100);
  ASSERT_NE(FindSymbol(table, "_BankOneGreeting"), nullptr);
  EXPECT_EQ(FindSymbol(table, "_BankOneGreeting")->address, 0x8000);
  EXPECT_EQ(FindSymbol(table, "_BankOneGreeting")->bank, 1);
  EXPECT_EQ(FindSymbol(table, "_score")->bank, -1);
}

TEST_F(SymbolFiles, ABankLinksMapGivesItsWindowSymbolsThatBank) {
  const char* symbols =
      "      Value  Global                              Global Defined In Module\n"
      "     00000234  _KovaSaveBatteryRam\n"
      "     00008010  _Greeting                          texts\n";
  const std::string bank = Write("bank2.map", std::string("Area  Addr  Size  Decimal Bytes\n"
                                                          "_CODE  00000000  00000000 =  0. bytes\n"
                                                          "_BANK2  00008000  00000604 =  1540. "
                                                          "bytes (REL,CON)\n") +
                                                  symbols);
  const std::string fixed = Write("main.map", std::string("_BANK0  00008000  00000A97 =  2711. "
                                                          "bytes (REL,CON)\n") +
                                                  symbols);
  struct Case {
    std::string path;
    int window_bank;
  };
  for (const Case& c : {Case{bank, 2}, Case{fixed, 0}}) {
    SymbolTable table;
    std::string error;
    ASSERT_TRUE(LoadSymbols(c.path, &table, &error)) << error;
    EXPECT_EQ(FindSymbol(table, "_Greeting")->bank, c.window_bank) << c.path;
    EXPECT_EQ(FindSymbol(table, "_KovaSaveBatteryRam")->bank, -1) << c.path;
  }
}

TEST_F(SymbolFiles, ReadsPlainListsWithCommentsAndBankQualifiers) {
  const std::string path = Write("list.sym",
                                 "# hand-written\n"
                                 "start 0x0000\n"
                                 "\n"
                                 "vblank 0046h   ; the frame interrupt\n"
                                 "message 3:0x9000\n"
                                 "counter 57600\n");
  SymbolTable table;
  std::string error;
  ASSERT_TRUE(LoadSymbols(path, &table, &error)) << error;
  EXPECT_EQ(FindSymbol(table, "start")->address, 0x0000);
  EXPECT_EQ(FindSymbol(table, "vblank")->address, 0x0046);
  EXPECT_EQ(FindSymbol(table, "message")->address, 0x9000);
  EXPECT_EQ(FindSymbol(table, "message")->bank, 3);
  EXPECT_EQ(FindSymbol(table, "counter")->address, 0xE100);
}

TEST_F(SymbolFiles, BrokenFilesAreRefusedWithTheirLineAndNothingAdded) {
  struct Case {
    const char* name;
    const char* contents;
    const char* error;  // after the path
  };
  const Case cases[] = {
      {"empty.sym", "", ": no symbols"},
      {"comments.sym", "# nothing\n\n", ": no symbols"},
      {"one_word.sym", "start 0x0000\nlonely\n", ":2: not a symbol line (NAME ADDRESS)"},
      {"three_words.sym", "a 1 2\n", ":1: not a symbol line (NAME ADDRESS)"},
      {"bad_number.sym", "start 0xZZ\n", ":1: not a symbol line (NAME ADDRESS)"},
      {"too_large.sym", "start 0x100000\n", ":1: not a symbol line (NAME ADDRESS)"},
      {"bank_16.sym", "start 16:0x9000\n", ":1: not a symbol line (NAME ADDRESS)"},
      {"bank_outside.sym", "start 1:0x1234\n", ":1: not a symbol line (NAME ADDRESS)"},
      {"number_name.sym", "1abc 0x10\n", ":1: not a symbol line (NAME ADDRESS)"},
      {"short_def.noi", "DEF _main 0x100\nDEF _x\n", ":2: not a symbol line (NAME ADDRESS)"},
      {"bad_def.noi", "DEF _main zz\n", ":1: not a symbol line (NAME ADDRESS)"},
      {"no_globals.map", "Area Addr Size\n_CODE 00000100 00000010\n", ": no symbols"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.name, c.contents);
    SymbolTable table;
    table.symbols.push_back({"kept", 0x1234, -1});
    std::string error;
    EXPECT_FALSE(LoadSymbols(path, &table, &error)) << c.name;
    EXPECT_EQ(error, path + c.error);
    EXPECT_EQ(table.symbols.size(), 1u) << c.name;
  }
  SymbolTable table;
  std::string error;
  EXPECT_FALSE(LoadSymbols((directory_ / "missing.noi").string(), &table, &error));
  EXPECT_EQ(error, (directory_ / "missing.noi").string() + ": cannot be read");
}

TEST(SymbolLookup, NamesWithoutSdccsUnderscoreFindTheCSymbol) {
  SymbolTable table;
  table.symbols = {{"_main", 0x0341, -1}, {"main_loop", 0x0400, -1}};
  EXPECT_EQ(FindSymbol(table, "main")->address, 0x0341);
  EXPECT_EQ(FindSymbol(table, "_main")->address, 0x0341);
  EXPECT_EQ(FindSymbol(table, "main_loop")->address, 0x0400);
  EXPECT_EQ(FindSymbol(table, "loop"), nullptr);
  EXPECT_EQ(FindSymbol(table, "ain"), nullptr);
}

TEST(SymbolLookup, NearestSymbolStaysInTheAddressesRegionAndBank) {
  SymbolTable table;
  // The area starts come first, as in the linker's files, and never name an address.
  table.symbols = {{"s__CODE", 0x0100, -1}, {"s__DATA", 0xE100, -1}, {"_main", 0x0341, -1},
                   {"_tail", 0x7F00, -1},   {"_Service", 0x8000, 0}, {"_Text", 0x8000, 1},
                   {"_TextEnd", 0x8800, 1}, {"_score", 0xE100, -1}};
  struct Case {
    uint16_t address;
    int bank;
    const char* described;  // "" when no symbol lies at or below in the region
  };
  const Case cases[] = {
      {0x0341, -1, "_main"},
      {0x0353, -1, "_main+0x12"},
      {0x0340, -1, ""},
      {0x0100, -1, ""},  // only the area start s__CODE
      {0x7FFF, -1, "_tail+0xff"},
      {0x8004, 0, "_Service+0x4"},  // not _tail: the window is its own region
      {0x8004, 1, "_Text+0x4"},
      {0x8900, 1, "_TextEnd+0x100"},
      {0x9000, 2, ""},         // no symbol in bank 2
      {0xE000, -1, ""},        // not _TextEnd: the RAM is its own region
      {0xE100, -1, "_score"},  // not s__DATA
      {0xE105, -1, "_score+0x5"},
      {0xFFFF, -1, "_score+0x1eff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeAddress(table, c.address, c.bank), c.described)
        << std::hex << c.address << " bank " << c.bank;
  }
  ASSERT_NE(NearestSymbol(table, 0x8004, 1), nullptr);
  EXPECT_EQ(NearestSymbol(table, 0x8004, 1)->bank, 1);
  EXPECT_EQ(NearestSymbol(table, 0x0100, -1), nullptr);
  EXPECT_EQ(SymbolAt(table, 0x0100, -1), nullptr);
  ASSERT_NE(SymbolAt(table, 0xE100, -1), nullptr);
  EXPECT_EQ(SymbolAt(table, 0xE100, -1)->name, "_score");
  EXPECT_EQ(FindSymbol(table, "s__DATA")->address, 0xE100);
}

}  // namespace
