// The packer's media formats: sheets as PNG through libpng, sounds through libsndfile with our
// own resampling.
#include <png.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>

#include "romset_packer.h"

namespace {

constexpr uint32_t kPens = 32;
// Half the resampling filter's length, in periods of the lower rate.
constexpr int kSincHalfTaps = 16;

struct PngErrorState {
  std::string message;
};

void PngError(png_structp png, png_const_charp message) {
  static_cast<PngErrorState*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

std::string Reason() {
  return std::strerror(errno);
}

// libpng reports errors by longjmp, so nothing with a destructor may be created between
// setjmp and the end of the reading; the rows are sized before it.
bool ReadPngPixels(std::FILE* file, ManifestSheet& sheet, std::string& reason) {
  PngErrorState state;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    reason = "out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  volatile bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if ((colourType != PNG_COLOR_TYPE_PALETTE && colourType != PNG_COLOR_TYPE_GRAY) || depth > 8) {
      state.message =
          "not an indexed or 8-bit grey image (the pens 0-31 are the palette "
          "indices or the grey levels)";
      png_longjmp(png, 1);
    }
    png_set_packing(png);  // one byte a pixel, the values kept as they are
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    sheet.width = png_get_image_width(png, info);
    sheet.height = png_get_image_height(png, info);
    if (uint64_t{sheet.width} * sheet.height > uint64_t{kGraphicsStoreWords} * 3) {
      state.message = "too large for the graphics ROM";
      png_longjmp(png, 1);
    }
    sheet.pixels.resize(size_t{sheet.width} * sheet.height);
    rows.resize(sheet.height);
    for (uint32_t y = 0; y < sheet.height; ++y)
      rows[y] = sheet.pixels.data() + y * sheet.width;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) reason = state.message;
  return ok;
}

}  // namespace

bool ReadSheetPng(const std::string& path, ManifestSheet& sheet, std::string& error) {
  FilePointer file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = path + ": " + Reason();
    return false;
  }
  std::string reason;
  if (!ReadPngPixels(file.get(), sheet, reason)) {
    error = path + ": " + reason;
    return false;
  }
  for (size_t i = 0; i < sheet.pixels.size(); ++i) {
    if (sheet.pixels[i] >= kPens) {
      error = path + ": pixel (" + std::to_string(i % sheet.width) + ", " +
              std::to_string(i / sheet.width) + ") has the value " +
              std::to_string(sheet.pixels[i]) + "; pens are 0-31";
      return false;
    }
  }
  return true;
}

bool WriteSheetPng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
                   std::string& error) {
  FilePointer file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    error = path + ": " + Reason();
    return false;
  }
  PngErrorState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = path + ": out of memory";
    return false;
  }
  std::array<png_color, kPens> palette;
  for (uint32_t pen = 0; pen < kPens; ++pen) {
    const png_byte level = static_cast<png_byte>(pen * 255 / (kPens - 1));
    palette[pen] = {level, level, level};
  }
  volatile bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), kPens);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
      png_write_row(png, pixels + size_t{y} * width);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  const bool written = ok && std::fflush(file.get()) == 0;
  if (!written) error = path + ": " + (state.message.empty() ? Reason() : state.message);
  return written;
}

std::vector<int16_t> Resample(const std::vector<float>& input, uint32_t fromRate, uint32_t toRate) {
  const size_t count =
      static_cast<size_t>((static_cast<uint64_t>(input.size()) * toRate + fromRate / 2) / fromRate);
  std::vector<int16_t> output(count);
  // The cut-off at half the lower rate, in cycles per input sample.
  const double cutoff = 0.5 * std::min(1.0, static_cast<double>(toRate) / fromRate);
  const double halfWidth = kSincHalfTaps / (2 * cutoff);  // in input samples
  const int64_t last = static_cast<int64_t>(input.size()) - 1;
  for (size_t n = 0; n < count; ++n) {
    const double centre = static_cast<double>(n) * fromRate / toRate;
    const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(centre - halfWidth)));
    const int64_t to = std::min(last, static_cast<int64_t>(std::floor(centre + halfWidth)));
    double sum = 0;
    for (int64_t k = from; k <= to; ++k) {
      const double x = centre - static_cast<double>(k);
      const double phase = 2 * cutoff * x * std::numbers::pi;
      const double sinc = x == 0 ? 2 * cutoff : std::sin(phase) / (x * std::numbers::pi);
      const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / halfWidth);  // Hann
      sum += input[k] * sinc * window;
    }
    output[n] = static_cast<int16_t>(std::clamp(std::lround(sum * 32767.0), -32768L, 32767L));
  }
  return output;
}

bool ReadSoundFile(const std::string& path, uint32_t rate, std::vector<int16_t>& samples,
                   std::string& error) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  if (sound == nullptr) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 ||
      info.frames > int64_t{1} << 26) {
    sf_close(sound);
    error = path + ": not a sound of a usable size and rate";
    return false;
  }
  std::vector<float> frames(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_float(sound, frames.data(), info.frames);
  sf_close(sound);
  if (got != info.frames) {
    error = path + ": the sound data cannot be read";
    return false;
  }
  std::vector<float> mono(static_cast<size_t>(info.frames));
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (int c = 0; c < info.channels; ++c)
      sum += frames[i * info.channels + c];
    mono[i] = sum / static_cast<float>(info.channels);
  }
  if (static_cast<uint32_t>(info.samplerate) == rate) {
    samples.resize(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
      samples[i] =
          static_cast<int16_t>(std::clamp(std::lround(mono[i] * 32768.0f), -32768L, 32767L));
    }
  } else {
    samples = Resample(mono, static_cast<uint32_t>(info.samplerate), rate);
  }
  return true;
}

bool WritePhraseWav(const std::string& path, uint32_t rate, const uint8_t* samples, uint32_t count,
                    std::string& error) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  SNDFILE* sound = sf_open(path.c_str(), SFM_WRITE, &info);
  if (sound == nullptr) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  // libsndfile maps 8-bit unsigned WAV data to and from shorts as (byte - 128) x 256.
  std::vector<short> data(count);
  for (uint32_t i = 0; i < count; ++i)
    data[i] = static_cast<short>((samples[i] - 128) * 256);
  const bool ok = sf_write_short(sound, data.data(), count) == count;
  sf_close(sound);
  if (!ok) error = path + ": the sound cannot be written";
  return ok;
}
