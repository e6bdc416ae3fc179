// The packer's media formats: sheets as PNG through libpng, sounds through libsndfile
// resampled by libsoxr.
#include <png.h>
#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "romset_packer.h"
#include "sound_files.h"

namespace {

constexpr uint32_t kPens = 32;

// Carries libpng's message across the longjmp. It belongs to the function that calls setjmp, so it
// outlives the jump.
struct PngErrorState {
  std::string message;
};

// libpng requires that an error handler never returns. The text is copied before the jump abandons
// the frames below.
void PngError(png_structp png, png_const_charp message) {
  static_cast<PngErrorState*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

// With this empty handler a warning neither reaches stderr nor stops the work; a null handler
// would make libpng print it.
void PngWarning(png_structp, png_const_charp) {}

// The result of fclose is dropped here, so code that writes must flush and check before the
// pointer goes out of scope.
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
    // Checked before a row is allocated: the picture's words must fit the sheets' words.
    if ((uint64_t{sheet.width} * sheet.height + 2) / 3 > uint64_t{kLastSheetWord} + 1) {
      state.message = std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                      " pixels need more than the " + std::to_string(kLastSheetWord + 1) +
                      " words (0 to " + std::to_string(kLastSheetWord) + ") sheets may use";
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

// On failure the sheet may already hold a size and pixels, so the caller must not use it.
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
  // Index i counts along the rows: in a sheet 16 wide, i = 35 is reported as pixel (3, 2).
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

// Takes one pen a byte, width x height of them with no gaps between rows. The pens are stored as
// palette indices, so ReadSheetPng gets the same values back.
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
  // A grey ramp for viewing only: pen 0 is black, pen 16 gets 16 * 255 / 31 = 131 and pen 31 is
  // white.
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
  // Flushing brings out errors such as a full disk while they can still be reported. If libpng
  // left no message, errno gives the reason.
  const bool written = ok && std::fflush(file.get()) == 0;
  if (!written) error = path + ": " + (state.message.empty() ? Reason() : state.message);
  return written;
}

uint64_t ResampledLength(uint64_t frames, uint32_t fromRate, uint32_t toRate) {
  return (frames * toRate + fromRate / 2) / fromRate;
}

bool Resample(const std::vector<float>& input, uint32_t fromRate, uint32_t toRate,
              std::vector<int16_t>& output) {
  output.assign(ResampledLength(input.size(), fromRate, toRate), 0);
  if (output.empty()) return true;  // nothing to resample into
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_INT16_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  size_t done = 0;
  const soxr_error_t failed =
      soxr_oneshot(fromRate, toRate, 1, input.data(), input.size(), nullptr, output.data(),
                   output.size(), &done, &io, &quality, nullptr);
  output.resize(failed ? 0 : done);
  return !failed;
}

bool SoundFileTruncated(SNDFILE* sound, std::string& detail) {
  // The log holds a line such as "data : 2000 (should be 1500)" for a short data chunk.
  std::array<char, 4096> log{};
  sf_command(sound, SFC_GET_LOG_INFO, log.data(), static_cast<int>(log.size() - 1));
  const std::string text = log.data();
  for (size_t line = 0; line < text.size();) {
    const size_t end = std::min(text.find('\n', line), text.size());
    const std::string row = text.substr(line, end - line);
    const size_t should = row.find(" (should be ");
    if (row.rfind("data : ", 0) == 0 && should != std::string::npos) {
      detail = "truncated: its data chunk declares " + row.substr(7, should - 7) +
               " bytes, the file holds " +
               row.substr(should + 12, row.find(')', should) - should - 12);
      return true;
    }
    line = end + 1;
  }
  return false;
}

bool ReadSoundFile(const std::string& path, uint32_t rate, std::vector<int16_t>& samples,
                   std::string& error, size_t longest) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
  if (sound == nullptr) {
    error = path + ": " + sf_strerror(nullptr);
    return false;
  }
  // Sounds far longer than a phrase are refused before their frames are read; so is a file
  // that cannot tell its length (a cut Ogg stream says SF_COUNT_MAX).
  constexpr sf_count_t kMostFrames = sf_count_t{1} << 26;
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 ||
      info.frames == SF_COUNT_MAX) {
    sf_close(sound);
    error = path + ": not a sound of a known length and rate";
    return false;
  }
  if (info.frames > kMostFrames) {
    sf_close(sound);
    error = path + ": too long: " + std::to_string(info.frames) + " frames, at most " +
            std::to_string(kMostFrames);
    return false;
  }
  // No recording is made faster than this; the resampler is not asked to bridge more.
  constexpr int kHighestRate = 384000;
  if (info.samplerate > kHighestRate) {
    sf_close(sound);
    error = path + ": a rate of " + std::to_string(info.samplerate) + " Hz; at most " +
            std::to_string(kHighestRate) + " Hz";
    return false;
  }
  if (SoundFileTruncated(sound, error)) {
    sf_close(sound);
    error = path + ": " + error;
    return false;
  }
  const uint64_t count = ResampledLength(static_cast<uint64_t>(info.frames),
                                         static_cast<uint32_t>(info.samplerate), rate);
  if (count > longest) {
    sf_close(sound);
    error = path + ": " + std::to_string(info.frames) + " frames at " +
            std::to_string(info.samplerate) + " Hz give " + std::to_string(count) + " samples at " +
            std::to_string(rate) + " Hz; a phrase holds at most " + std::to_string(longest);
    return false;
  }
  std::vector<float> frames;
  const sf_count_t got = ReadFramesInPieces(sound, info.channels, info.frames, frames);
  sf_close(sound);
  if (got != info.frames) {
    error = path + ": " + ShortSoundReason(got, info.frames);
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
  } else if (!Resample(mono, static_cast<uint32_t>(info.samplerate), rate, samples)) {
    error = path + ": the sound cannot be resampled to " + std::to_string(rate) + " Hz";
    return false;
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
  // 128 is silence: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  for (uint32_t i = 0; i < count; ++i)
    data[i] = static_cast<short>((samples[i] - 128) * 256);
  const bool ok = sf_write_short(sound, data.data(), count) == count;
  sf_close(sound);
  if (!ok) error = path + ": the sound cannot be written";
  return ok;
}
