// DecodeBlock and DecodeChecksummedChunk on arbitrary bytes: stores exactly as large as they
// claim, so AddressSanitizer sees any byte written past them.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "romset/romset.h"

namespace {

// Keeps every run quick: larger declared lengths are refused, as a full store would refuse
// them.
constexpr uint32_t kLargestStore = 1 << 16;

void CheckBlock(const uint8_t* data, size_t size) {
  uint32_t declared = 0;
  for (size_t i = 0; i < 4 && i < size; ++i)
    declared |= static_cast<uint32_t>(data[i]) << (8 * i);
  const size_t capacity = declared <= kLargestStore ? declared : kLargestStore;
  std::unique_ptr<uint8_t[]> store(new uint8_t[capacity == 0 ? 1 : capacity]);
  const DecodedBlock decoded = DecodeBlock(data, size, store.get(), capacity);
  if (decoded.length != declared) __builtin_trap();
  if (decoded.fits != (declared <= capacity)) __builtin_trap();
  if (decoded.fits && (decoded.end % 4 != 0 || decoded.end < decoded.used || decoded.used < 4))
    __builtin_trap();
}

void CheckChunks(const uint8_t* data, size_t size) {
  ChunkCursor cursor{data, size, 0};
  for (int i = 0; i < 3; ++i) {
    const size_t before = cursor.offset;
    const DecodedChunk chunk = DecodeChecksummedChunk(cursor, kLargestStore);
    if (chunk.ok && chunk.length > 0 && !chunk.data) __builtin_trap();
    if (cursor.offset == before) break;  // refused: the cursor stays
    if (cursor.offset < before + 8) __builtin_trap();
    if (cursor.offset >= size) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckBlock(data, size);
  CheckChunks(data, size);
  return 0;
}
