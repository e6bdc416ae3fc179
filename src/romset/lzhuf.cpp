// The LZHUF decoder: the published lzhuf program's decoding, bounded by its input and its
// output store.
#include <algorithm>
#include <array>
#include <new>

#include "base/little_endian.h"
#include "romset/lzhuf_tree.h"
#include "romset/romset.h"

namespace {

using namespace lzhuf;

// The 4 bytes at offset, those past the end of the data read as 0.
uint32_t ReadLittleEndian32(const uint8_t* data, size_t size, size_t offset) {
  std::array<uint8_t, 4> bytes = {};
  for (size_t i = 0; i < bytes.size() && offset + i < size; ++i)
    bytes[i] = data[offset + i];
  return LoadLittleEndian<uint32_t>(bytes.data());
}

// Bits most significant first; bytes past the end of the input read as 0. The published
// decoder refills a 16-bit buffer a byte at a time and reports its read offset less the whole
// bytes still held: that is the byte count the consumed bits reach into, which `taken` gives
// whatever the buffer's size, so this one holds 64 bits and refills less often.
struct BitReader {
  const uint8_t* data;
  size_t size;
  size_t offset;
  uint64_t buffer = 0;  // valid bits at the top
  uint32_t count = 0;   // valid bits
  uint64_t taken = 0;   // bits consumed since the start of the stream

  void Refill() {
    while (count <= 56) {
      const uint64_t byte = offset < size ? data[offset] : 0;
      ++offset;
      buffer |= byte << (56 - count);
      count += 8;
    }
  }
  uint32_t Bit() {
    if (count == 0) Refill();
    const uint32_t bit = static_cast<uint32_t>(buffer >> 63);
    buffer <<= 1;
    --count;
    ++taken;
    return bit;
  }
  uint32_t Byte() {
    if (count < 8) Refill();
    const uint32_t byte = static_cast<uint32_t>(buffer >> 56);
    buffer <<= 8;
    count -= 8;
    taken += 8;
    return byte;
  }
};

struct DecoderState {
  HuffmanTree tree;
  std::array<uint8_t, kRingSize> ring;
};

int DecodeSymbol(HuffmanTree& tree, BitReader& bits) {
  int node = tree.child[kRoot];
  while (node < kNodes)
    node = tree.child[node + static_cast<int>(bits.Bit())];
  const int symbol = node - kNodes;
  UpdateTree(tree, symbol);
  return symbol;
}

uint32_t DecodePosition(BitReader& bits) {
  uint32_t i = bits.Byte();
  const uint32_t high = static_cast<uint32_t>(kPositionHigh[i]) << 6;
  for (int n = kPositionCodeBits[i] - 2; n > 0; --n)
    i = (i << 1) + bits.Bit();
  return high | (i & 0x3F);
}

}  // namespace

DecodedBlock DecodeBlock(const uint8_t* block, size_t blockSize, uint8_t* output, size_t capacity) {
  const uint32_t length = ReadLittleEndian32(block, blockSize, 0);
  // Refused before anything is written.
  if (length > kLargestBlockLength || length > capacity) return {false, length, 4, 4};

  // About 13 KiB: small enough for the stack, and private to this decode.
  DecoderState state;
  ResetTree(state.tree);
  state.ring.fill(0);  // the published program's ring starts zeroed, then gets its spaces
  for (uint32_t i = 0; i < kRingStart; ++i)
    state.ring[i] = ' ';
  uint32_t write = kRingStart;

  BitReader bits{block, blockSize, 4};
  uint32_t produced = 0;
  while (produced < length) {
    const int symbol = DecodeSymbol(state.tree, bits);
    if (symbol < kFirstMatchSymbol) {
      const uint8_t byte = static_cast<uint8_t>(symbol);
      output[produced++] = byte;
      state.ring[write] = byte;
      write = (write + 1) & kRingMask;
      continue;
    }
    uint32_t from = (write - DecodePosition(bits) - 1) & kRingMask;
    uint32_t count = static_cast<uint32_t>(MatchLength(symbol));
    if (count > length - produced) count = length - produced;  // cut at L
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t byte = state.ring[from];
      from = (from + 1) & kRingMask;
      output[produced++] = byte;
      state.ring[write] = byte;
      write = (write + 1) & kRingMask;
    }
  }
  // The offset after the last byte the stream used, and that rounded up to a multiple of 4.
  // A corrupted stream read far past its input saturates rather than wraps.
  const uint64_t used = std::min<uint64_t>(4 + (bits.taken + 7) / 8, 0xFFFFFFFC);
  return {true, length, static_cast<uint32_t>((used + 3) & ~uint64_t{3}),
          static_cast<uint32_t>(used)};
}

DecodedChunk DecodeChecksummedChunk(ChunkCursor& cursor, uint32_t maxLength) {
  const uint8_t* block = cursor.offset < cursor.size ? cursor.data + cursor.offset : nullptr;
  const size_t blockSize = block ? cursor.size - cursor.offset : 0;
  const uint32_t length = ReadLittleEndian32(block, blockSize, 0);
  if (length > maxLength || length > kLargestBlockLength) return {false, nullptr, length};

  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length == 0 ? 1 : length]);
  if (!data) return {false, nullptr, length};
  const DecodedBlock decoded = DecodeBlock(block, blockSize, data.get(), length);
  const uint32_t stored = ReadLittleEndian32(block, blockSize, decoded.end);
  cursor.offset += static_cast<size_t>(decoded.end) + 4;

  uint32_t sum = 0;
  for (uint32_t i = 0; i < length; ++i)
    sum += data[i];
  return {decoded.fits && sum == stored, std::move(data), length};
}
