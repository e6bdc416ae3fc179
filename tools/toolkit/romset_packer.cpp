// The three data files from their sources: the program ROM scrambled with its check word,
// the graphics ROM laid out, balanced and scrambled, the sample ROM laid out in the
// MSM6295's layout, balanced and compressed.
#include "romset_packer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "adpcm_encoder.h"
#include "lzhuf_encoder.h"
#include "sound/sound.h"

namespace {

// The inverse of a byte scrambling: the file byte that unscrambles to each value.
std::array<uint8_t, 256> InverseOf(uint8_t (*unscramble)(uint8_t)) {
  std::array<uint8_t, 256> inverse{};
  for (uint32_t b = 0; b < 256; ++b)
    inverse[unscramble(static_cast<uint8_t>(b))] = b;
  return inverse;
}

const std::array<uint8_t, 256> kProgramFileBits = InverseOf(ProgramRomBitsOf);
const std::array<uint8_t, 256> kGraphicsFileLow = InverseOf(GfxLowByteOf);
const std::array<uint8_t, 256> kGraphicsFileHigh = InverseOf(GfxHighByteOf);

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// What one word adds to the file sum and to the pixel sum, each 0-510.
uint32_t FileSumOf(uint16_t word) {
  return kGraphicsFileLow[word & 0xFF] + kGraphicsFileHigh[word >> 8];
}
uint32_t PixelSumOf(uint16_t word) {
  return (word & 0xFF) + (word >> 8);
}

constexpr int kSumRange = 511;  // a word adds 0-510 to either sum

// For each (file sum, pixel sum) pair a single word can add, the smallest word adding it;
// -1 where none does.
std::vector<int32_t> MakeReachTable() {
  std::vector<int32_t> reach(kSumRange * kSumRange, -1);
  for (uint32_t v = 0x10000; v-- > 0;) {
    reach[FileSumOf(static_cast<uint16_t>(v)) * kSumRange + PixelSumOf(static_cast<uint16_t>(v))] =
        static_cast<int32_t>(v);
  }
  return reach;
}

int32_t Reach(const std::vector<int32_t>& reach, int64_t fileSum, int64_t pixelSum) {
  if (fileSum < 0 || pixelSum < 0 || fileSum >= kSumRange || pixelSum >= kSumRange) return -1;
  return reach[fileSum * kSumRange + pixelSum];
}

// The word whose pair is nearest (in rings of growing distance) to the wanted pair.
uint16_t NearestWord(const std::vector<int32_t>& reach, int64_t fileSum, int64_t pixelSum) {
  for (int64_t ring = 0;; ++ring) {
    for (int64_t df = -ring; df <= ring; ++df) {
      for (int64_t dp = -ring; dp <= ring; ++dp) {
        if (std::max(std::abs(df), std::abs(dp)) != ring) continue;
        const int32_t word = Reach(reach, fileSum + df, pixelSum + dp);
        if (word >= 0) return static_cast<uint16_t>(word);
      }
    }
  }
}

// The number congruent to `residue` modulo 65536 that is nearest to `centre`.
int64_t NearestCongruent(uint32_t residue, int64_t centre) {
  const int64_t below = centre - ((centre - residue) % 0x10000 + 0x10000) % 0x10000;
  return centre - below <= 0x8000 ? below : below + 0x10000;
}

void PutAddress(uint8_t* entry, uint32_t address) {
  entry[0] = static_cast<uint8_t>((address >> 16) & 0x03);
  entry[1] = static_cast<uint8_t>(address >> 8);
  entry[2] = static_cast<uint8_t>(address);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Program ROM.

bool PackProgramRom(const std::vector<uint8_t>& image, std::vector<uint8_t>& file,
                    std::string& error) {
  if (image.size() > kProgramRomSize) {
    error = "the program image holds " + std::to_string(image.size()) + " bytes; at most " +
            std::to_string(kProgramRomSize) + " fit";
    return false;
  }
  std::vector<uint8_t> rom(image);
  rom.resize(kProgramRomSize, 0);
  const uint16_t free =
      static_cast<uint16_t>(rom[kProgramCheckWordOffset] | rom[kProgramCheckWordOffset + 1] << 8);
  if (free != 0x0000 && free != 0xFFFF) {
    error = "the program image uses the check word's place 0x3DFFE (it holds " + Hex(free) +
            "); leave it 0x0000 or 0xFFFF";
    return false;
  }
  // The check word is outside the words it sums, so setting it keeps the sum.
  const uint16_t sum = ProgramRomSum(rom.data());
  rom[kProgramCheckWordOffset] = static_cast<uint8_t>(sum);
  rom[kProgramCheckWordOffset + 1] = static_cast<uint8_t>(sum >> 8);

  file.assign(kProgramRomSize, 0);
  for (uint32_t j = 0; j < kProgramRomSize; ++j) {
    const uint32_t address = ProgramRomOffsetOf(j);
    const uint8_t bits = rom[address] ^ RomDataMaskOf(address);
    file[j] = kProgramFileBits[bits] ^ static_cast<uint8_t>(j);
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Graphics ROM.

bool LayOutGraphicsWords(const std::vector<ManifestSheet>& sheets, std::vector<uint16_t>& words,
                         std::string& error) {
  // In 64 bits: a sheet's word number and size are what the manifest and the picture say.
  uint64_t end = 0;
  for (const ManifestSheet& sheet : sheets) {
    const uint64_t pixels = std::max<uint64_t>(sheet.pixels.size(), sheet.Words() * uint64_t{3});
    end = std::max(end, sheet.word + (pixels + 2) / 3);
  }
  if (end > uint64_t{kLastSheetWord} + 1) {
    error = "the sheets end at word " + std::to_string(end - 1) + "; the last a sheet may use is " +
            std::to_string(kLastSheetWord) + " (" + Hex(kLastSheetWord) + ")";
    return false;
  }
  const uint32_t blocks = static_cast<uint32_t>(std::max<uint64_t>(
      1, (end + kGraphicsBalanceWords + kGraphicsBlockWords - 1) / kGraphicsBlockWords));
  words.assign(blocks * kGraphicsBlockWords, 0);
  for (const ManifestSheet& sheet : sheets) {
    // Three pixels a word, the first in bits 0-4; a short last word is padded with pen 0.
    for (uint32_t i = 0; i < sheet.pixels.size(); ++i) {
      words[sheet.word + i / 3] |= static_cast<uint16_t>((sheet.pixels[i] & 0x1F) << 5 * (i % 3));
    }
  }
  const uint32_t first = static_cast<uint32_t>(words.size()) - kGraphicsBalanceWords;
  if (!BalanceGraphicsWords(words, first, kGraphicsSumPairs[0])) {
    error = "the graphics sums cannot be balanced";
    return false;
  }
  return true;
}

GraphicsSums GraphicsWordSums(const std::vector<uint16_t>& words) {
  uint32_t fileSum = 0;
  uint32_t pixelSum = 0;
  for (const uint16_t word : words) {
    fileSum += FileSumOf(word);
    pixelSum += PixelSumOf(word);
  }
  return {static_cast<uint16_t>(fileSum), static_cast<uint16_t>(pixelSum)};
}

// Each word adds between 0 and 510 to each of the two sums (modulo 65536), and the two
// additions are tied through the key: a word's file bytes are its value's bytes with their
// bits permuted. The balance words must add dF to the file sum and dP to the pixel sum,
// modulo 65536. We pick for each the true total nearest to 255 per word: with 512 words that
// is 130,560 +- 32,768, so every word has to add 191-319 to each sum on average, the middle
// of its range, where words are dense. All but the last two words take the word nearest to
// the average still needed; the last two are found by trying every first word and looking the
// remainder up in the table of pairs a single word adds.
bool BalanceGraphicsWords(std::vector<uint16_t>& words, uint32_t first, GraphicsSums target) {
  if (first + kGraphicsBalanceWords > words.size()) return false;
  const std::vector<int32_t> reach = MakeReachTable();
  const GraphicsSums current = GraphicsWordSums(words);
  const int64_t centre = 255 * int64_t{kGraphicsBalanceWords};
  int64_t fileLeft = NearestCongruent((target.fileSum - current.fileSum) & 0xFFFF, centre);
  int64_t pixelLeft = NearestCongruent((target.pixelSum - current.pixelSum) & 0xFFFF, centre);

  for (uint32_t k = 0; k + 2 < kGraphicsBalanceWords; ++k) {
    const int64_t wordsLeft = kGraphicsBalanceWords - k;
    const uint16_t word = NearestWord(reach, (fileLeft + wordsLeft / 2) / wordsLeft,
                                      (pixelLeft + wordsLeft / 2) / wordsLeft);
    words[first + k] = word;
    fileLeft -= FileSumOf(word);
    pixelLeft -= PixelSumOf(word);
  }
  for (uint32_t v = 0; v < 0x10000; ++v) {
    const uint16_t word = static_cast<uint16_t>(v);
    const int32_t last = Reach(reach, fileLeft - FileSumOf(word), pixelLeft - PixelSumOf(word));
    if (last >= 0) {
      words[first + kGraphicsBalanceWords - 2] = word;
      words[first + kGraphicsBalanceWords - 1] = static_cast<uint16_t>(last);
      return true;
    }
  }
  return false;
}

std::vector<uint8_t> ScrambleGraphicsWords(const std::vector<uint16_t>& words) {
  std::vector<uint8_t> file(2 * words.size());
  for (uint32_t i = 0; i < words.size(); ++i) {
    const uint16_t word = words[GraphicsTargetOf(i)];
    file[2 * i] = kGraphicsFileLow[word & 0xFF];
    file[2 * i + 1] = kGraphicsFileHigh[word >> 8];
  }
  return file;
}

bool PackGraphicsRom(const std::vector<ManifestSheet>& sheets, std::vector<uint8_t>& file,
                     std::string& error) {
  std::vector<uint16_t> words;
  if (!LayOutGraphicsWords(sheets, words, error)) return false;
  file = ScrambleGraphicsWords(words);
  return true;
}

// ---------------------------------------------------------------------------------------
// Sample ROM.

bool BuildSampleRomImage(const std::vector<PackedPhrase>& phrases, std::vector<uint8_t>& image,
                         std::string& error) {
  std::vector<const PackedPhrase*> order;
  uint32_t banks = 1;
  for (const PackedPhrase& phrase : phrases) {
    if (phrase.bank >= kSampleBanks || phrase.phrase == 0 || phrase.phrase >= kPhrasesPerBank) {
      error = "phrase " + std::to_string(phrase.phrase) + " of bank " +
              std::to_string(phrase.bank) + " does not exist (banks 0-1, phrases 1-127)";
      return false;
    }
    banks = std::max(banks, phrase.bank + 1);
    order.push_back(&phrase);
  }
  std::sort(order.begin(), order.end(), [](const PackedPhrase* a, const PackedPhrase* b) {
    return a->bank != b->bank ? a->bank < b->bank : a->phrase < b->phrase;
  });

  image.assign(banks * kSampleBankSize, 0);
  std::array<uint32_t, kSampleBanks> used = {kPhraseTableSize, kPhraseTableSize};
  for (size_t i = 0; i < order.size(); ++i) {
    const PackedPhrase& phrase = *order[i];
    if (i > 0 && order[i - 1]->bank == phrase.bank && order[i - 1]->phrase == phrase.phrase) {
      error = "phrase " + std::to_string(phrase.phrase) + " of bank " +
              std::to_string(phrase.bank) + " is given twice";
      return false;
    }
    if (phrase.adpcm.empty()) continue;  // start and end 0: an empty entry
    const uint32_t start = used[phrase.bank];
    if (phrase.adpcm.size() > kSampleBankSize - start) {
      error = "bank " + std::to_string(phrase.bank) + " is full at phrase " +
              std::to_string(phrase.phrase) + ": its phrases need more than " +
              std::to_string(kSampleBankSize - kPhraseTableSize) + " bytes";
      return false;
    }
    uint8_t* bank = image.data() + phrase.bank * kSampleBankSize;
    const uint32_t size = static_cast<uint32_t>(phrase.adpcm.size());
    std::copy(phrase.adpcm.begin(), phrase.adpcm.end(), bank + start);
    PutAddress(bank + 8 * phrase.phrase, start);
    PutAddress(bank + 8 * phrase.phrase + 3, start + size - 1);
    used[phrase.bank] = start + size;
  }
  image.resize((banks - 1) * kSampleBankSize + used[banks - 1]);

  // The balance bytes: entry 0 of bank 0's table and bytes 6-7 of its entries 1-127, which
  // the voice chip never reads. The 262 bytes of up to 255 each can add any amount from 0 to
  // 66,810, so any difference modulo 65536 to the expected sum can be made up.
  uint32_t sum = 0;
  for (const uint8_t byte : image)
    sum += byte;
  uint32_t missing = (kSampleRomSum - sum) & 0xFFFF;
  auto add = [&missing](uint8_t& byte) {
    byte = static_cast<uint8_t>(std::min<uint32_t>(missing, 0xFF));
    missing -= byte;
  };
  for (uint32_t i = 0; i < 8; ++i)
    add(image[i]);
  for (uint32_t entry = 1; entry < kPhrasesPerBank; ++entry) {
    add(image[8 * entry + 6]);
    add(image[8 * entry + 7]);
  }
  return true;
}

bool PackSampleRom(const std::vector<ManifestSound>& sounds, std::vector<uint8_t>& file,
                   std::string& error) {
  std::vector<PackedPhrase> phrases;
  for (const ManifestSound& sound : sounds) {
    phrases.push_back(
        {sound.bank, sound.phrase,
         sound.encoded ? sound.adpcm : EncodeAdpcm(sound.samples.data(), sound.samples.size())});
  }
  std::vector<uint8_t> image;
  if (!BuildSampleRomImage(phrases, image, error)) return false;
  file.clear();
  if (!EncodeBlock(image.data(), image.size(), file) || file.size() > kDecodedSamplesSize) {
    error = "the compressed sample ROM does not fit its 2 MiB buffer";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The whole set.

bool WriteRomSet(const RomSetFiles& files, const std::string& directory, std::string& error) {
  std::error_code code;
  std::filesystem::create_directories(directory, code);
  if (code) {
    error = directory + ": " + code.message();
    return false;
  }
  const std::filesystem::path dir(directory);
  return WriteBinaryFile((dir / kProgramRomFileName).string(), files.program, error) &&
         WriteBinaryFile((dir / kGraphicsRomFileName).string(), files.graphics, error) &&
         WriteBinaryFile((dir / kSampleRomFileName).string(), files.samples, error);
}
