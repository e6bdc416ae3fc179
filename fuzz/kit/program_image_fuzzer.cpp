// Any file as one of kova-program's inputs (the linker's Intel HEX, its map, an assembler
// listing): a clear refusal or a result inside the program ROM.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "program_image.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A file of the fuzzer's own, in a directory removed when it exits; the string is never
// destroyed, so that the exit handler can still read it.
const std::string& FuzzFile() {
  static const std::string* const directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*directory, ignored);
    });
    return made;
  }();
  static const std::string path = *directory + "/input";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string& path = FuzzFile();
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 2 && std::fwrite(data + 2, 1, size - 2, file) != size - 2) std::abort();
  std::fclose(file);
  const int bank = data[1] % 7;
  std::string error;
  switch (data[0] % 3) {
    case 0: {
      ProgramImage image;
      if (AddHexFile(image, path, bank, error)) {
        Check(image.bytes.size() == image.used.size());
        Check(image.bytes.size() <= OffsetOf(6, kBankWindowEnd));
      } else {
        Check(!error.empty());
      }
      break;
    }
    case 1: {
      std::vector<MapArea> areas;
      Check(ReadMapAreas(path, areas, error) != areas.empty());
      CheckLayout(ProgramImage{}, areas);
      CheckBankLayout(bank == 0 ? 1 : bank, areas);
      break;
    }
    default: {
      ProgramImage image;
      image.bytes.assign(0x200, 0x00);
      image.used.assign(0x200, true);
      std::vector<std::string> problems;
      std::vector<bool> listed(image.bytes.size(), false);
      const size_t checked = CheckListing(image, path, bank, problems, &listed);
      Check(checked <= size);
      for (const ListedLabel& label : ListingLabels(path))
        Check(label.name.size() > 1 && label.name[0] == '_' && label.address <= 0xFFFFFF);
      break;
    }
  }
  return 0;
}
