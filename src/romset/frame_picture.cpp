// Loading the embedded frame picture: decode, check, take its colours, move its values onto
// the palette entries that the presentation reserves for it.
#include "base/little_endian.h"
#include "romset/romset.h"

// Header and pixels in one block; null until a load succeeds, which the accessors below report as
// 0 or null.
std::unique_ptr<uint8_t[]> FramePicture;
std::array<PaletteEntry, 8> FrameColours = {};

namespace {

uint32_t HeaderWord(const uint8_t* content, int index) {
  return LoadLittleEndian<uint32_t>(content + 4 * index);
}

}  // namespace

bool LoadFramePicture() {
  ChunkCursor cursor{FramePictureChunk, FramePictureChunkSize, 0};
  DecodedChunk chunk = DecodeChecksummedChunk(cursor, kFramePictureLength);
  if (!chunk.ok || chunk.length < kFramePictureHeader) return false;
  // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the size check.
  const uint64_t pixels =
      uint64_t{HeaderWord(chunk.data.get(), 0)} * HeaderWord(chunk.data.get(), 1);
  if (pixels > chunk.length - kFramePictureHeader) return false;

  FrameColours = FramePictureColourTable;
  uint8_t* pixel = chunk.data.get() + kFramePictureHeader;
  for (uint64_t i = 0; i < pixels; ++i) {
    // Zero stays zero; otherwise the low three bits pick a multiple of 32, so 3 becomes 96 and 7
    // becomes 224.
    if (pixel[i] != 0) pixel[i] = static_cast<uint8_t>(32 * (pixel[i] & 7));
  }
  FramePicture = std::move(chunk.data);
  return true;
}

int FramePictureWidth() {
  return FramePicture ? static_cast<int>(HeaderWord(FramePicture.get(), 0)) : 0;
}

int FramePictureHeight() {
  return FramePicture ? static_cast<int>(HeaderWord(FramePicture.get(), 1)) : 0;
}

uint8_t* FramePicturePixels() {
  return FramePicture ? FramePicture.get() + kFramePictureHeader : nullptr;
}
