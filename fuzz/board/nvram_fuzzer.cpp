// KOVA.DAT of any content and length: LoadNvram fills exactly the battery RAM (the file's
// bytes through the substitution, then 0xFF) and nothing else of the image.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "fuzz_data_file.h"
#include "romset/romset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteDataFile(kNvramFileName, data, size);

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
  std::remove((FuzzDirectory() + kNvramFileName).c_str());
  return 0;
}
