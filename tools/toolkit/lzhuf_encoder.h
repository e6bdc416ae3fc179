// LZHUF encoding for the ROM set packer, kova-tool and the build-time frame picture: LZSS
// over a 4096-byte ring (matches of 3 to 60 bytes found through binary search trees) with the
// matches and literals coded by the same adaptive Huffman tree as the decoder. What it writes,
// the classic lzhuf decoder (and DecodeBlock) reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the block for size bytes of data to out: the length (4 bytes, little-endian), then
// the bit stream. False, with out unchanged, for a size the decoder would refuse (2^31 or
// more).
bool EncodeBlock(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

// Appends a checksummed chunk to out: the block, zero bytes up to a multiple of 4 counted from
// the block's first byte, then the sum of the data bytes modulo 2^32 (little-endian).
bool EncodeChecksummedChunk(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
