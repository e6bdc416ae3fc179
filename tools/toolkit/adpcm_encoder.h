// OKI/Dialogic ADPCM encoding for the ROM set packer and kova-tool: the inverse of
// DecodeAdpcm, from 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Encodes count samples into (count + 1) / 2 bytes, high nibble first, from the decoder's
// reset state. Each nibble is the one whose decoding (run alongside, so the two never drift
// apart) comes closest to the sample; an odd count ends with a nibble that repeats the last
// sample.
std::vector<uint8_t> EncodeAdpcm(const int16_t* pcm, size_t count);
