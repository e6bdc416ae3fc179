// `cmake --install` into a scratch prefix: the core and its info file land where Debian's
// RetroArch looks with the prefix /usr (its libretro_directory and libretro_info_path), and
// the installed core is one a frontend loads and plays.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend.h"
#include "support/programs.h"

namespace {

TEST(LibretroInstall, PutsTheCoreAndItsInfoFileWhereRetroArchLooks) {
  ScratchDirectory scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::filesystem::path prefix = scratch.path() / "usr";
  const ProgramResult result =
      RunProgram(std::string(KOVA_CMAKE) + " --install " + KOVA_BINARY_DIR + " --prefix " +
                 prefix.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;

  const std::filesystem::path core =
      prefix / "lib" / KOVA_LIBRARY_ARCHITECTURE / "libretro" / "kova_libretro.so";
  const std::filesystem::path info = prefix / "share" / "libretro" / "info" / "kova_libretro.info";
  ASSERT_TRUE(std::filesystem::exists(core)) << result.output;
  ASSERT_TRUE(std::filesystem::exists(info)) << result.output;

  // The info file says what RetroArch shows and expects of the core.
  std::ifstream file(info);
  std::stringstream text;
  text << file.rdbuf();
  for (const char* line :
       {"display_name = \"kova (Z80 mahjong arcade board)\"", "supported_extensions = \"bxp\"",
        "corename = \"kova\"", "savestate = \"true\"", "savestate_features = \"deterministic\"",
        "needs_fullpath = \"true\"", "supports_no_game = \"false\"", "libretro_saves = \"true\""}) {
    EXPECT_NE(text.str().find(std::string("\n") + line + "\n"), std::string::npos) << line;
  }
  for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
    EXPECT_NE(text.str().find(file), std::string::npos) << file << " is not named as required";

  // The installed core plays the demo.
  Frontend frontend{core};
  ASSERT_TRUE(frontend.loaded());
  ASSERT_TRUE(frontend.LoadGame(CopyDemoRomSet(scratch.path())));
  EXPECT_EQ(frontend.RunFrame().width, 640u);
}

}  // namespace
