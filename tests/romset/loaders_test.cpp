// The loaders on ROM sets made by the packer: the whole sequence, each failure with its
// messages, the order in which the files are opened, and the edges of the program ROM and
// graphics ROM layouts.
#ifndef _WIN32  // the order of opening is watched with Linux's inotify
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <functional>

#include "adpcm_encoder.h"
#include "lzhuf_encoder.h"
#include "romset_fixture.h"

namespace {

// The file offset that holds ROM offset `address`.
uint32_t FileOffsetOf(uint32_t address) {
  // Built once, on the first call, by running ProgramRomOffsetOf over every file offset and
  // storing each at the place it maps to. The mapping is one to one over kProgramRomSize, so no
  // entry stays unset or is written twice. `address` has to be below kProgramRomSize, as the
  // lookup does no range check.
  static const std::vector<uint32_t> inverse = [] {
    std::vector<uint32_t> table(kProgramRomSize);
    for (uint32_t j = 0; j < kProgramRomSize; ++j)
      table[ProgramRomOffsetOf(j)] = j;
    return table;
  }();
  return inverse[address];
}

// The two file bytes of a graphics ROM word value.
std::pair<uint8_t, uint8_t> FileBytesOf(uint16_t value) {
  // Inverts the two byte mappings by trying all 256 file bytes against each half of the value.
  // Both mappings only move bits, so one byte fits each half; a half of 0x00 gives 0x00 and a half
  // of 0xFF gives 0xFF.
  std::pair<uint8_t, uint8_t> bytes{};
  for (uint32_t b = 0; b < 256; ++b) {
    if (GfxLowByteOf(static_cast<uint8_t>(b)) == (value & 0xFF))
      bytes.first = static_cast<uint8_t>(b);
    if (GfxHighByteOf(static_cast<uint8_t>(b)) == (value >> 8))
      bytes.second = static_cast<uint8_t>(b);
  }
  return bytes;
}

// A graphics file of `words` words, all of one value, with some words set apart.
std::vector<uint8_t> GraphicsFile(
    uint32_t words, uint16_t value,
    const std::vector<std::pair<uint32_t, uint16_t>>& fileWords = {}) {
  // Two bytes per word, low half first. The result is a raw scrambled file with no balance words,
  // so its sums are whatever the contents give.
  std::vector<uint8_t> file(2 * size_t{words});
  const auto [b0, b1] = FileBytesOf(value);
  for (uint32_t i = 0; i < words; ++i) {
    file[2 * i] = b0;
    file[2 * i + 1] = b1;
  }
  // The index counts words in the file, not places in the GraphicsStore; the loader still sends
  // word i to GraphicsTargetOf(i).
  for (const auto& [index, word] : fileWords) {
    const auto [low, high] = FileBytesOf(word);
    file[2 * index] = low;
    file[2 * index + 1] = high;
  }
  return file;
}

// Refills the sample image's balance bytes (entry 0 and bytes 6-7 of entries 1-127 of bank 0)
// so that its sum is the expected one again.
void Rebalance(std::vector<uint8_t>& image) {
  // 8 + 127 * 2 = 262 places, which can hold up to 262 * 255 = 66810. That exceeds 0xFFFF, so a
  // missing amount of any size can be placed.
  std::vector<uint32_t> places;
  for (uint32_t i = 0; i < 8; ++i)
    places.push_back(i);
  for (uint32_t entry = 1; entry < 128; ++entry) {
    places.push_back(8 * entry + 6);
    places.push_back(8 * entry + 7);
  }
  // The old balance must be cleared before summing, or it would be counted and then overwritten.
  for (const uint32_t place : places)
    image[place] = 0;
  uint32_t sum = 0;
  for (const uint8_t byte : image)
    sum += byte;
  // The sum works modulo 65536, so the unsigned subtraction may wrap and the mask still gives the
  // right remainder.
  uint32_t missing = (kSampleRomSum - sum) & 0xFFFF;
  for (const uint32_t place : places) {
    // Filled greedily: a missing 600 becomes 255, 255, 90 and then zeros.
    image[place] = static_cast<uint8_t>(std::min<uint32_t>(missing, 255));
    missing -= image[place];
  }
}

// Packs an edited image again, so that a change reaches the loader's checks on the unpacked sample
// ROM instead of damaging the compressed stream.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& image) {
  std::vector<uint8_t> block;
  EXPECT_TRUE(EncodeBlock(image.data(), image.size(), block));
  return block;
}

