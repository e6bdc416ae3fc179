#include <algorithm>

#include "app/files.h"
#include "board/board.h"
#include "romset/romset.h"

bool NvramLoaded = false;

void LoadNvram() {
  std::array<uint8_t, kNvramSize> file;
  const uint32_t count =
      std::min(ReadWholeFile(kNvramFileName, file.data(), kNvramSize, kNvramSize), kNvramSize);
  uint8_t* nvram = Nvram();
  for (uint32_t i = 0; i < count; ++i)
    nvram[i] = NvramSubstitution[file[i]];
  // A new battery RAM reads all ones; so do the bytes a short file leaves out.
  std::fill(nvram + count, nvram + kNvramSize, 0xFF);
  NvramLoaded = true;
}

void SaveNvram() {
  std::array<uint8_t, kNvramSize> file;
  const uint8_t* nvram = Nvram();
  for (uint32_t i = 0; i < kNvramSize; ++i)
    file[i] = NvramSubstitution[nvram[i]];
  WriteWholeFile(kNvramFileName, file.data(), kNvramSize);
}
