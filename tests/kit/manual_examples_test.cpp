// The C examples of the board's manual and of the README's section for program authors
// compile with SDCC against the SDK's header, without a warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/programs.h"

namespace {

// The ```c blocks of a Markdown file.
std::vector<std::string> CodeBlocks(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> blocks;
  std::string line;
  bool inside = false;
  while (std::getline(file, line)) {
    if (!inside && line == "```c") {
      inside = true;
      blocks.emplace_back();
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

TEST(ManualExamples, CompileAgainstTheSdk) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-manual-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  for (const char* document : {"docs/board.md", "README.md"}) {
    const std::vector<std::string> blocks =
        CodeBlocks(std::filesystem::path(KOVA_SOURCE_DIR) / document);
    ASSERT_FALSE(blocks.empty()) << document << " has no C example";
    for (size_t i = 0; i < blocks.size(); ++i) {
      const std::filesystem::path source = directory / ("example" + std::to_string(i) + ".c");
      std::ofstream(source) << blocks[i];
      const ProgramResult result =
          RunProgram(std::string(KOVA_SDCC) + " -mz80 --std-c11 --opt-code-speed -I" +
                     KOVA_SOURCE_DIR + "/sdk/include -c -o " +
                     (directory / "example.rel").string() + " " + source.string() + " 2>&1");
      EXPECT_EQ(result.status, 0) << document << " example " << i + 1 << ":\n"
                                  << blocks[i] << result.output;
      EXPECT_EQ(result.output.find("warning"), std::string::npos)
          << document << " example " << i + 1 << ":\n"
          << result.output;
    }
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