// Rebuilds the uncompressed sample ROM image from the set's sounds. Tests edit this image, since a
// byte of the compressed file has no fixed counterpart in it.
std::vector<uint8_t> SampleImageOf(const TestRomSet& set) {
  std::vector<PackedPhrase> phrases;
  for (const ManifestSound& sound : set.sounds) {
    phrases.push_back(
        {sound.bank, sound.phrase, EncodeAdpcm(sound.samples.data(), sound.samples.size())});
  }
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(BuildSampleRomImage(phrases, image, error)) << error;
  return image;
}

// Used alone as a whole file: four bytes that declare an unpacked length, with no data behind
// them.
std::vector<uint8_t> LittleEndian32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Each test starts with a complete, valid set on disk. set_ keeps the same bytes in memory, so a
// test can damage a copy, write it over one file and later restore the original.
class LoadRomSetTest : public RomSetTest {
 protected:
  void SetUp() override {
    RomSetTest::SetUp();
    set_ = MakeTestRomSet();
    WriteSet(set_.files);
  }
  TestRomSet set_;
};

TEST_F(LoadRomSetTest, WholeSequenceFillsEveryMemory) {
  // Zeroed so that the 0xFF values checked at the end can only come from the load.
  InputLatches.In4000 = 0;
  InputLatches.In4080 = 0;
  InputLatches.KeyRow.fill(0);
  // A pattern that is neither 0 nor a valid 5-bit pen, so words that were not cleared show up
  // below.
  GraphicsStore.fill(0x55);

  ASSERT_TRUE(LoadRomSet());
  EXPECT_TRUE(MessageTexts().empty());

  // The program, with the check word the packer wrote and the battery RAM (no KOVA.DAT: all
  // 0xFF) over 0xE000-0xFFFF.
  const uint16_t sum = ProgramRomSum(MemoryImage.data());
  for (uint32_t a = 0; a < kProgramRomSize; ++a) {
    uint8_t expected = set_.program[a];
    // set_.program does not hold the final check word, so its two bytes are taken from the sum,
    // low byte first. The sum can be taken after the load because the battery RAM area lies
    // outside the summed words.
    if (a == kProgramCheckWordOffset) expected = static_cast<uint8_t>(sum);
    if (a == kProgramCheckWordOffset + 1) expected = static_cast<uint8_t>(sum >> 8);
    if (a >= kNvramOffset && a < kNvramOffset + kNvramSize) expected = 0xFF;
    ASSERT_EQ(MemoryImage[a], expected) << "ROM offset " << a;
  }

  // Each sheet at its word number, pen for pen; the words nothing filled are pen 0.
  for (const ManifestSheet& sheet : set_.sheets) {
    // One byte per pen and three pens per word, so word w starts at 3 * w.
    EXPECT_TRUE(std::equal(sheet.pixels.begin(), sheet.pixels.end(),
                           GraphicsStore.begin() + 3 * sheet.word))
        << sheet.name;
  }
  // The third pen of word 0x10004, directly before word 0x10005.
  EXPECT_EQ(GraphicsStore[3 * 0x10005 - 1], 0);
  EXPECT_EQ(GraphicsStore[3 * 0x20000], 0);  // past the ROM: cleared scratch

  // The phrases: bank 0's in phrase order, then bank 1's; an odd count rounds up to a
  // whole byte of nibbles; the empty entry 2 sits where phrase 3 begins.
  EXPECT_EQ(PhraseStart[0][0], kNoPosition);
  EXPECT_EQ(PhraseLength[0][0], 0);
  EXPECT_EQ(PhraseStart[1][0], kNoPosition);
  EXPECT_EQ(PhraseStart[0][1], 0);
  EXPECT_EQ(PhraseLength[0][1], 1000);
  EXPECT_EQ(PhraseStart[0][2], 1000);
  EXPECT_EQ(PhraseLength[0][2], 0);
  EXPECT_EQ(PhraseStart[0][3], 1000);
  EXPECT_EQ(PhraseLength[0][3], 1002);
  // Both banks share one run of decoded samples, so bank 1 goes on where bank 0 ended: 1000 + 1002
  // = 2002.
  EXPECT_EQ(PhraseStart[1][2], 2002);
  EXPECT_EQ(PhraseLength[1][2], 400);
  for (const ManifestSound& sound : set_.sounds) {
    const std::vector<uint8_t> adpcm = EncodeAdpcm(sound.samples.data(), sound.samples.size());
    // Each ADPCM byte holds two nibbles and each nibble gives one sample. The count passed to
    // DecodeAdpcm is in samples, not bytes.
    std::vector<uint8_t> expected(2 * adpcm.size());
    DecodeAdpcm(adpcm.data(), static_cast<int32_t>(expected.size()), expected.data());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                           DecodedSamples.begin() + PhraseStart[sound.bank][sound.phrase]))
        << sound.name;
  }

  EXPECT_NE(FramePicture, nullptr);
  EXPECT_TRUE(NvramLoaded);
  EXPECT_EQ(InputLatches.In4000, 0xFF);
  EXPECT_EQ(InputLatches.In4080, 0xFF);
  for (const uint8_t row : InputLatches.KeyRow)
    EXPECT_EQ(row, 0xFF);
}

