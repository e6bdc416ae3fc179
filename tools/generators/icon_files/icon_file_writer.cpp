// Build-time generator: writes the window's two icons, drawn by the host application, as
// Windows icon files for the resource script (icons 107 and 108).
//
//   icon_file_writer LARGE.ico SMALL.ico
#include <cstdio>
#include <vector>

#include "app/icon.h"
#include "base/little_endian.h"

namespace {

// One 32-bit image: a bitmap header of twice the height (colour and mask), the colour rows
// bottom-up as blue, green, red, alpha, then the 1-bit mask rows (1 = transparent), each row
// padded to 32 bits.
std::vector<uint8_t> IconFile(const IconImage& image) {
  const auto width = static_cast<uint32_t>(image.width);
  const auto height = static_cast<uint32_t>(image.height);
  const uint32_t maskRowBytes = (width + 31) / 32 * 4;
  const uint32_t imageBytes = 40 + width * height * 4 + maskRowBytes * height;
  std::vector<uint8_t> bytes;
  AppendLittleEndian<uint16_t>(bytes, 0);  // reserved
  AppendLittleEndian<uint16_t>(bytes, 1);  // icon
  AppendLittleEndian<uint16_t>(bytes, 1);  // one image
  bytes.push_back(static_cast<uint8_t>(width));
  bytes.push_back(static_cast<uint8_t>(height));
  bytes.push_back(0);  // no colour table
  bytes.push_back(0);
  AppendLittleEndian<uint16_t>(bytes, 1);   // planes
  AppendLittleEndian<uint16_t>(bytes, 32);  // bits per pixel
  AppendLittleEndian<uint32_t>(bytes, imageBytes);
  AppendLittleEndian<uint32_t>(bytes, 22);  // the image follows the directory

  AppendLittleEndian<uint32_t>(bytes, 40);
  AppendLittleEndian<uint32_t>(bytes, width);
  AppendLittleEndian<uint32_t>(bytes, height * 2);
  AppendLittleEndian<uint16_t>(bytes, 1);
  AppendLittleEndian<uint16_t>(bytes, 32);
  AppendLittleEndian<uint32_t>(bytes, 0);  // uncompressed
  AppendLittleEndian<uint32_t>(bytes, imageBytes - 40);
  for (int i = 0; i < 4; ++i)
    AppendLittleEndian<uint32_t>(bytes, 0);
  for (uint32_t row = height; row-- > 0;) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t rgba = image.pixels[row * width + x];
      bytes.push_back(static_cast<uint8_t>(rgba >> 8));
      bytes.push_back(static_cast<uint8_t>(rgba >> 16));
      bytes.push_back(static_cast<uint8_t>(rgba >> 24));
      bytes.push_back(static_cast<uint8_t>(rgba));
    }
  }
  for (uint32_t row = height; row-- > 0;) {
    std::vector<uint8_t> mask(maskRowBytes, 0);
    for (uint32_t x = 0; x < width; ++x) {
      if ((image.pixels[row * width + x] & 0xFF) == 0) mask[x / 8] |= 0x80 >> (x % 8);
    }
    bytes.insert(bytes.end(), mask.begin(), mask.end());
  }
  return bytes;
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LARGE.ico SMALL.ico\n", argv[0]);
    return 2;
  }
  if (!WriteFile(argv[1], IconFile(LargeIcon())) || !WriteFile(argv[2], IconFile(SmallIcon()))) {
    std::fprintf(stderr, "%s: cannot write the icon files\n", argv[0]);
    return 1;
  }
  return 0;
}
