// KOVA.DAT of any content and length: LoadNvram fills exactly the battery RAM (the file's
// bytes through the substitution, then 0xFF) and nothing else of the image.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "board/board.h"
#include "romset/romset.h"

namespace {

std::string TheDirectory;

// A directory of its own for the file, removed when the fuzzer exits.
std::string MakeDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kova-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  TheDirectory = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(TheDirectory, ignored);
  });
  return pattern + "/";
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = MakeDirectory();
  ProgramDirectory = directory;
  const std::string path = directory + kNvramFileName;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  for (size_t i = 0; i < MemoryImage.size(); ++i) MemoryImage[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> before(MemoryImage.begin(), MemoryImage.end());
  LoadNvram();
  Check(NvramLoaded);
  const size_t used = std::min<size_t>(size, kNvramSize);
  for (size_t i = 0; i < MemoryImage.size(); ++i) {
    if (i < kNvramOffset || i >= kNvramOffset + kNvramSize) {
      Check(MemoryImage[i] == before[i]);
    } else {
      const size_t k = i - kNvramOffset;
      Check(MemoryImage[i] == (k < used ? NvramSubstitution[data[k]] : 0xFF));
    }
  }
  std::remove(path.c_str());
  return 0;
}
