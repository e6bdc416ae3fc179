// KOVA.DAT of any content and length: LoadNvram fills exactly the battery RAM (the file's
// bytes through the substitution, then 0xFF) and nothing else of the image.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

  // The image around the battery RAM, set once; every load must leave it as it is.
  static const std::vector<uint8_t> around = [] {
    for (size_t i = 0; i < MemoryImage.size(); ++i)
      MemoryImage[i] = static_cast<uint8_t>(i * 7);
    return std::vector<uint8_t>(MemoryImage.begin(), MemoryImage.end());
  }();
  LoadNvram();
  Check(NvramLoaded);
  const uint8_t* image = MemoryImage.data();
  Check(std::memcmp(image, around.data(), kNvramOffset) == 0);
  Check(std::memcmp(image + kNvramOffset + kNvramSize, around.data() + kNvramOffset + kNvramSize,
                    MemoryImage.size() - kNvramOffset - kNvramSize) == 0);
  const size_t used = std::min<size_t>(size, kNvramSize);
  for (size_t k = 0; k < kNvramSize; ++k) {
    Check(image[kNvramOffset + k] == (k < used ? NvramSubstitution[data[k]] : 0xFF));
  }
  std::remove(path.c_str());
  return 0;
}
