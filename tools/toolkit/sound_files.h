// What the packer and kova-tool adpcm check in a sound file opened by libsndfile (Linux only,
// like libsndfile itself).
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <string>
#include <vector>

// True when libsndfile found the open sound's data cut short (its data chunk declares more
// bytes than the file holds); `detail` then says how much. libsndfile itself reads what there
// is without a word.
bool SoundFileTruncated(SNDFILE* sound, std::string& detail);

inline sf_count_t ReadFrames(SNDFILE* sound, short* data, sf_count_t frames) {
  return sf_readf_short(sound, data, frames);
}
inline sf_count_t ReadFrames(SNDFILE* sound, float* data, sf_count_t frames) {
  return sf_readf_float(sound, data, frames);
}

// Reads up to `frames` frames of the open sound, interleaved, in pieces, so that nothing is
// allocated for frames a damaged file only declares. Returns the frames read: fewer than
// `frames` when the file holds fewer.
template <typename Sample>
sf_count_t ReadFramesInPieces(SNDFILE* sound, int channels, sf_count_t frames,
                              std::vector<Sample>& data) {
  constexpr sf_count_t kPieceFrames = 65536;
  sf_count_t got = 0;
  while (got < frames) {
    const sf_count_t want = std::min(kPieceFrames, frames - got);
    data.resize(static_cast<size_t>(got + want) * channels);
    const sf_count_t read = ReadFrames(sound, data.data() + got * channels, want);
    if (read <= 0) break;
    got += read;
  }
  data.resize(static_cast<size_t>(got) * channels);
  return got;
}

// The reason for a sound file that holds fewer frames than it declares.
inline std::string ShortSoundReason(sf_count_t got, sf_count_t frames) {
  return "truncated: it holds " + std::to_string(got) + " of the " + std::to_string(frames) +
         " frames it declares";
}
