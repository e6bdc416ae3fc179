// What the packer and kova-tool adpcm check in a sound file opened by libsndfile (Linux only,
// like libsndfile itself).
#pragma once

#include <sndfile.h>

#include <string>

// True when libsndfile found the open sound's data cut short (its data chunk declares more
// bytes than the file holds); `detail` then says how much. libsndfile itself reads what there
// is without a word.
bool SoundFileTruncated(SNDFILE* sound, std::string& detail);
