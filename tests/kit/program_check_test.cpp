// kova-program's check of a board program: the documented Z80 instruction set with its
// lengths, the listing check that fails the build on an undocumented instruction or on one
// the image does not hold, and the memory plan.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "program_image.h"
#include "support/programs.h"
#include "z80_decode.h"

namespace {

struct DecodeCase {
  std::vector<uint8_t> bytes;
  bool documented;
  int length;
  const char* what;
};

TEST(ProgramZ80Decode, DocumentedFormsAndTheirLengths) {
  const DecodeCase cases[] = {
      {{0x00}, true, 1, "NOP"},
      {{0x3E, 0x05}, true, 2, "LD A,n"},
      {{0x21, 0x34, 0x12}, true, 3, "LD HL,nn"},
      {{0x18, 0xFE}, true, 2, "JR d"},
      {{0xCD, 0x00, 0x10}, true, 3, "CALL nn"},
      {{0xC8}, true, 1, "RET Z"},
      {{0xCB, 0x7E}, true, 2, "BIT 7,(HL)"},
      {{0xCB, 0x3F}, true, 2, "SRL A"},
      {{0xED, 0x78}, true, 2, "IN A,(C)"},
      {{0xED, 0x79}, true, 2, "OUT (C),A"},
      {{0xED, 0xB0}, true, 2, "LDIR"},
      {{0xED, 0x43, 0x00, 0xE0}, true, 4, "LD (nn),BC"},
      {{0xED, 0x6B, 0x00, 0xE0}, true, 4, "LD HL,(nn) (ED form)"},
      {{0xED, 0x5E}, true, 2, "IM 2"},
      {{0xED, 0x4D}, true, 2, "RETI"},
      {{0xED, 0x5F}, true, 2, "LD A,R"},
      {{0xDD, 0x21, 0x00, 0x7F}, true, 4, "LD IX,nn"},
      {{0xDD, 0xE9}, true, 2, "JP (IX)"},
      {{0xFD, 0xE5}, true, 2, "PUSH IY"},
      {{0xDD, 0x7E, 0x05}, true, 3, "LD A,(IX+d)"},
      {{0xDD, 0x36, 0x05, 0x10}, true, 4, "LD (IX+d),n"},
      {{0xFD, 0xCB, 0x04, 0xDE}, true, 4, "SET 3,(IY+d)"},
      {{0xDD, 0xCB, 0x04, 0x46}, true, 4, "BIT 0,(IX+d)"},
      {{0xDD, 0x7C}, false, 0, "LD A,IXH"},
      {{0xDD, 0x26, 0x05}, false, 0, "LD IXH,n"},
      {{0xFD, 0x6F}, false, 0, "LD IYL,A"},
      {{0xDD, 0x78}, false, 0, "DD before LD A,B"},
      {{0xFD, 0x3E, 0x05}, false, 0, "FD before LD A,n"},
      {{0xDD, 0xDD, 0x21}, false, 0, "DD DD"},
      {{0xDD, 0xCB, 0x04, 0x07}, false, 0, "RLC (IX+d),A"},
      {{0xDD, 0xCB, 0x04, 0x36}, false, 0, "SLL (IX+d)"},
      {{0xCB, 0x30}, false, 0, "SLL B"},
      {{0xCB, 0x37}, false, 0, "SLL A"},
      {{0xED, 0x70}, false, 0, "IN F,(C)"},
      {{0xED, 0x71}, false, 0, "OUT (C),0"},
      {{0xED, 0x4C}, false, 0, "NEG, duplicate"},
      {{0xED, 0x55}, false, 0, "RETN, duplicate"},
      {{0xED, 0x4E}, false, 0, "IM, duplicate"},
      {{0xED, 0x00}, false, 0, "ED 00"},
      {{0xED, 0xBC}, false, 0, "ED BC"},
      {{0x76}, false, 0, "HALT: does not wait here"},
      {{0xDB, 0x40}, false, 0, "IN A,(n): high byte 0"},
      {{0xD3, 0x43}, false, 0, "OUT (n),A: high byte 0"},
      {{0xC3, 0x00}, false, 0, "JP nn cut off"},
      {{0xDD}, false, 0, "a prefix alone"},
  };
  for (const DecodeCase& c : cases) {
    const Z80Decoded decoded = DecodeZ80(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(decoded.documented, c.documented) << c.what << ": " << decoded.reason;
    if (c.documented) {
      EXPECT_EQ(decoded.length, c.length) << c.what;
    } else {
      EXPECT_FALSE(decoded.reason.empty()) << c.what;
    }
  }
}

TEST(ProgramZ80Decode, EveryFirstByteDecodesOrIsRefused) {
  // Whatever follows, a decode never claims more bytes than it was given.
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const uint8_t bytes[4] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second), 0x01,
                                0x46};
      for (size_t available = 1; available <= 4; ++available) {
        const Z80Decoded decoded = DecodeZ80(bytes, available);
        if (decoded.documented) {
          ASSERT_GE(decoded.length, 1);
          ASSERT_LE(static_cast<size_t>(decoded.length), available);
        }
      }
    }
  }
}

class ProgramCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("kova-demo-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = directory_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

  std::filesystem::path directory_;
};

// An image with these bytes at 0x0100: LD A,5; OUT (C),0; RET.
ProgramImage SmallImage() {
  ProgramImage image;
  const uint8_t code[] = {0x3E, 0x05, 0xED, 0x71, 0xC9};
  image.bytes.assign(0x7F80, 0xFF);
  image.used.assign(0x7F80, false);
  for (size_t i = 0; i < sizeof code; ++i) {
    image.bytes[0x100 + i] = code[i];
    image.used[0x100 + i] = true;
  }
  return image;
}

TEST_F(ProgramCheck, AListingWithAnUndocumentedInstructionFails) {
  const ProgramImage image = SmallImage();
  const std::string listing =
      Write("code.rst",
            "                                      1 \t.area _CODE\n"
            "      000100 3E 05            [ 7]    2 \tld\ta, #5\n"
            "      000102 ED 71            [12]    3 \tout\t(c), 0\n"
            "      000104 C9               [10]    4 \tret\n"
            "      000105 ED 70 DD 7C              5 \t.db 0xED, 0x70, 0xDD, 0x7C\n");
  std::vector<std::string> problems;
  EXPECT_EQ(CheckListing(image, listing, 0, problems), 3u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("code.rst:3: out\t(c), 0: the undocumented ED 71"), std::string::npos)
      << problems[0];
}

TEST_F(ProgramCheck, ARefusedInstructionIsReportedWhereItsSourceIs) {
  // catch.c: a HALT in a one-line asm statement (line 3) and in an __asm block (line 8).
  const std::string c_file = Write("catch.c",
                                   "void Wait(void) {\n"
                                   "  KovaWaitFrames(1);\n"
                                   "  __asm__(\"halt\");\n"
                                   "}\n"
                                   "static void Stop(void) __naked {\n"
                                   "  __asm\n"
                                   "    ld a, #1\n"
                                   "      halt\n"
                                   "    ret\n"
                                   "  __endasm;\n"
                                   "}\n");
  ProgramImage image;
  image.bytes.assign(0x200, 0xFF);
  image.used.assign(0x200, true);
  image.bytes[0x100] = 0x76;
  image.bytes[0x101] = 0x3E;
  image.bytes[0x102] = 0x01;
  image.bytes[0x103] = 0x76;
  const std::string c_listing =
      Write("catch.rst", "                                    616 ;" + c_file +
                             ":1: void Wait(void) {\n"
                             "                                    618 ; Function Wait\n"
                             "                                    623 ;" +
                             c_file +
                             ":3: __asm__(\"halt\");\n"
                             "      000100 76               [ 4]  624 \thalt\n"
                             "                                    637 ;" +
                             c_file +
                             ":5: static void Stop(void) __naked {\n"
                             "                                    639 ; Function Stop\n"
                             "                                    644 ;" +
                             c_file +
                             ":10: __endasm;\n"
                             "      000101 3E 01            [ 7]  645 \tld a, #1\n"
                             "      000103 76               [ 4]  646 \t  halt\n");
  // An assembly source, and a listing of neither kind.
  const std::string assembly =
      Write("support.rst", "      000100 76               [ 4]   12 \thalt\n");
  const std::string bare = Write("bare.rst", "      000100 76               [ 4]   12 \thalt\n");
  std::vector<std::string> problems;
  EXPECT_EQ(CheckListing(image, c_listing, 0, problems), 3u);
  EXPECT_EQ(CheckListing(image, assembly, 0, problems, nullptr, "/sources/support.s"), 1u);
  EXPECT_EQ(CheckListing(image, bare, 0, problems), 1u);
  const std::string halt = ": halt: HALT (76) does not wait on this board";
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0], c_file + ":3: in Wait" + halt);
  EXPECT_EQ(problems[1], c_file + ":8: in Stop" + halt);
  EXPECT_EQ(problems[2], "/sources/support.s:12" + halt);
  EXPECT_EQ(problems[3], bare + ":1" + halt);
}

