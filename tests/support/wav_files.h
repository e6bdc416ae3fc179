// WAV files for the tests and their asset generators. Whoever includes this links
// PkgConfig::SNDFILE.
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

// A mono sound file of the samples at `rate` Hz, in libsndfile's `format`.
inline bool WriteSound(const std::string& path, int format, uint32_t rate,
                       const std::vector<int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const auto count = static_cast<sf_count_t>(samples.size());
  const bool complete = sf_write_short(file, samples.data(), count) == count;
  return sf_close(file) == 0 && complete;
}

// A 16-bit mono PCM WAV of the samples at `rate` Hz.
inline bool WriteWav(const std::string& path, uint32_t rate, const std::vector<int16_t>& samples) {
  return WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, samples);
}

// The 44-byte header of a 16-bit mono 8000 Hz WAV whose data chunk declares `dataBytes`.
inline std::vector<uint8_t> WavHeader(uint32_t dataBytes) {
  std::string header = "RIFF....WAVEfmt ";
  auto word = [&header](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      header += static_cast<char>(value >> 8 * i);
  };
  word(16, 4);
  word(1, 2);  // PCM
  word(1, 2);  // mono
  word(8000, 4);
  word(16000, 4);
  word(2, 2);
  word(16, 2);
  header += "data";
  word(dataBytes, 4);
  const uint32_t riff = 36 + dataBytes;
  for (int i = 0; i < 4; ++i)
    header[4 + i] = static_cast<char>(riff >> 8 * i);
  return std::vector<uint8_t>(header.begin(), header.end());
}
