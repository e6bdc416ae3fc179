// The sample ROM check and the pre-decoding on arbitrary images. The input describes an image
// so that small inputs reach every size: bytes 0-3 its length n (little-endian, taken modulo
// 0x90000, beyond two banks), the next 1024 bytes bank 0's phrase table, the next 1024 bank
// 1's, the rest the data from offset 0x400 on; everything else is 0. The image lies at the
// end of a buffer kept for the whole run, the bytes before it poisoned, so AddressSanitizer
// sees any read past it or before it; only the bytes an input copied are cleared again.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sound/sound.h"

namespace {

constexpr size_t kLargestImage = 0x90000;  // beyond two banks
std::array<uint8_t, kLargestImage> Buffer;

struct Copied {
  size_t at;
  size_t count;
};

// Copies into the image of n bytes at the buffer's end; returns what it wrote.
Copied CopyInto(uint8_t* image, size_t n, size_t at, const uint8_t* from, size_t count) {
  if (at >= n) return {0, 0};
  count = std::min(count, n - at);
  std::memcpy(image + at, from, count);
  return {at, count};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t declared = 0;
  for (size_t i = 0; i < 4 && i < size; ++i)
    declared |= static_cast<uint32_t>(data[i]) << (8 * i);
  const uint32_t n = declared % kLargestImage;
  uint8_t* image = Buffer.data() + kLargestImage - n;
  ASAN_POISON_MEMORY_REGION(Buffer.data(), kLargestImage - n);

  size_t offset = std::min<size_t>(4, size);
  const size_t table0 = std::min<size_t>(kPhraseTableSize, size - offset);
  const Copied first = CopyInto(image, n, 0, data + offset, table0);
  offset += table0;
  const size_t table1 = std::min<size_t>(kPhraseTableSize, size - offset);
  const Copied second = CopyInto(image, n, kSampleBankSize, data + offset, table1);
  offset += table1;
  const Copied rest = CopyInto(image, n, kPhraseTableSize, data + offset, size - offset);

  const bool accepted = CheckSampleRomImage(image, n);
  // The loading decodes only an accepted image; the decoding must stay safe on any.
  DecodeSamplePhrases(image, n);
  for (const Copied& copied : {first, second, rest})
    std::memset(image + copied.at, 0, copied.count);
  ASAN_UNPOISON_MEMORY_REGION(Buffer.data(), kLargestImage - n);

  int64_t position = 0;
  for (uint32_t bank = 0; bank < kSampleBanks; ++bank) {
    if (PhraseStart[bank][0] != kNoPosition || PhraseLength[bank][0] != 0) __builtin_trap();
    for (uint32_t k = 1; k < kPhrasesPerBank; ++k) {
      if (PhraseStart[bank][k] == kNoPosition) continue;
      if (PhraseStart[bank][k] != position || PhraseLength[bank][k] < 0) __builtin_trap();
      position += PhraseLength[bank][k];
    }
  }
  if (position > kDecodedSamplesSize) __builtin_trap();
  if (accepted && (n == 0 || n > kSampleBanks * kSampleBankSize)) __builtin_trap();
  return 0;
}