TEST_F(ProgramCheck, AListedInstructionMustBeInTheImage) {
  ProgramImage image = SmallImage();
  image.bytes[0x101] = 0x06;
  const std::string listing = Write("code.rst",
                                    "      000100 3E 05            [ 7]    2 \tld\ta, #5\n"
                                    "      000104 C9               [10]    4 \tret\n"
                                    "      009000 C9               [10]    5 \tret\n");
  std::vector<std::string> problems;
  EXPECT_EQ(CheckListing(image, listing, 0, problems), 3u);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("not in the image as listed at 0x100"), std::string::npos);
  EXPECT_NE(problems[1].find("not in the image as listed at 0x9000"), std::string::npos);
}

TEST_F(ProgramCheck, EveryImageByteMustComeFromAListing) {
  // Code at 0x0100 (5 bytes), a string over two listing lines at 0x0105 (9 bytes) and one
  // byte at 0x0110 that no listing accounts for.
  ProgramImage image = SmallImage();
  const char text[] = "HELLO, Z80";
  for (size_t i = 0; i < 9; ++i) {
    image.bytes[0x105 + i] = static_cast<uint8_t>(text[i]);
    image.used[0x105 + i] = true;
  }
  image.used[0x110] = true;
  const std::string listing =
      Write("code.rst",
            "      000100 3E 05            [ 7]    2 \tld\ta, #5\n"
            "      000102 ED 79            [12]    3 \tout\t(c), a\n"
            "      000104 C9               [10]    4 \tret\n"
            "      000105 48 45 4C 4C 4F 2C 20    5 \t.ascii \"HELLO, Z8\"\n"
            "             5A 38\n"
            "                           00FFF0    6 _Register\t=\t0xfff0\n");
  image.bytes[0x103] = 0x79;
  std::vector<std::string> problems;
  std::vector<bool> listed(image.bytes.size(), false);
  EXPECT_EQ(CheckListing(image, listing, 0, problems, &listed), 3u);
  EXPECT_TRUE(problems.empty());
  const std::vector<std::string> unlisted = CheckAllListed(image, listed);
  ASSERT_EQ(unlisted.size(), 1u);
  EXPECT_NE(unlisted[0].find("image offsets 0x110-0x110 come from no listing"), std::string::npos)
      << unlisted[0];
}

