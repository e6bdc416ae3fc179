// The SDK's CMake module in script mode: the build's manifest is the author's with the program
// line added and every sheet and sound path made absolute; an author's own program line is
// refused with the reason. A bank link is given the fixed ROM's symbols its objects use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/programs.h"

namespace {

class BoardModule : public testing::Test {
 protected:
  void SetUp() override {
    directory_ =
        std::filesystem::temp_directory_path() / ("kova-module-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_ / "art");
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Runs the manifest writer on `manifest`; returns its status, the output in `written`.
  int WriteManifest(const std::string& manifest, std::string* written, std::string* output) {
    const std::filesystem::path in = directory_ / "art" / "game.manifest";
    const std::filesystem::path out = directory_ / "build.manifest";
    std::ofstream(in) << manifest;
    const ProgramResult result = RunProgram(
        std::string(KOVA_CMAKE) + " -DMANIFEST=" + in.string() + " -DIMAGE=/images/game.bin" +
        " -DOUTPUT=" + out.string() + " -P " + KOVA_SOURCE_DIR + "/sdk/cmake/KovaBoard.cmake 2>&1");
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    *written = text.str();
    *output = result.output;
    return result.status;
  }

  std::filesystem::path directory_;
};

TEST_F(BoardModule, TheBuildManifestNamesTheImageAndAbsolutePaths) {
  std::string written, output;
  ASSERT_EQ(WriteManifest("rate 7575\n"
                          "# a comment stays\n"
                          "sheet tiles tiles.png   # sixteen tiles\n"
                          "sheet title \"title screen.png\" at 0x10000\n"
                          "sheet font /fonts/font.png\n"
                          "sound coin sfx/coin.wav bank 1 phrase 5\n",
                          &written, &output),
            0)
      << output;
  const std::string art = (directory_ / "art").string();
  EXPECT_EQ(written.substr(written.find('\n') + 1),
            "program \"/images/game.bin\"\n"
            "rate 7575\n"
            "# a comment stays\n"
            "sheet tiles \"" +
                art +
                "/tiles.png\"   # sixteen tiles\n"
                "sheet title \"" +
                art +
                "/title screen.png\" at 0x10000\n"
                "sheet font \"/fonts/font.png\"\n"
                "sound coin \"" +
                art + "/sfx/coin.wav\" bank 1 phrase 5\n");
}

TEST_F(BoardModule, AnAuthorsProgramLineIsRefused) {
  std::string written, output;
  EXPECT_NE(WriteManifest("program build/game.bin\nsheet tiles tiles.png\n", &written, &output), 0);
  // CMake wraps its error messages: compare with the blanks run together.
  std::string message;
  for (char c : output) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!message.empty() && message.back() != ' ') message += ' ';
    } else {
      message += c;
    }
  }
  EXPECT_NE(message.find("game.manifest: the build adds the program line; remove it"),
            std::string::npos)
      << output;
  EXPECT_TRUE(written.empty());
}

TEST_F(BoardModule, ABankLinkGetsTheFixedRomsSymbolsItUsesAndNoOthers) {
  const std::filesystem::path noi = directory_ / "main.noi";
  std::ofstream(noi) << "DEF s__CODE 0x100\n"
                        "DEF _KovaBlitCopy 0x2A0\n"
                        "DEF __mulint 0x1C4\n"
                        "DEF _score 0xE104\n"
                        "DEF _BankZeroHelper 0x8123\n"
                        "DEF _Unused 0x300\n"
                        "DEF _Shared 0x310\n";
  // ASxxxx objects: "S NAME Ref..." for a use, "S NAME Def..." for a definition.
  const std::filesystem::path first = directory_ / "entries.rel";
  const std::filesystem::path second = directory_ / "texts.rel";
  std::ofstream(first) << "XL2\nH 2 areas 3 global symbols\nS .__.ABS. Def000000\n"
                          "S _DrawTitle Ref000000\nS _Bank1Entries Def000000\n";
  std::ofstream(second) << "XL2\nS _KovaBlitCopy Ref000000\nS __mulint Ref000000\n"
                           "S _score Ref000000\nS _BankZeroHelper Ref000000\n"
                           "S _Shared Ref000000\nS _Shared Def000004\nS _DrawTitle Def000010\n";
  const std::filesystem::path out = directory_ / "bank1_fixed.lk";
  const ProgramResult result = RunProgram(std::string(KOVA_CMAKE) + " -DNOI=" + noi.string() +
                                          " \"-DOBJECTS=" + first.string() + ";" + second.string() +
                                          "\" -DOUTPUT=" + out.string() + " -P " + KOVA_SOURCE_DIR +
                                          "/sdk/cmake/KovaBoard.cmake 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  std::ifstream file(out);
  std::stringstream text;
  text << file.rdbuf();
  // Not bank 0's helper (the window holds bank 1 then), nothing unused, nothing the bank
  // defines itself.
  EXPECT_EQ(text.str(), "-g _KovaBlitCopy=0x2A0\n-g __mulint=0x1C4\n-g _score=0xE104\n");
}

}  // namespace
