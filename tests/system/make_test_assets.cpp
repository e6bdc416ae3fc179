// Writes the sources of the showcase ROM set into a directory: the graphics sheet (four rows
// of 126 pixels, pens 1 to 4, one row per colour bar), phrase 1 (a decaying 600 Hz tone) and
// the manifest that names them with the program image.
//   make_test_assets OUT_DIR PROGRAM.bin
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/png_files.h"
#include "support/wav_files.h"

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
  return WritePng(path, kBarWidth, kBars, PngPixels::Grey, pixels.data());
}

bool WriteTone(const std::string& path) {
  const int count = static_cast<int>(kPhraseRate * kToneSeconds);
  std::vector<int16_t> samples(count);
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kPhraseRate;
    const double envelope = 1.0 - static_cast<double>(i) / count;
    samples[i] = static_cast<int16_t>(20000.0 * envelope * std::sin(2.0 * M_PI * kToneHertz * t));
  }
  return WriteWav(path, kPhraseRate, samples);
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