TEST_F(ProgramCheck, HexFilesAreLaidOutAtRomOffsets) {
  // Two bytes at 0x0100 in the fixed ROM, two at 0x8000 of bank 1 (image offset 0x10000).
  const std::string fixed = Write("fixed.ihx", ":020100003E05BA\n:00000001FF\n");
  const std::string bank = Write("bank.ihx", ":02800000C9C9EC\n:00000001FF\n");
  ProgramImage image;
  std::string error;
  ASSERT_TRUE(AddHexFile(image, fixed, 0, error)) << error;
  ASSERT_TRUE(AddHexFile(image, bank, 1, error)) << error;
  ASSERT_EQ(image.bytes.size(), 0x10002u);
  EXPECT_EQ(image.bytes[0x100], 0x3E);
  EXPECT_EQ(image.bytes[0x101], 0x05);
  EXPECT_EQ(image.bytes[0x102], 0xFF);  // unused bytes read as erased ROM
  EXPECT_EQ(image.bytes[0x10000], 0xC9);
  // The same bytes again overlap; a byte in the battery RAM is no ROM.
  EXPECT_FALSE(AddHexFile(image, fixed, 0, error));
  EXPECT_NE(error.find("two areas put bytes at 0x100"), std::string::npos) << error;
  EXPECT_FALSE(AddHexFile(image, Write("ram.ihx", ":01E00000001F\n"), 0, error));
  EXPECT_NE(error.find("outside the program ROM"), std::string::npos) << error;
  EXPECT_FALSE(AddHexFile(image, Write("bad.ihx", ":020100003E05BB\n"), 0, error));
  EXPECT_NE(error.find("wrong record checksum"), std::string::npos) << error;
}

TEST_F(ProgramCheck, BrokenHexRecordsAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* error;
  } const cases[] = {
      {"020100003E05BA\n", "hex.ihx:1: not an Intel HEX record"},
      {":0201000G3E05BA\n", "hex.ihx:1: not an Intel HEX record"},
      {":020100003E05B\n", "hex.ihx:1: not an Intel HEX record"},
      {":020100003E05BA00\n", "hex.ihx:1: not an Intel HEX record"},
      {":02010000 E05BA\n", "hex.ihx:1: not an Intel HEX record"},
      {":020100003E0-BA\n", "hex.ihx:1: not an Intel HEX record"},
      {":020100003E05BB\n", "hex.ihx:1: wrong record checksum"},
      {":0100\n", "hex.ihx:1: not an Intel HEX record"},
      {":00000001FF\n:0201000X3E05BA\n", nullptr},  // nothing after the end record is read
      {"\n:02010000+E05BA\n", "hex.ihx:2: not an Intel HEX record"},
      {":", "hex.ihx:1: not an Intel HEX record"},
  };
  for (const Case& c : cases) {
    ProgramImage image;
    std::string error;
    const bool added = AddHexFile(image, Write("hex.ihx", c.text), 0, error);
    if (c.error == nullptr) {
      EXPECT_TRUE(added) << c.text << error;
    } else {
      EXPECT_FALSE(added) << c.text;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << error;
    }
  }
}