// Which check of the sample ROM refused it, where one did.
enum class SampleCheck { None, Length, Sum, Layout };

// Works out the refusing check from the recorded values, since these refusals show no message. The
// tests go in the order length, sum, layout, so the first failing one is reported and later fields
// are not consulted.
SampleCheck FailedSampleCheck() {
  const RomSetCheckRecord& c = RomSetChecks;
  // Without any file bytes no check had anything to work on, so the failure belongs to opening or
  // reading the file.
  if (c.sampleFileBytes == 0) return SampleCheck::None;
  // The signed view catches both ends: a declared 0 is not positive, and 0x80000000 turns
  // negative.
  if (!c.sampleRomFits || static_cast<int32_t>(c.sampleRomLength) <= 0) return SampleCheck::Length;
  if (c.sampleRomSum != kSampleRomSum) return SampleCheck::Sum;
  if (!c.sampleImageValid) return SampleCheck::Layout;
  return SampleCheck::None;
}

// One way to damage a valid set, with the exact messages expected. An empty list means the load
// must fail silently; sampleCheck then tells the sample ROM refusals apart.
struct FailureCase {
  const char* name;
  std::function<void(TempDirectory&, const TestRomSet&)> breakSet;
  std::vector<std::string> messages;
  SampleCheck sampleCheck = SampleCheck::None;
};

