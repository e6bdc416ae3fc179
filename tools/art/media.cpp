#include "media.h"

#include <png.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

bool WriteSheet(const std::string& path, const Canvas& sheet, const PaletteBank& bank) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(sheet.width),
               static_cast<png_uint_32>(sheet.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[32];
  for (int pen = 0; pen < 32; ++pen) {
    colours[pen].red = static_cast<png_byte>(bank[pen].red * 255 / 31);
    colours[pen].green = static_cast<png_byte>(bank[pen].green * 255 / 31);
    colours[pen].blue = static_cast<png_byte>(bank[pen].blue * 255 / 31);
  }
  png_set_PLTE(png, info, colours, 32);
  png_write_info(png, info);
  for (int row = 0; row < sheet.height; ++row) {
    png_write_row(png, sheet.pens.data() + static_cast<size_t>(row) * sheet.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
  std::vector<short> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
    pcm[i] = static_cast<short>(std::lround(clamped * 32000.0f));
  }
  SF_INFO format{};
  format.samplerate = rate;
  format.channels = 1;
  format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
  if (file == nullptr) return false;
  const sf_count_t count = static_cast<sf_count_t>(pcm.size());
  const bool complete = sf_write_short(file, pcm.data(), count) == count;
  return sf_close(file) == 0 && complete;
}

bool ReadSound(const std::string& path, std::vector<float>& samples, int& rate) {
  SF_INFO format{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &format);
  if (file == nullptr) return false;
  std::vector<float> frames(static_cast<size_t>(format.frames) * format.channels);
  const sf_count_t read = sf_readf_float(file, frames.data(), format.frames);
  sf_close(file);
  if (read != format.frames || format.channels < 1) return false;
  samples.assign(static_cast<size_t>(format.frames), 0.0f);
  for (size_t i = 0; i < samples.size(); ++i) {
    for (int channel = 0; channel < format.channels; ++channel)
      samples[i] += frames[i * format.channels + channel] / format.channels;
  }
  rate = format.samplerate;
  return true;
}