TEST_F(ProgramCheck, TheMemoryPlanIsKeptAndAStoreTooSmallSaysByHowMuch) {
  ProgramImage image;
  image.bytes.assign(0x8000, 0xFF);
  image.used.assign(0x8000, false);
  struct Case {
    std::vector<MapArea> areas;
    uint32_t variables;   // where the variables start
    const char* problem;  // nullptr: none
  } const cases[] = {
      {{{"_CODE", 0x0100, 0x6F00}}, 0xE100, nullptr},
      {{{"_CODE", 0x0100, 0x6F01}},
       0xE100,
       "the fixed ROM needs 28417 bytes, 1 more than the 28416 of 0x0100-0x6FFF (the overlay "
       "covers 0x7000-0x707F at power-on): _CODE 0x0100-0x7000 28417 bytes"},
      {{{"_HOME", 0x0100, 0x0010},
        {"_CODE", 0x0110, 0x7E00},
        {"_INITIALIZER", 0x7F10, 0x0020},
        {"_GSINIT", 0x7F30, 0},
        {"_GSFINAL", 0x7F30, 0x0001}},
       0xE100,
       "the fixed ROM needs 32305 bytes, 3889 more than the 28416 of 0x0100-0x6FFF (the overlay "
       "covers 0x7000-0x707F at power-on): _HOME 0x0100-0x010F 16 bytes, _CODE 0x0110-0x7F0F "
       "32256 bytes, _INITIALIZER 0x7F10-0x7F2F 32 bytes, _GSFINAL 0x7F30-0x7F30 1 byte"},
      {{{"_BANK0", 0x8000, 0x6000}}, 0xE100, nullptr},
      {{{"_BANK0", 0x8000, 0x6001}},
       0xE100,
       "bank 0 needs 24577 bytes, 1 more than the 24576 of the bank window 0x8000-0xDFFF: _BANK0 "
       "0x8000-0xE000 24577 bytes"},
      {{{"_DATA", 0xE100, 0x1000}}, 0xE100, nullptr},
      {{{"_DATA", 0xE000, 0x10}},
       0xE100,
       "_DATA (0xE000-0xE00F) overlaps the battery RAM blocks below 0xE100"},
      {{{"_INITIALIZED", 0xF000, 0x0C01}},
       0xE100,
       "the variables need 6913 bytes, 1 more than the 6912 of 0xE100-0xFBFF (the stack's "
       "reserve is 0xFC00-0xFFEF): _INITIALIZED 0xF000-0xFC00 3073 bytes"},
      {{{"_DATA", 0xE200, 0x1900}, {"_INITIALIZED", 0xFB00, 0x0200}},
       0xE200,
       "the variables need 6912 bytes, 256 more than the 6656 of 0xE200-0xFBFF (the stack's "
       "reserve is 0xFC00-0xFFEF): _DATA 0xE200-0xFAFF 6400 bytes, _INITIALIZED 0xFB00-0xFCFF "
       "512 bytes"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> problems = CheckAreas(c.areas, c.variables);
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.areas[0].name;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.areas[0].name;
    EXPECT_EQ(problems[0].find(c.problem), 0u) << problems[0];
  }
  // The overlay page's ROM must stay 0xFF, the trap under the overlay RAM.
  image.bytes[0x7F10] = 0x00;
  const std::vector<std::string> problems = CheckImage(image);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("overlay page's ROM byte at 0x7F10"), std::string::npos);
}

TEST_F(ProgramCheck, ABankLinkHoldsItsOwnAreaInTheWindowAndNoVariables) {
  struct Case {
    MapArea area;
    const char* problem;  // nullptr: none
  } const cases[] = {
      {{"_BANK3", 0x8000, 0x6000}, nullptr},
      {{"_BANK3", 0x8000, 0x6001},
       "bank 3 needs 24577 bytes, 1 more than the 24576 of the bank window 0x8000-0xDFFF: _BANK3 "
       "0x8000-0xE000 24577 bytes"},
      {{"_BANK3", 0x8000, 0x8000},
       "bank 3 needs 32768 bytes, 8192 more than the 24576 of the bank window 0x8000-0xDFFF: "
       "_BANK3 0x8000-0xFFFF 32768 bytes"},
      {{"_DATA", 0x0000, 0x0001}, "bank 3: _DATA (0x0000-0x0000) is not the bank's code"},
      {{"_INITIALIZER", 0x800F, 0x0002}, "bank 3: _INITIALIZER (0x800F-0x8010) is not the bank's"},
      {{"_BANK1", 0x8000, 0x0010}, "bank 3: _BANK1 (0x8000-0x800F) is not the bank's"},
      {{"_DATA", 0x0000, 0x0000}, nullptr},  // empty areas are every link's
  };
  for (const Case& c : cases) {
    const std::vector<std::string> problems = CheckBankLayout(3, {c.area});
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.area.name;
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.area.name;
      EXPECT_EQ(problems[0].find(c.problem), 0u) << problems[0];
    }
  }
}

// Intel HEX records of `count` bytes `value` from `address`, 16 a record.
std::string HexRecords(uint32_t address, uint32_t count, uint8_t value) {
  std::string text;
  for (uint32_t done = 0; done < count; done += 16) {
    const uint32_t n = std::min<uint32_t>(16, count - done), at = address + done;
    uint8_t sum = static_cast<uint8_t>(n + (at >> 8) + at);
    char line[64];
    std::snprintf(line, sizeof line, ":%02X%04X00", n, at);
    text += line;
    for (uint32_t i = 0; i < n; ++i) {
      std::snprintf(line, sizeof line, "%02X", value);
      text += line;
      sum = static_cast<uint8_t>(sum + value);
    }
    std::snprintf(line, sizeof line, "%02X\n", static_cast<uint8_t>(-sum));
    text += line;
  }
  return text;
}

