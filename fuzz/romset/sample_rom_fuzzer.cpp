// The sample ROM check and the pre-decoding on arbitrary images. The input describes an image
// so that small inputs reach every size: bytes 0-3 its length n (little-endian, taken modulo
// 0x90000, beyond two banks), the next 1024 bytes bank 0's phrase table, the next 1024 bank
// 1's, the rest the data from offset 0x400 on; everything else is 0. The image lies in a
// buffer of exactly n bytes, so AddressSanitizer sees any read past it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sound/sound.h"

namespace {

void CopyInto(std::vector<uint8_t>& image, size_t at, const uint8_t* from, size_t count) {
  if (at >= image.size()) return;
  std::memcpy(image.data() + at, from, std::min(count, image.size() - at));
}

std::vector<uint8_t> BuildImage(const uint8_t* data, size_t size) {
  uint32_t n = 0;
  for (size_t i = 0; i < 4 && i < size; ++i)
    n |= static_cast<uint32_t>(data[i]) << (8 * i);
  std::vector<uint8_t> image(n % 0x90000, 0);
  size_t offset = std::min<size_t>(4, size);
  const size_t table0 = std::min<size_t>(kPhraseTableSize, size - offset);
  CopyInto(image, 0, data + offset, table0);
  offset += table0;
  const size_t table1 = std::min<size_t>(kPhraseTableSize, size - offset);
  CopyInto(image, kSampleBankSize, data + offset, table1);
  offset += table1;
  CopyInto(image, kPhraseTableSize, data + offset, size - offset);
  image.shrink_to_fit();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image = BuildImage(data, size);
  const uint32_t n = static_cast<uint32_t>(image.size());
  const bool accepted = CheckSampleRomImage(image.data(), n);
  // The loading decodes only an accepted image; the decoding must stay safe on any.
  DecodeSamplePhrases(image.data(), n);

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
