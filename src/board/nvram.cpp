#include <algorithm>

#include "app/files.h"
#include "board/board.h"
#include "romset/romset.h"

bool NvramLoaded = false;

namespace {

void WriteNvramFile(const uint8_t* file, uint32_t size) {
  WriteWholeFile(kNvramFileName, file, size);
}

}  // namespace

void (*NvramFileWriter)(const uint8_t* file, uint32_t size) = WriteNvramFile;

void FillNvram(const uint8_t* file, uint32_t count) {
  count = std::min(count, kNvramSize);
  uint8_t* nvram = Nvram();
  for (uint32_t i = 0; i < count; ++i)
    nvram[i] = NvramSubstitution[file[i]];
  // A new battery RAM reads all ones; so do the bytes a short file leaves out.
  std::fill(nvram + count, nvram + kNvramSize, 0xFF);
}

void EncodeNvram(uint8_t* file) {
  const uint8_t* nvram = Nvram();
  for (uint32_t i = 0; i < kNvramSize; ++i)
    file[i] = NvramSubstitution[nvram[i]];
}

void LoadNvram() {
  std::array<uint8_t, kNvramSize> file;
  FillNvram(file.data(), ReadWholeFile(kNvramFileName, file.data(), kNvramSize, kNvramSize));
  NvramLoaded = true;
}

void SaveNvram() {
  std::array<uint8_t, kNvramSize> file;
  EncodeNvram(file.data());
  NvramFileWriter(file.data(), kNvramSize);
}