TEST_F(ProgramCheck, ACodeAreaTooBigIsReportedAsSuchNotAsTheOverlapItCauses) {
  // _CODE runs over the overlay page's 0xFF bytes at 0x7F00: the linker writes both.
  const std::string map =
      Write("main.map",
            "_CODE                               00000100    00007E10 =       32272. bytes "
            "(REL,CON)\n");
  const std::string hex = Write("main.ihx", HexRecords(0x0100, 0x7E10, 0x00) +
                                                HexRecords(0x7F00, 0x80, 0xFF) + ":00000001FF\n");
  const ProgramResult result =
      RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-program --out " + Write("out.bin", "") +
                 " --map " + map + " --main " + hex + " 2>&1");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.output,
            "kova-program: the fixed ROM needs 32272 bytes, 3856 more than the 28416 of "
            "0x0100-0x6FFF (the overlay covers 0x7000-0x707F at power-on): _CODE 0x0100-0x7F0F "
            "32272 bytes\n");
}

TEST_F(ProgramCheck, AVariableInABankFileIsNamedWithItsFile) {
  const std::vector<MapArea> areas = {{"_DATA", 0x0000, 0x0002},
                                      {"_INITIALIZED", 0x0002, 0x0001},
                                      {"_BANK2", 0x8000, 0x002C},
                                      {"_INITIALIZER", 0x802C, 0x0001}};
  const std::vector<PlacedVariable> variables = {{"counter", "/game/texts.c", 0x0000, 2},
                                                 {"flags", "/game/texts.c", 0x0002, 1},
                                                 {"table", "/game/texts.c", 0x8010, 16}};
  const std::string rule =
      ": bank files hold code and constants; variables belong in the fixed ROM's files, "
      "declared extern in the bank's";
  EXPECT_EQ(CheckBankLayout(2, areas, variables),
            (std::vector<std::string>{
                "bank 2: /game/texts.c: the variable counter (_DATA, 2 bytes)" + rule,
                "bank 2: /game/texts.c: the variable flags (_INITIALIZED, 1 byte)" + rule}));
  // Without the debug records, the areas are all that can be named.
  EXPECT_EQ(CheckBankLayout(2, areas).size(), 3u);
}

TEST_F(ProgramCheck, AMapListsEachAreaOnce) {
  // The linker's map repeats the area table on every page of symbols.
  const std::string page =
      "Area                                    Addr        Size        Decimal Bytes (Attributes)\n"
      "_CODE                               00000100    000086B5 =       34485. bytes (REL,CON)\n";
  std::vector<MapArea> areas;
  std::string error;
  ASSERT_TRUE(ReadMapAreas(Write("main.map", page + page + page), areas, error)) << error;
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].size, 0x86B5u);
}

TEST_F(ProgramCheck, AListingsStaticLabelsAndFixedAddressVariablesAreFoundAndNoOthers) {
  const std::string listing =
      Write("hello.rst",
            "                                     40 ;--------------------------------\n"
            "      00E103                         42 _keys_before:\n"
            "      000472                         72 _SetColours:\n"
            "      000472 21 00 00         [10]   73 \tld\thl, #0x0000\n"
            "      0004A1                         90 00101$:\n"
            "      0005AC                        307 _main::\n"
            "      0005B0                        310 _odd: ; a comment after\n"
            "      0005B4                        311 _two:words:\n"
            "                           00E000    41 _saved\t=\t0xe000\n"
            "                           000010    44 LIMIT\t=\t0x0010\n");
  const std::vector<ListedLabel> labels = ListingLabels(listing);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].name, "_keys_before");
  EXPECT_EQ(labels[0].address, 0xE103u);
  EXPECT_EQ(labels[1].name, "_SetColours");
  EXPECT_EQ(labels[1].address, 0x0472u);
  EXPECT_EQ(labels[2].name, "_saved");
  EXPECT_EQ(labels[2].address, 0xE000u);
}

}  // namespace
