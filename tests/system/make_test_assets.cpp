// Writes the sources of the showcase ROM set into a directory: the graphics sheet (four rows
// of 126 pixels, pens 1 to 4, one row per colour bar), phrase 1 (a decaying 600 Hz tone) and
// the manifest that names them with the program image.
//   make_test_assets OUT_DIR PROGRAM.bin
#include <png.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kBarWidth = 126;
constexpr int kBars = 4;
constexpr int kPhraseRate = 6060;
constexpr double kToneHertz = 600.0;
constexpr double kToneSeconds = 0.4;

bool WriteSheet(const std::string& path) {
  std::vector<uint8_t> pixels(kBarWidth * kBars);
  for (int bar = 0; bar < kBars; ++bar) {
    for (int x = 0; x < kBarWidth; ++x)
      pixels[bar * kBarWidth + x] = static_cast<uint8_t>(bar + 1);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kBarWidth, kBars, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < kBars; ++row)
    png_write_row(png, pixels.data() + row * kBarWidth);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

bool WriteTone(const std::string& path) {
  const int count = static_cast<int>(kPhraseRate * kToneSeconds);
  std::vector<short> samples(count);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kPhraseRate;
    const double envelope = 1.0 - static_cast<double>(i) / count;
    samples[i] = static_cast<short>(20000.0 * envelope * std::sin(2.0 * M_PI * kToneHertz * t));
  }
  SF_INFO format{};
  format.samplerate = kPhraseRate;
  format.channels = 1;
  format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &format);
  if (file == nullptr) return false;
  const bool complete = sf_write_short(file, samples.data(), count) == count;
  return sf_close(file) == 0 && complete;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_test_assets OUT_DIR PROGRAM.bin\n");
    return 2;
  }
  const std::string directory = argv[1];
  if (!WriteSheet(directory + "/bars.png") || !WriteTone(directory + "/tone.wav")) {
    std::fprintf(stderr, "make_test_assets: cannot write into %s\n", directory.c_str());
    return 1;
  }
  std::ofstream manifest(directory + "/showcase.manifest");
  manifest << "# The showcase board program of the system tests.\n"
           << "program \"" << argv[2] << "\"\n"
           << "rate " << kPhraseRate << "\n"
           << "sheet bars bars.png at 0\n"
           << "sound tone tone.wav bank 0 phrase 1\n";
  return manifest.good() ? 0 : 1;
}
