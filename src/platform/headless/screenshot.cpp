// PNG screenshots of the headless host's primary surface (libpng, so not in the Windows build).
#include <png.h>

#include <cstdio>

#include "platform/headless/headless.h"

namespace {

// libpng reports errors by longjmp, so this function holds nothing that needs destruction.
bool WriteRgbPng(std::FILE* file, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool HeadlessSavePrimaryPng(const std::string& path) {
  HeadlessImage image = HeadlessPrimaryRgb();
  if (image.width == 0 || image.height == 0) return false;
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; y++) {
    rows[y] = &image.pixels[static_cast<size_t>(y) * image.width * 3];
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = WriteRgbPng(file, image.width, image.height, rows.data());
  return std::fclose(file) == 0 && written;
}
