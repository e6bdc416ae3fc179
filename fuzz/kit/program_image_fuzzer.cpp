// Any file as one of kova-program's inputs (the linker's Intel HEX, its map, a bank link's
// debug records, an assembler listing): a clear refusal or a result inside the program ROM.
#include <algorithm>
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
  switch (data[0] % 4) {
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
      CheckBankLayout(bank == 0 ? 1 : bank, areas, {{"counter", "texts.c", 0x0000, 2}});
      break;
    }
    case 2: {
      // A bank link's debug records: every line kept, only window addresses changed.
      const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
      const std::string banked = BankDebugRecords(text, bank == 0 ? 1 : bank);
      Check(std::count(banked.begin(), banked.end(), '\n') >=
            std::count(text.begin(), text.end(), '\n'));
      break;
    }
    default: {
      ProgramImage image;
      image.bytes.assign(0x200, 0x00);
      image.used.assign(0x200, true);
      std::vector<std::string> problems;
      std::vector<bool> listed(image.bytes.size(), false);
      const size_t checked =
          CheckListing(image, path, bank, problems, &listed, bank % 2 == 1 ? "source.s" : "");
      Check(checked <= size);
      ListingCFile(path);
      for (const ListedLabel& label : ListingLabels(path))
        Check(label.name.size() > 1 && label.name[0] == '_' && label.address <= 0xFFFFFF);
      break;
    }
  }
  return 0;
}