TEST_F(LoadRomSetTest, EachFailureStopsWithItsMessages) {
  namespace fs = std::filesystem;
  auto remove = [](const char* name) {
    return [name](TempDirectory& dir, const TestRomSet&) { fs::remove(dir.File(name)); };
  };
  auto replace = [](const char* name, std::vector<uint8_t> bytes) {
    return [name, bytes](TempDirectory& dir, const TestRomSet&) { dir.Write(name, bytes); };
  };
  auto makeDirectory = [](const char* name) {
    return [name](TempDirectory& dir, const TestRomSet&) {
      fs::remove(dir.File(name));
      fs::create_directory(dir.File(name));
    };
  };
  auto changeByte = [](const char* name, size_t offset) {
    return [name, offset](TempDirectory& dir, const TestRomSet&) {
      std::vector<uint8_t> bytes = dir.Read(name);
      bytes[offset] ^= 0x01;
      dir.Write(name, bytes);
    };
  };
  auto changeImage = [](std::function<void(std::vector<uint8_t>&)> change) {
    return [change](TempDirectory& dir, const TestRomSet& set) {
      std::vector<uint8_t> image = SampleImageOf(set);
      change(image);
      dir.Write(kSampleRomFileName, Compressed(image));
    };
  };
  std::vector<uint8_t> oversized = MakeTestRomSet().files.samples;
  oversized.resize(kDecodedSamplesSize + 1, 0);

  const std::string cce = "Can Not Open KOVA.CCE\n";
  const std::string bxp = "Can Not Open KOVA.BXP\n";
  const std::string exp = "Can Not Open KOVA.EXP\n";
  const FailureCase cases[] = {
      {"KOVA.CCE missing", remove(kSampleRomFileName), {cce}},
      {"KOVA.CCE empty", replace(kSampleRomFileName, {}), {cce}},
      {"KOVA.CCE a directory", makeDirectory(kSampleRomFileName), {cce}},
      {"KOVA.CCE over its 2 MiB buffer", replace(kSampleRomFileName, oversized), {cce}},
      {"sample ROM of declared length 0",
       replace(kSampleRomFileName, LittleEndian32(0)),
       {},
       SampleCheck::Length},
      {"sample ROM of declared length 2^31",
       replace(kSampleRomFileName, LittleEndian32(0x80000000)),
       {},
       SampleCheck::Length},
      {"sample ROM longer than the GraphicsStore",
       replace(kSampleRomFileName, LittleEndian32(kGraphicsStoreSize + 1)),
       {},
       SampleCheck::Length},
      {"sample ROM byte sum wrong",
       changeImage([](auto& image) { image[6 + 8 * 100] ^= 1; }),
       {},
       SampleCheck::Sum},
      {"sample ROM of three banks",
       changeImage([](auto& image) {
         image.resize(2 * kSampleBankSize + kPhraseTableSize, 0);
         Rebalance(image);
       }),
       {},
       SampleCheck::Layout},
      {"sample ROM phrase past the image's end",
       changeImage([](auto& image) {
         // Bank 1 entry 5 from 0x400 to 0x3FFFF, in a bank that stops long before.
         uint8_t* entry = image.data() + kSampleBankSize + 8 * 5;
         const uint8_t bytes[6] = {0x00, 0x04, 0x00, 0x03, 0xFF, 0xFF};
         std::copy(bytes, bytes + 6, entry);
         Rebalance(image);
       }),
       {},
       SampleCheck::Layout},
      {"KOVA.BXP missing", remove(kProgramRomFileName), {bxp}},
      {"KOVA.BXP empty", replace(kProgramRomFileName, {}), {bxp}},
      {"KOVA.BXP a directory", makeDirectory(kProgramRomFileName), {bxp}},
      {"program ROM check word wrong", changeByte(kProgramRomFileName, FileOffsetOf(0x1234)), {}},
      {"KOVA.EXP missing", remove(kGraphicsRomFileName), {exp}},
      {"KOVA.EXP a directory", makeDirectory(kGraphicsRomFileName), {exp}},
      {"KOVA.EXP empty", replace(kGraphicsRomFileName, {}), {}},
      {"graphics ROM byte changed", changeByte(kGraphicsRomFileName, 777), {}},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    HeadlessReset();
    NvramLoaded = false;
    for (const char* name : {kSampleRomFileName, kProgramRomFileName, kGraphicsRomFileName})
      fs::remove_all(directory_.File(name));
    WriteSet(set_.files);
    failure.breakSet(directory_, set_);
    EXPECT_FALSE(LoadRomSet());
    EXPECT_EQ(MessageTexts(), failure.messages);
    EXPECT_EQ(FailedSampleCheck(), failure.sampleCheck);
    EXPECT_FALSE(NvramLoaded);  // the battery RAM is the last step
  }
}

#ifndef _WIN32
// The names opened in the directory while `load` ran, from inotify.
std::vector<std::string> FilesOpenedDuring(const std::filesystem::path& directory,
                                           const std::function<void()>& load) {
  const int watcher = inotify_init1(IN_NONBLOCK);
  EXPECT_GE(watcher, 0);
  EXPECT_GE(inotify_add_watch(watcher, directory.c_str(), IN_OPEN), 0);
  load();
  std::vector<std::string> names;
  alignas(inotify_event) char buffer[4096];
  ssize_t got;
  while ((got = read(watcher, buffer, sizeof buffer)) > 0) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && std::find(names.begin(), names.end(), event->name) == names.end()) {
        names.push_back(event->name);
      }
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watcher);
  return names;
}

TEST_F(LoadRomSetTest, OpensTheFilesInOrderAndNoneAfterAFailure) {
  const std::filesystem::path dir = directory_.File("");
  using Names = std::vector<std::string>;
  EXPECT_EQ(FilesOpenedDuring(dir, [] { EXPECT_TRUE(LoadRomSet()); }),
            (Names{"KOVA.CCE", "KOVA.BXP", "KOVA.EXP"}));

  std::filesystem::remove(directory_.File(kSampleRomFileName));
  EXPECT_EQ(FilesOpenedDuring(dir, [] { EXPECT_FALSE(LoadRomSet()); }), Names{});

  WriteSet(set_.files);
  std::filesystem::remove(directory_.File(kProgramRomFileName));
  EXPECT_EQ(FilesOpenedDuring(dir, [] { EXPECT_FALSE(LoadRomSet()); }), Names{"KOVA.CCE"});
}
#endif

