// A board program's build follows its manifest's files: after a sheet grows, the layout header
// gives the sheets after it their new words and the ROM set holds the new picture; after a
// sound changes, the sample ROM is packed again; with nothing changed, nothing is redone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/png_files.h"
#include "support/programs.h"

namespace {

class Rebuild : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("kova-rebuild-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "art");
    WriteProject("SOURCES grow.c");
    std::ofstream(root_ / "grow.c") << "#include <kova.h>\n#include \"grow_layout.h\"\n"
                                       "void main(void) {\n"
                                       "  KovaBlitCopy(0, 0, GFX_SECOND, 3, 1, 0);\n"
                                       "}\n"
                                       "void KovaTrap(void) {\n"
                                       "}\n";
    std::ofstream(root_ / "art/grow.manifest")
        << "rate 6060\nsheet first first.png\n"
           "sheet second second.png\nsound chime chime.wav\n";
    WriteSheet("first.png", 2, 1);
    WriteSheet("second.png", 1, 2);
    WriteSound(100);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // A 3-pixel wide sheet of `rows` rows of pen `pen`.
  void WriteSheet(const char* name, int rows, uint8_t pen) const {
    const std::vector<uint8_t> pixels(3 * rows, pen);
    ASSERT_TRUE(WritePng((root_ / "art" / name).string(), 3, rows, PngPixels::Grey, pixels.data()));
  }
  // 600 samples of a square wave of `amplitude`, mono 16-bit at 6,060 Hz.
  void WriteSound(int16_t amplitude) const {
    std::vector<int16_t> samples(600);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = (i / 20) % 2 ? amplitude : static_cast<int16_t>(-amplitude);
    const uint32_t data = static_cast<uint32_t>(2 * samples.size()), rate = 6060, bytes = 2 * rate;
    const uint32_t riff = 36 + data, format_size = 16;
    const uint16_t pcm = 1, channels = 1, align = 2, bits = 16;
    std::ofstream file(root_ / "art/chime.wav", std::ios::binary);
    auto put = [&file](const void* value, size_t size) {
      file.write(static_cast<const char*>(value), static_cast<std::streamsize>(size));
    };
    put("RIFF", 4), put(&riff, 4), put("WAVEfmt ", 8), put(&format_size, 4), put(&pcm, 2);
    put(&channels, 2), put(&rate, 4), put(&bytes, 4), put(&align, 2), put(&bits, 2);
    put("data", 4), put(&data, 4), put(samples.data(), data);
  }

  // The project's CMakeLists.txt, its program made of `files` ("SOURCES a.c BANK1 b.c").
  void WriteProject(const std::string& files) const {
    std::ofstream(root_ / "CMakeLists.txt")
        << "cmake_minimum_required(VERSION 3.25)\nproject(grow NONE)\ninclude(" << KOVA_SOURCE_DIR
        << "/sdk/cmake/KovaBoard.cmake)\n"
        << "kova_board_program(grow " << files
        << " MANIFEST art/grow.manifest LAYOUT_HEADER grow_layout.h)\n";
  }
  // Configures the project with the build's kova-tool and kova-program.
  ProgramResult Configure() const {
    return RunProgram(
        std::string(KOVA_CMAKE) + " -S " + root_.string() + " -B " + (root_ / "build").string() +
        " -G Ninja -DKOVA_TOOL_kova-tool=" + KOVA_BINARY_DIR +
        "/kova-tool -DKOVA_TOOL_kova-program=" + KOVA_BINARY_DIR + "/kova-program 2>&1");
  }
  ProgramResult Build() const {
    return RunProgram(std::string(KOVA_CMAKE) + " --build " + (root_ / "build").string() + " 2>&1");
  }
  std::string Built(const char* file) const {
    const std::vector<uint8_t> bytes = ReadFileBytes(root_ / "build" / file);
    return std::string(bytes.begin(), bytes.end());
  }

  std::filesystem::path root_;
};

TEST_F(Rebuild, TheLayoutHeaderAndTheRomSetFollowTheManifestsFiles) {
  ProgramResult result = Configure();
  ASSERT_EQ(result.status, 0) << result.output;
  result = Build();
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(Built("grow_include/grow_layout.h").find("#define GFX_SECOND 0x000002UL"),
            std::string::npos)
      << Built("grow_include/grow_layout.h");
  const std::string graphics = Built("grow/KOVA.EXP"), samples = Built("grow/KOVA.CCE");
  const std::string program = Built("grow/KOVA.BXP");

  result = Build();
  EXPECT_NE(result.output.find("no work to do"), std::string::npos) << result.output;

  WriteSheet("first.png", 5, 1);
  result = Build();
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(Built("grow_include/grow_layout.h").find("#define GFX_SECOND 0x000005UL"),
            std::string::npos)
      << Built("grow_include/grow_layout.h");
  EXPECT_TRUE(Built("grow/KOVA.EXP") != graphics) << "the graphics ROM packed again";
  EXPECT_TRUE(Built("grow/KOVA.BXP") != program) << "the program compiled against the new header";

  WriteSound(9000);
  result = Build();
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_TRUE(Built("grow/KOVA.CCE") != samples) << "the sample ROM packed again";
}

// An instruction the board does not run as written stops the build, named at its source: the
// C file's line (an __asm block's own line) and function, or the assembly file's line.
TEST_F(Rebuild, ARefusedInstructionIsNamedAtItsSourceLine) {
  std::ofstream(root_ / "grow.c", std::ios::app) << "void Pause(void) {\n"
                                                    "  __asm\n"
                                                    "    nop\n"
                                                    "    halt\n"
                                                    "  __endasm;\n"
                                                    "}\n";
  std::ofstream(root_ / "wait.s") << "        .module wait\n"
                                     "        .area   _CODE\n"
                                     "_Wait::\n"
                                     "        halt\n"
                                     "        ret\n";
  WriteProject("SOURCES grow.c wait.s");
  ProgramResult result = Configure();
  ASSERT_EQ(result.status, 0) << result.output;
  result = Build();
  EXPECT_NE(result.status, 0);
  const std::string halt = ": halt: HALT (76) does not wait on this board\n";
  EXPECT_NE(
      result.output.find("kova-program: " + (root_ / "grow.c").string() + ":11: in Pause" + halt),
      std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("kova-program: " + (root_ / "wait.s").string() + ":4" + halt),
            std::string::npos)
      << result.output;
}

// A variable in a bank file stops the build, named with its C file.
TEST_F(Rebuild, AVariableInABankFileIsNamedWithItsFile) {
  std::ofstream(root_ / "entries.c") << "const int entries[1] = {0};\n";
  std::ofstream(root_ / "texts.c") << "int counter;\n"
                                      "int Count(void) {\n"
                                      "  return ++counter;\n"
                                      "}\n";
  WriteProject("SOURCES grow.c BANK1 entries.c texts.c");
  ProgramResult result = Configure();
  ASSERT_EQ(result.status, 0) << result.output;
  result = Build();
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("kova-program: bank 1: " + (root_ / "texts.c").string() +
                               ": the variable counter (_DATA, 2 bytes): bank files hold code and "
                               "constants"),
            std::string::npos)
      << result.output;
}

// A call to a __banked function stops the build with the way the SDK calls into a bank.
TEST_F(Rebuild, ABankedCallIsRefusedWithTheWayToCallABank) {
  std::ofstream(root_ / "grow.c", std::ios::app) << "void Far(void) __banked;\n"
                                                    "void CallFar(void) {\n"
                                                    "  Far();\n"
                                                    "}\n";
  ProgramResult result = Configure();
  ASSERT_EQ(result.status, 0) << result.output;
  result = Build();
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find("grow: a call to a __banked function, which the SDK does not link: "
                               "call into a bank through the entry table its first file holds"),
            std::string::npos)
      << result.output;
}

}  // namespace
