// Any file as one of kova-program's inputs (the linker's Intel HEX, its map, an assembler
// listing): a clear refusal or a result inside the program ROM.
#include <string>
#include <vector>

#include "fuzz_directory.h"
#include "program_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  WriteFuzzFile("input", data + 2, size - 2);
  const std::string path = FuzzDirectory() + "input";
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
      CheckAreas(areas);
      CheckImage(ProgramImage{});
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