// ---------------------------------------------------------------------------------------
// Program ROM.

TEST_F(LoadRomSetTest, ProgramCheckCoversExactlyTheSummedWords) {
  struct Case {
    uint32_t romOffset;
    bool passes;
  };
  // The offsets sit on both sides of each edge, such as 0x0DFFF and 0x0E000, or 0x15FFF and
  // 0x16000. `passes` is true where a changed byte lies outside the check.
  const Case cases[] = {
      {0x00000, false}, {0x07FFF, false}, {0x08000, false}, {0x0DFFF, false}, {0x0E000, true},
      {0x0FFFF, true},  {0x10000, false}, {0x15FFF, false}, {0x16000, true},  {0x3DFFD, false},
      {0x3DFFE, false}, {0x3DFFF, false}, {0x3E000, true},  {0x3FFFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.romOffset);
    std::vector<uint8_t> file = set_.files.program;
    // Offsets are given in ROM terms, so each is turned into the place in the file that lands
    // there. Every case changes a fresh copy, so the changes do not add up.
    file[FileOffsetOf(c.romOffset)] ^= 0x10;
    directory_.Write(kProgramRomFileName, file);
    EXPECT_EQ(LoadProgramRom(), c.passes);
  }
  // The file's last byte is ROM offset 0x3FFFF, outside every summed area.
  std::vector<uint8_t> file = set_.files.program;
  // The mapping only moves address bits, so an offset with all 18 bits set maps to itself.
  file[0x3FFFF] ^= 0xFF;
  directory_.Write(kProgramRomFileName, file);
  EXPECT_TRUE(LoadProgramRom());
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(LoadRomSetTest, ProgramBytesAreXoredWithTheirFileOffset) {
  // A file whose every byte is its offset's low byte unscrambles to nothing but the masks.
  std::vector<uint8_t> file(kProgramRomSize);
  // Each byte XORed with its own offset gives 0, moving the bits of 0 leaves 0, and only the
  // address mask remains.
  for (uint32_t j = 0; j < kProgramRomSize; ++j)
    file[j] = static_cast<uint8_t>(j);
  directory_.Write(kProgramRomFileName, file);
  // The result is not checked: this test is about the bytes, which are stored even when the check
  // word does not match.
  LoadProgramRom();
  const uint32_t at0x101 = ProgramRomOffsetOf(0x101);
  ASSERT_NE(at0x101 & 0xFF, 0x01);  // the ROM offset's low byte would give another result
  EXPECT_EQ(MemoryImage[at0x101], RomDataMaskOf(at0x101));
  for (uint32_t a = 0; a < kProgramRomSize; ++a) {
    ASSERT_EQ(MemoryImage[a], RomDataMaskOf(a)) << a;
  }
}

TEST_F(LoadRomSetTest, ProgramFileLongerThan256KiBUsesItsFirst256KiB) {
  std::vector<uint8_t> file = set_.files.program;
  file.resize(kProgramRomSize + 4096, 0xA5);
  directory_.Write(kProgramRomFileName, file);
  EXPECT_TRUE(LoadProgramRom());
  // Compared only up to the check word, which the packer fills in and set_.program does not hold.
  EXPECT_TRUE(std::equal(set_.program.begin(), set_.program.begin() + kProgramCheckWordOffset,
                         MemoryImage.begin()));
}

TEST_F(LoadRomSetTest, ShortProgramFileCountsItsMissingBytesAsZero) {
  std::vector<uint8_t> file = set_.files.program;
  file.resize(0x1000);
  directory_.Write(kProgramRomFileName, file);
  GraphicsStore.fill(0x5A);  // scratch left by earlier steps must not show through
  EXPECT_FALSE(LoadProgramRom());
  EXPECT_TRUE(MessageTexts().empty());
  for (uint32_t j = 0; j < kProgramRomSize; ++j) {
    const uint32_t a = ProgramRomOffsetOf(j);
    // A missing byte is zero after the XOR with its offset, not before. A raw 0 at offset 0x1001
    // would become 0x01 and flip one bit of the result, but the mask alone is expected. Offsets
    // below 0x1000 land below 0x4000, because address bits 14-17 stay in place.
    ASSERT_EQ(MemoryImage[a], j < 0x1000 ? set_.program[a] : RomDataMaskOf(a)) << j;
  }
}

TEST_F(LoadRomSetTest, ProgramCheckSumsTheWholeLoadedRomWhateverPartTheFileSupplies) {
  struct Case {
    size_t length;
    uint8_t fill;  // every file byte, or the packed program where 0
  };
  const Case cases[] = {
      {1, 0xFF},       {2, 0x5C},      {0x1000, 0},          {0x8001, 0xA5},
      {0x3DFFF, 0x3C}, {0x3E000, 0},   {kProgramRomSize, 0}, {kProgramRomSize, 0x81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::vector<uint8_t> file = set_.files.program;
    file.resize(c.length);
    if (c.fill != 0) std::fill(file.begin(), file.end(), c.fill);
    directory_.Write(kProgramRomFileName, file);
    const bool loaded = LoadProgramRom();
    const uint16_t sum = ProgramRomSum(MemoryImage.data());
    EXPECT_EQ(RomSetChecks.programSum, sum);
    EXPECT_EQ(loaded, sum == (MemoryImage[kProgramCheckWordOffset] |
                              MemoryImage[kProgramCheckWordOffset + 1] << 8));
  }
}

// ---------------------------------------------------------------------------------------
// Graphics ROM.

TEST_F(LoadRomSetTest, TwoBlocksFillTheirBytesCompletelyAndClearTheRest) {
  GraphicsStore.fill(0x77);
  // 0x7FFF is three 5-bit pens of 31. Two blocks of 65536 words at three pens each fill 393216
  // bytes, the boundary used below.
  directory_.Write(kGraphicsRomFileName, GraphicsFile(2 * kGraphicsBlockWords, 0x7FFF));
  EXPECT_FALSE(LoadGraphicsRom());  // the sums are not balanced
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_TRUE(std::all_of(GraphicsStore.begin(), GraphicsStore.begin() + 393216,
                          [](uint8_t pen) { return pen == 31; }));
  EXPECT_TRUE(std::all_of(GraphicsStore.begin() + 393216, GraphicsStore.end(),
                          [](uint8_t pen) { return pen == 0; }));
}

TEST_F(LoadRomSetTest, FirstWordOfEachBlockLandsAtTheBlocksStart) {
  // The first pen is in the lowest five bits, so this is 1 + 64 + 3072 = 0x0C41. Three different
  // pens also show their order.
  const uint16_t first = 1 | 2 << 5 | 3 << 10;
  const uint16_t second = 4 | 5 << 5 | 6 << 10;
  directory_.Write(kGraphicsRomFileName,
                   GraphicsFile(2 * kGraphicsBlockWords, 0, {{0, first}, {65536, second}}));
  LoadGraphicsRom();
  EXPECT_EQ(std::vector<uint8_t>(GraphicsStore.begin(), GraphicsStore.begin() + 3),
            (std::vector<uint8_t>{1, 2, 3}));
  // Moving the bits of 0 gives 0, so the first word of a block stays first, and the block number
  // is kept. Word 65536 therefore starts at 3 * 65536 = 196608.
  EXPECT_EQ(std::vector<uint8_t>(GraphicsStore.begin() + 196608, GraphicsStore.begin() + 196611),
            (std::vector<uint8_t>{4, 5, 6}));
}

TEST_F(LoadRomSetTest, Bit15IsNoPixelButCountsInThePixelSum) {
  directory_.Write(kGraphicsRomFileName, GraphicsFile(2, 0, {{0, 0x8000}, {1, 0xFFFF}}));
  LoadGraphicsRom();
  // Word 1 does not stay in second place: its single set bit moves to another position within the
  // block.
  const uint32_t secondTarget = GraphicsTargetOf(1);
  EXPECT_EQ(std::vector<uint8_t>(GraphicsStore.begin(), GraphicsStore.begin() + 3),
            (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(GraphicsStore[3 * secondTarget], 31);
  EXPECT_EQ(GraphicsStore[3 * secondTarget + 2], 31);
  // The pixel sum adds both bytes of each unscrambled word, bit 15 included: 0x80 for the first
  // word and 0xFF twice for the second, 638 in all.
  EXPECT_EQ(RomSetChecks.graphicsPixelSum, 0x80 + 0xFF + 0xFF);
  const auto [b0, b1] = FileBytesOf(0x8000);
  // The file sum adds the bytes as they are stored, before their bits are moved, so the first word
  // counts with its scrambled bytes.
  EXPECT_EQ(RomSetChecks.graphicsFileSum, b0 + b1 + 0xFF + 0xFF);
}

TEST_F(LoadRomSetTest, OddLastByteIsIgnored) {
  std::vector<uint8_t> file = set_.files.graphics;
  // 0xFF would shift the file sum if it were counted, so a successful load shows that it was left
  // out.
  file.push_back(0xFF);
  directory_.Write(kGraphicsRomFileName, file);
  EXPECT_TRUE(LoadGraphicsRom());
  EXPECT_EQ(RomSetChecks.graphicsWords, set_.files.graphics.size() / 2);
}

TEST_F(LoadRomSetTest, SumsMustMatchOneAcceptedPairTogether) {
  struct Case {
    GraphicsSums sums;
    bool accepted;
  };
  // The mixed cases take one sum from each pair. Each sum is acceptable by itself, so they pass
  // only if the loader compares the two separately.
  const GraphicsSums one = kGraphicsSumPairs[0];
  const GraphicsSums two = kGraphicsSumPairs[1];
  const Case cases[] = {
      {one, true},
      {two, true},
      {{one.fileSum, two.pixelSum}, false},
      {{two.fileSum, one.pixelSum}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> words;
    std::string error;
    ASSERT_TRUE(LayOutGraphicsWords(set_.sheets, words, error));
    const uint32_t first = static_cast<uint32_t>(words.size()) - kGraphicsBalanceWords;
    // The balance words are cleared and solved again for each case's sums. The sheets' words stay
    // the same, so the cases differ only in their sums.
    std::fill(words.begin() + first, words.end(), 0);
    ASSERT_TRUE(BalanceGraphicsWords(words, first, c.sums));
    directory_.Write(kGraphicsRomFileName, ScrambleGraphicsWords(words));
    EXPECT_EQ(LoadGraphicsRom(), c.accepted) << c.sums.fileSum << ", " << c.sums.pixelSum;
  }
}

TEST_F(LoadRomSetTest, WordsPastTheStoreAreRefused) {
  // The largest ROM the packer writes: 42 whole blocks, balanced.
  std::vector<uint16_t> words(kLargestGraphicsBlocks * kGraphicsBlockWords, 0x1234);
  const uint32_t first = static_cast<uint32_t>(words.size()) - kGraphicsBalanceWords;
  std::fill(words.begin() + first, words.end(), 0);
  ASSERT_TRUE(BalanceGraphicsWords(words, first, kGraphicsSumPairs[0]));
  std::vector<uint8_t> file = ScrambleGraphicsWords(words);
  directory_.Write(kGraphicsRomFileName, file);
  EXPECT_TRUE(LoadGraphicsRom());
  // The first word after the 42 blocks, which the load must leave at pen 0.
  EXPECT_EQ(GraphicsStore[3 * uint32_t{kGraphicsBlockWords} * kLargestGraphicsBlocks], 0);

  // Two more words of 0 (no change to the sums) start a 43rd block whose targets still fit.
  file.resize(file.size() + 4, 0);
  directory_.Write(kGraphicsRomFileName, file);
  EXPECT_TRUE(LoadGraphicsRom());

  // A whole 43rd block has targets past the end of the store; a file of more words than the
  // store holds is refused as well.
  for (const uint32_t count : {43 * kGraphicsBlockWords, kGraphicsStoreWords + 1}) {
    std::vector<uint8_t> longer = file;
    // The padding is zero bytes, which add nothing to either sum. The sums still match, so the
    // refusal has to come from the size.
    longer.resize(2 * size_t{count}, 0);
    directory_.Write(kGraphicsRomFileName, longer);
    EXPECT_FALSE(LoadGraphicsRom()) << count;
    EXPECT_FALSE(RomSetChecks.graphicsFits) << count;
    // Only an upper bound, so the test does not fix how many words are counted before the loader
    // gives up.
    EXPECT_LE(RomSetChecks.graphicsWords, count);
  }
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
