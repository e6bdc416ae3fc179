// PNG files for the tests and their asset generators, through libpng's simplified interface:
// 8-bit pixels, row after row without padding. Whoever includes this links PNG::PNG.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // red, green and blue of each pixel
};

// Any PNG, converted to 8-bit RGB; false, with an empty picture, if it cannot be read.
inline bool ReadRgbPng(const std::string& path, RgbPicture* picture) {
  *picture = {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // Finishing frees the image's memory, whether it succeeds or not.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb = std::move(rgb);
  return true;
}

enum class PngPixels { Grey, Rgb };  // one byte a pixel, or three

inline bool WritePng(const std::string& path, int width, int height, PngPixels format,
                     const uint8_t* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format == PngPixels::Rgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) != 0;
}
