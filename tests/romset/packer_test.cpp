// The ROM set packer: the balance of the graphics and sample sums, the sample ROM's layout,
// the manifest and its errors, the sheet and sound formats, and kova-tool romset build,
// verify and unpack end to end.
#include <sndfile.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "adpcm_encoder.h"
#include "romset_fixture.h"
#include "support/png_files.h"
#include "support/programs.h"
#include "support/wav_files.h"

namespace {

// The balancer may change just the kGraphicsBalanceWords words from index 1024 on, and both sums
// must still hit the target. Any word outside that window that differs afterwards would be
// graphics data damaged by the balancing.
TEST(GraphicsBalance, ReachesEveryTargetFromAnyStart) {
  std::mt19937 random(7);
  std::vector<uint16_t> words(2048);
  // The ends of the 16-bit range and both sides of its sign bit, where wraparound or a carry is
  // likeliest to go wrong.
  const std::array<uint16_t, 5> edges = {0, 1, 0x7FFF, 0x8000, 0xFFFF};
  for (int trial = 0; trial < 225; ++trial) {
    std::fill(words.begin(), words.end(), 0);
    // Words 600 to 1023 stay zero, so the balance window starts after a gap and not right behind
    // the data.
    for (uint32_t i = 0; i < 600; ++i)
      words[i] = static_cast<uint16_t>(random());
    GraphicsSums target = {static_cast<uint16_t>(random()), static_cast<uint16_t>(random())};
    // The first 25 trials pair each edge with each edge: trial 7 takes edges[1] and edges[2], so 1
    // and 0x7FFF. The other 200 keep their random targets.
    if (trial < 25) target = {edges[trial / 5], edges[trial % 5]};
    // The copy has to be taken before the call, since BalanceGraphicsWords works on the vector in
    // place.
    const std::vector<uint16_t> before(words.begin(), words.begin() + 1024);
    ASSERT_TRUE(BalanceGraphicsWords(words, 1024, target)) << trial;
    const GraphicsSums sums = GraphicsWordSums(words);
    EXPECT_EQ(sums.fileSum, target.fileSum) << trial;
    EXPECT_EQ(sums.pixelSum, target.pixelSum) << trial;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), words.begin())) << trial;
    // Words past the window were zero on entry, so a nonzero one here means the balancer wrote too
    // far.
    EXPECT_TRUE(std::all_of(words.begin() + 1024 + kGraphicsBalanceWords, words.end(),
                            [](uint16_t w) { return w == 0; }));
  }
}

// Reads an 18-bit address stored high byte first. The mask drops the upper six bits of the first
// byte; the bytes 00 04 01 give 0x401. Eighteen bits cover one bank of 262,144 bytes, so addresses
// count from the start of their bank.
uint32_t AddressAt(const uint8_t* entry) {
  return (entry[0] & 3) << 16 | entry[1] << 8 | entry[2];
}

// The input covers a phrase out of order (7 before 2), a single byte, an empty phrase and the
// highest phrase number, so that sorting, inclusive ends and table indexing each have a case that
// would break.
TEST(SampleRomImage, LaysOutBothTablesAndBalancesTheSum) {
  const std::vector<PackedPhrase> phrases = {
      {0, 7, std::vector<uint8_t>(300, 0x17)},
      {0, 2, std::vector<uint8_t>(1, 0x71)},
      {0, 9, {}},
      {1, 127, std::vector<uint8_t>(20, 0x88)},
  };
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildSampleRomImage(phrases, image, error)) << error;
  // Bank 0 is padded to its full size because bank 1 must start at a fixed offset; bank 1 ends
  // with its last data byte.
  ASSERT_EQ(image.size(), kSampleBankSize + kPhraseTableSize + 20);
  // Phrase order within a bank, each bank's data right after its table; start and end
  // inclusive, most significant byte first.
  EXPECT_EQ(AddressAt(&image[8 * 2]), 0x400u);
  // Each table entry takes 8 bytes, with the start at +0 and the end at +3. The end is inclusive,
  // so a one-byte phrase has equal start and end.
  EXPECT_EQ(AddressAt(&image[8 * 2 + 3]), 0x400u);
  EXPECT_EQ(AddressAt(&image[8 * 7]), 0x401u);
  // Phrase 7 follows the single byte of phrase 2: 300 bytes from 0x401 end at 0x52C, not 0x52D.
  EXPECT_EQ(AddressAt(&image[8 * 7 + 3]), 0x401u + 299);
  // An empty phrase has no last byte to point at, so both its addresses are 0, as in an entry that
  // holds no phrase.
  EXPECT_EQ(AddressAt(&image[8 * 9]), 0u);
  EXPECT_EQ(AddressAt(&image[8 * 9 + 3]), 0u);
  EXPECT_EQ(image[0x401], 0x17);
  EXPECT_EQ(AddressAt(&image[kSampleBankSize + 8 * 127]), 0x400u);
  // The address restarts at 0x400 in bank 1, although the data lies kSampleBankSize further on in
  // the image: 20 bytes run from 0x400 to 0x413.
  EXPECT_EQ(AddressAt(&image[kSampleBankSize + 8 * 127 + 3]), 0x413u);
  uint32_t sum = 0;
  for (const uint8_t byte : image)
    sum += byte;
  // The sum covers the tables and the padding as well as the data, and its low 16 bits are
  // compared. The addresses checked above must therefore survive the balancing.
  EXPECT_EQ(sum & 0xFFFF, kSampleRomSum);
  EXPECT_TRUE(CheckSampleRomImage(image.data(), static_cast<uint32_t>(image.size())));

  // One bank when bank 1 holds nothing: just the table and the data.
  ASSERT_TRUE(BuildSampleRomImage({{0, 1, std::vector<uint8_t>(5, 1)}}, image, error));
  EXPECT_EQ(image.size(), kPhraseTableSize + 5);
}

// Each refusal must name the bank and phrase at fault. In the last case phrase 1 alone takes the
// 261,120 bytes left after the table (262,144 - 1,024), so a single further byte is one too many.
TEST(SampleRomImage, RefusesWhatDoesNotFit) {
  struct Case {
    std::vector<PackedPhrase> phrases;
    const char* error;
  };
  const Case cases[] = {
      {{{0, 3, {1}}, {0, 3, {2}}}, "phrase 3 of bank 0 is given twice"},
      {{{2, 1, {1}}}, "phrase 1 of bank 2 does not exist (banks 0-1, phrases 1-127)"},
      {{{0, 0, {1}}}, "phrase 0 of bank 0 does not exist (banks 0-1, phrases 1-127)"},
      {{{1, 1, std::vector<uint8_t>(kSampleBankSize - kPhraseTableSize)}, {1, 2, {1}}},
       "bank 1 is full at phrase 2: its phrases need more than 261120 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_FALSE(BuildSampleRomImage(c.phrases, image, error));
    EXPECT_EQ(error, c.error);
  }
  // Exactly full banks fit.
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(
      BuildSampleRomImage({{0, 1, std::vector<uint8_t>(kSampleBankSize - kPhraseTableSize, 0x35)},
                           {1, 1, std::vector<uint8_t>(kSampleBankSize - kPhraseTableSize, 0x53)}},
                          image, error));
  // The tables and data leave no spare byte in either bank, so this is the largest image: 2 *
  // 262,144 = 524,288 bytes.
  EXPECT_EQ(image.size(), 2 * kSampleBankSize);
}

TEST(ProgramPacking, RefusesAnImageThatDoesNotFitOrUsesTheCheckWord) {
  std::vector<uint8_t> file;
  std::string error;
  EXPECT_FALSE(PackProgramRom(std::vector<uint8_t>(kProgramRomSize + 1), file, error));
  EXPECT_EQ(error, "the program image holds 262145 bytes; at most 262144 fit");
  std::vector<uint8_t> image(kProgramRomSize, 0xFF);
  EXPECT_TRUE(PackProgramRom(image, file, error));  // erased 0xFFFF counts as free
  // The word is stored low byte first: changing its second byte turns 0xFFFF into the 0x12FF that
  // the message reports.
  image[kProgramCheckWordOffset + 1] = 0x12;
  EXPECT_FALSE(PackProgramRom(image, file, error));
  EXPECT_EQ(error,
            "the program image uses the check word's place 0x3DFFE (it holds 0x12FF); leave "
            "it 0x0000 or 0xFFFF");
  // A short image is padded with 0.
  EXPECT_TRUE(PackProgramRom({1, 2, 3}, file, error));
  EXPECT_EQ(file.size(), kProgramRomSize);
}

TEST(GraphicsLayout, RefusesSheetsPastTheLastWordWithoutWrapping) {
  // Placed by a caller of the library, not a manifest: a word number near 2^32.
  std::vector<uint16_t> words;
  std::string error;
  for (const uint32_t word : {0xFFFFFF00u, 0xFFFFFFFFu, kLastSheetWord}) {
    const std::vector<ManifestSheet> sheets = {TestSheet("far", word, 6, 1, 1)};
    EXPECT_FALSE(LayOutGraphicsWords(sheets, words, error)) << word;
    EXPECT_EQ(error, "the sheets end at word " + std::to_string(uint64_t{word} + 1) +
                         "; the last a sheet may use is 2751999 (0x29FDFF)");
  }
  ASSERT_TRUE(LayOutGraphicsWords({TestSheet("last", kLastSheetWord - 1, 6, 1, 1)}, words, error))
      << error;
  EXPECT_EQ(words.size(), kLargestGraphicsBlocks * kGraphicsBlockWords);
  EXPECT_EQ(GraphicsWordSums(words).fileSum, kGraphicsSumPairs[0].fileSum);
}

// ---------------------------------------------------------------------------------------
// Manifest.

// A PNG of an 8-bit grey picture's header and its first row alone.
bool WriteHeaderOnlyPng(const std::string& path, uint32_t width, uint32_t height) {
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&file](uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
      file.push_back(static_cast<uint8_t>(value >> shift));
  };
  auto chunk = [&file, &put32](const char* type, const std::vector<uint8_t>& data) {
    put32(static_cast<uint32_t>(data.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    put32(static_cast<uint32_t>(crc32(0, file.data() + start, file.size() - start)));
  };
  std::vector<uint8_t> header;
  for (const uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<uint8_t>(value >> shift));
  }
  header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
  chunk("IHDR", header);
  std::vector<uint8_t> row(1 + width, 0);  // filter byte, pixels
  std::vector<uint8_t> packed(compressBound(row.size()));
  uLongf packedSize = packed.size();
  if (compress(packed.data(), &packedSize, row.data(), row.size()) != Z_OK) return false;
  packed.resize(packedSize);
  chunk("IDAT", packed);
  chunk("IEND", {});
  std::string error;
  return WriteBinaryFile(path, file, error);
}

class ManifestTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = directory_.File(name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::string Dir(const std::string& name) const { return directory_.File(name).string(); }
  std::string WriteSheet(const std::string& name, uint32_t width, uint32_t height, uint8_t pen) {
    std::vector<uint8_t> pixels(width * height, pen);
    std::string error;
    EXPECT_TRUE(WriteSheetPng(directory_.File(name).string(), width, height, pixels.data(), error));
    return name;
  }
  TempDirectory directory_;
};

// None of the files named here exist: ReadManifest handles the text alone, and opening the sources
// is left to ReadManifestSources.
TEST_F(ManifestTest, ParsesEveryKeywordWithPathsBesideTheManifest) {
  const std::string path = Write("m.txt",
                                 "# comment line\n"
                                 "program bin/prog.bin   # trailing comment\n"
                                 "rate 7575\n"
                                 "sheet a \"art dir/a.png\"\n"
                                 "sheet b b.png at 0x100\n"
                                 "sound x x.wav bank 1 phrase 9 rate 6060\n"
                                 "\n"
                                 "sound y /abs/y.wav\n");
  RomSetManifest manifest;
  std::string error;
  ASSERT_TRUE(ReadManifest(path, manifest, error)) << error;
  // The empty file name yields the directory with its trailing separator, which the plain
  // concatenations below depend on.
  const std::string dir = directory_.File("").string();
  EXPECT_EQ(manifest.program, dir + "bin/prog.bin");
  EXPECT_EQ(manifest.rate, 7575u);
  ASSERT_EQ(manifest.sheets.size(), 2u);
  EXPECT_EQ(manifest.sheets[0].path, dir + "art dir/a.png");
  // Without "at" a sheet has no word number yet; LayOutManifest assigns it later.
  EXPECT_FALSE(manifest.sheets[0].placed);
  EXPECT_EQ(manifest.sheets[1].word, 0x100u);
  ASSERT_EQ(manifest.sounds.size(), 2u);
  EXPECT_EQ(manifest.sounds[0].bank, 1u);
  EXPECT_EQ(manifest.sounds[0].phrase, 9u);
  EXPECT_EQ(manifest.sounds[0].rate, 6060u);
  // An absolute path is kept as written and not joined to the manifest's directory.
  EXPECT_EQ(manifest.sounds[1].path, "/abs/y.wav");
  EXPECT_EQ(manifest.sounds[1].rate, 7575u);  // the manifest's rate
}

TEST_F(ManifestTest, ReportsTheLineAndTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"frobnicate x\n", "2: unknown keyword 'frobnicate'"},
      {"program a b\n", "2: expected: program FILE"},
      {"program a\nprogram b\n", "3: a second program"},
      {"rate 0\n", "2: expected: rate HZ (1-192000)"},
      {"sheet x\n", "2: expected: sheet NAME FILE.png [at WORD]"},
      {"sheet x a.png on 5\n", "2: unknown sheet option 'on'"},
      {"sheet x a.png at 12z\n", "2: bad word number 12z"},
      {"sheet 9x a.png\n", "2: bad name '9x'"},
      {"sheet x a.png\nsheet x b.png\n", "3: a second sheet named x (the first is on line 2)"},
      {"sound s s.wav bank 2\n", "2: bank must be 0 or 1"},
      {"sound s s.wav phrase 128\n", "2: phrase must be 1-127"},
      {"sound s s.wav volume 3\n", "2: unknown sound option 'volume'"},
      {"sound s s.wav bank\n", "2: expected: sound NAME FILE [bank B] [phrase N] [rate HZ]"},
      {"sheet x \"a.png\n", "2: unclosed quote"},
      // Numbers beyond what the key and the stores allow, before anything is laid out.
      {"sheet x a.png at 0xFFFFFF00\n",
       "2: word 0xFFFFFF00 lies past word 2751999 (0x29FDFF), the last a sheet may use"},
      {"sheet x a.png at 2752000\n",
       "2: word 2752000 lies past word 2751999 (0x29FDFF), the last a sheet may use"},
      {"sheet x a.png at 0x100000000\n",
       "2: word 0x100000000 lies past word 2751999 (0x29FDFF), the last a sheet may use"},
      {"sheet x a.png at 99999999999999999999999\n",
       "2: word 99999999999999999999999 lies past word 2751999 (0x29FDFF), the last a sheet may "
       "use"},
      {"sheet x a.png at 0x\n", "2: bad word number 0x"},
      {"sheet x a.png at -1\n", "2: bad word number -1"},
      {"sound s s.wav bank 4294967296\n", "2: bank must be 0 or 1"},
      {"sound s s.wav phrase 0x100000001\n", "2: phrase must be 1-127"},
      {"sound s s.wav rate 18446744073709551616\n", "2: rate must be 1-192000"},
      {"sound s s.wav phrase 0\n", "2: phrase must be 1-127"},
      {"sound s s.wav rate 192001\n", "2: rate must be 1-192000"},
      {"rate 99999999999\n", "2: expected: rate HZ (1-192000)"},
      // Names as the header spells them: case-insensitive, and no macro of one may be another's.
      {"sheet Tiles a.png\nsheet tiles b.png\n",
       "3: sheet tiles gives the header's GFX_TILES, as sheet Tiles on line 2 does"},
      {"sheet x a.png\nsheet x_width b.png\n",
       "3: sheet x_width gives the header's GFX_X_WIDTH, as sheet x on line 2 does"},
      {"sheet x_HEIGHT a.png\nsheet x b.png\n",
       "3: sheet x gives the header's GFX_X_HEIGHT, as sheet x_HEIGHT on line 2 does"},
      {"sound s s.wav\nsound s t.wav\n", "3: a second sound named s (the first is on line 2)"},
      {"sound Coin c.wav\nsheet coin c.png\nsound COIN d.wav\n",
       "4: sound COIN gives the header's SND_COIN_BANK, as sound Coin on line 2 does"},
  };
  for (const Case& c : cases) {
    const std::string path = Write("bad.txt", std::string("# first\n") + c.text);
    RomSetManifest manifest;
    std::string error;
    EXPECT_FALSE(ReadManifest(path, manifest, error)) << c.text;
    EXPECT_EQ(error, path + ":" + c.reason);
  }
  RomSetManifest manifest;
  std::string error;
  EXPECT_FALSE(ReadManifest(directory_.File("none.txt").string(), manifest, error));
  EXPECT_EQ(error, directory_.File("none.txt").string() + ": cannot be opened");
}

TEST_F(ManifestTest, ASheetAndASoundMayShareANameAndTheLastWordIsUsable) {
  RomSetManifest manifest;
  std::string error;
  EXPECT_TRUE(ReadManifest(Write("m.txt",
                                 "sheet x a.png at 0x29FDFF\nsound x a.wav\n"
                                 "sheet x_bank b.png\nsound x_width b.wav\n"),
                           manifest, error))
      << error;
}

// Each bound of a build, found once the sources are read, names the manifest's line and the
// limit; the program image's only when it is packed.
TEST_F(ManifestTest, BuildRefusesWhatTheStoresCannotHold) {
  std::string error;
  WriteSheet("one.png", 3, 1, 1);  // 1 word
  WriteSheet("two.png", 6, 1, 2);  // 2 words
  ASSERT_TRUE(WriteBinaryFile(Dir("half.adpcm"), std::vector<uint8_t>(140000, 0x17), error));
  ASSERT_TRUE(WriteBinaryFile(Dir("bank.adpcm"), std::vector<uint8_t>(kBankPhraseBytes, 1), error));
  ASSERT_TRUE(
      WriteBinaryFile(Dir("over.adpcm"), std::vector<uint8_t>(kBankPhraseBytes + 1, 1), error));
  // 1000 frames at 100 Hz: 1,920,000 samples at 192 kHz, more than a bank holds.
  ASSERT_TRUE(WriteWav(Dir("slow.wav"), 100, std::vector<int16_t>(1000, 5)));
  // A few frames at a rate no recording has: the resampler once crashed on it.
  ASSERT_TRUE(WriteWav(Dir("fast.wav"), 385876140, std::vector<int16_t>(24, 5)));
  // A FLAC and an Ogg Vorbis file cut to half: the one declares more frames than it holds, the
  // other cannot tell its length.
  std::vector<int16_t> tone(200000);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(8000 * std::sin(i / 9.0));
  for (const auto& [name, format] : {std::pair{"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                     std::pair{"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
    ASSERT_TRUE(WriteSound(Dir(name), format, 8000, tone)) << name;
    std::filesystem::resize_file(Dir(name), std::filesystem::file_size(Dir(name)) / 2);
  }
  // A WAV of 2^26 + 1 frames, a sparse file: refused by its length before a frame is read.
  ASSERT_TRUE(WriteBinaryFile(Dir("long.wav"), WavHeader(2 * ((1u << 26) + 1)), error));
  std::filesystem::resize_file(Dir("long.wav"), 44 + 2 * ((uint64_t{1} << 26) + 1));
  std::vector<uint8_t> program(kProgramRomSize + 1);
  ASSERT_TRUE(WriteBinaryFile(Dir("big.bin"), program, error));
  program.resize(kProgramRomSize);
  program[kProgramCheckWordOffset] = 1;
  ASSERT_TRUE(WriteBinaryFile(Dir("used.bin"), program, error));

  struct Case {
    const char* text;
    std::string reason;  // after "MANIFEST:"; empty: the build succeeds
  };
  const Case cases[] = {
      {"sheet last one.png at 2751999\n", ""},
      {"sheet last two.png at 2751999\n",
       "1: sheet last, from word 2751999 to 2752000, runs past word 2751999 (0x29FDFF), the last "
       "a sheet may use"},
      {"sheet end one.png at 2751999\nsheet next one.png\n",
       "2: sheet next, from word 2752000 to 2752000, runs past word 2751999 (0x29FDFF), the last "
       "a sheet may use"},
      {"sound whole bank.adpcm bank 1\n", ""},
      {"sound a half.adpcm\nsound b half.adpcm bank 1\nsound c half.adpcm\n",
       "3: sound c brings bank 0's phrases to 280000 bytes; a bank holds 261120"},
      {"sound big over.adpcm\n", "1: " + Dir("over.adpcm") + ": 261121 bytes; at most 261120 fit"},
      {"sound slow slow.wav rate 192000\n",
       "1: " + Dir("slow.wav") +
           ": 1000 frames at 100 Hz give 1920000 samples at 192000 Hz; a phrase holds at most "
           "522240"},
      {"sound fast fast.wav\n",
       "1: " + Dir("fast.wav") + ": a rate of 385876140 Hz; at most 384000 Hz"},
      {"sound cut cut.flac\n",
       "1: " + Dir("cut.flac") + ": truncated: it holds 98304 of the 200000 frames it declares"},
      {"sound cut cut.ogg\n", "1: " + Dir("cut.ogg") + ": not a sound of a known length and rate"},
      {"sound long long.wav\n",
       "1: " + Dir("long.wav") + ": too long: 67108865 frames, at most 67108864"},
      {"program big.bin\n", "1: " + Dir("big.bin") + ": 262145 bytes; at most 262144 fit"},
      {"rate 7575\nprogram used.bin\n",
       "2: " + Dir("used.bin") +
           ": the program image uses the check word's place 0x3DFFE (it holds 0x1); leave it "
           "0x0000 or 0xFFFF"},
  };
  for (const Case& c : cases) {
    const std::string path = Write("m.txt", c.text);
    RomSetManifest manifest;
    RomSetFiles files;
    ASSERT_TRUE(ReadManifest(path, manifest, error)) << error;
    const bool built = BuildRomSet(manifest, files, error);
    EXPECT_EQ(built, c.reason.empty()) << c.text;
    if (!c.reason.empty()) {
      EXPECT_EQ(error, path + ":" + c.reason) << c.text;
    }
  }
}

// A word holds three pixels, so the 6 by 2 sheet takes 12 / 3 = 4 words. Unplaced sheets follow
// the sheet before them, even a placed one: d lands at 100 + 3 = 103 and not in the gap before
// 100.
TEST_F(ManifestTest, LaysOutSheetsInOrderAndNumbersPhrases) {
  WriteSheet("a.png", 6, 2, 1);  // 4 words
  WriteSheet("b.png", 3, 1, 2);  // 1 word
  WriteSheet("c.png", 9, 1, 3);  // 3 words
  const std::string path = Write("m.txt",
                                 "sheet a a.png\nsheet b b.png\nsheet c c.png at 100\n"
                                 "sheet d b.png\n");
  RomSetManifest manifest;
  std::string error;
  ASSERT_TRUE(ReadManifest(path, manifest, error)) << error;
  ASSERT_TRUE(ReadManifestSources(manifest, error)) << error;
  // The sounds are set after ReadManifestSources has run, so the test needs no WAV files.
  manifest.sounds = {TestSound("p", 0, 2, 0, 1), TestSound("q", 0, 0, 0, 1),
                     TestSound("r", 0, 0, 0, 1), TestSound("s", 1, 0, 0, 1)};
  // Clearing phraseGiven asks for automatic numbers. The lowest free one in the bank is taken: q
  // gets 1, r skips the 2 that p holds and gets 3, and s starts again at 1 in bank 1.
  manifest.sounds[1].phraseGiven = manifest.sounds[2].phraseGiven = false;
  manifest.sounds[3].phraseGiven = false;
  ASSERT_TRUE(LayOutManifest(manifest, error)) << error;
  EXPECT_EQ(manifest.sheets[0].word, 0u);
  EXPECT_EQ(manifest.sheets[1].word, 4u);
  EXPECT_EQ(manifest.sheets[2].word, 100u);
  EXPECT_EQ(manifest.sheets[3].word, 103u);
  EXPECT_EQ(manifest.sounds[1].phrase, 1u);
  EXPECT_EQ(manifest.sounds[2].phrase, 3u);
  EXPECT_EQ(manifest.sounds[3].phrase, 1u);

  // Sheet c keeps its word because the manifest placed it. It now covers words 4 to 6 and meets b
  // at word 4; the error names the line of c, the later of the two.
  manifest.sheets[2].word = 4;  // onto sheet b
  EXPECT_FALSE(LayOutManifest(manifest, error));
  EXPECT_EQ(error, path + ":3: sheet c overlaps sheet b");
}

TEST_F(ManifestTest, SheetsMustHoldPensOfBlittableWidth) {
  // An 8-bit grey image: the grey levels are the pens.
  const std::string grey = directory_.File("grey.png").string();
  const uint8_t pixels[6] = {0, 1, 31, 30, 2, 3};
  ASSERT_TRUE(WritePng(grey, 3, 2, PngPixels::Grey, pixels));
  ManifestSheet sheet;
  std::string error;
  ASSERT_TRUE(ReadSheetPng(grey, sheet, error)) << error;
  EXPECT_EQ(sheet.pixels, std::vector<uint8_t>(pixels, pixels + 6));

  const uint8_t tooBright[6] = {0, 1, 2, 3, 32, 5};
  ASSERT_TRUE(WritePng(grey, 3, 2, PngPixels::Grey, tooBright));
  EXPECT_FALSE(ReadSheetPng(grey, sheet, error));
  EXPECT_EQ(error, grey + ": pixel (1, 1) has the value 32; pens are 0-31");

  const std::string rgb = directory_.File("rgb.png").string();
  const uint8_t colours[18] = {};
  ASSERT_TRUE(WritePng(rgb, 3, 2, PngPixels::Rgb, colours));
  EXPECT_FALSE(ReadSheetPng(rgb, sheet, error));
  EXPECT_EQ(error, rgb +
                       ": not an indexed or 8-bit grey image (the pens 0-31 are the palette "
                       "indices or the grey levels)");

  const std::string text = Write("text.png", "not a picture");
  EXPECT_FALSE(ReadSheetPng(text, sheet, error));
  EXPECT_EQ(error.rfind(text + ": ", 0), 0u);

  // A picture larger than the sheets' words is refused from its header, before its rows.
  const std::string huge = directory_.File("huge.png").string();
  ASSERT_TRUE(WriteHeaderOnlyPng(huge, 768, 10751));
  EXPECT_FALSE(ReadSheetPng(huge, sheet, error));
  EXPECT_EQ(error, huge +
                       ": 768 x 10751 pixels need more than the 2752000 words (0 to 2751999) "
                       "sheets may use");

  WriteSheet("wide.png", 4, 1, 0);
  RomSetManifest manifest;
  ASSERT_TRUE(ReadManifest(Write("m.txt", "sheet w wide.png\n"), manifest, error));
  EXPECT_FALSE(ReadManifestSources(manifest, error));
  EXPECT_EQ(error, directory_.File("m.txt").string() +
                       ":1: " + directory_.File("wide.png").string() +
                       ": the width 4 is not a multiple of 3 from 3 to 768, which the blitter "
                       "needs");
}

TEST(Resampling, KeepsTheBandBelowHalfTheNewRateAndDropsWhatIsAbove) {
  auto tone = [](double hertz) {
    std::vector<float> input(44100);
    for (size_t i = 0; i < input.size(); ++i) {
      input[i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265358979 * hertz * i / 44100));
    }
    std::vector<int16_t> output;
    EXPECT_TRUE(Resample(input, 44100, kLowPhraseRate, output));
    return output;
  };
  auto peak = [](const std::vector<int16_t>& samples) {
    int peak = 0;
    for (size_t i = 500; i + 500 < samples.size(); ++i)
      peak = std::max(peak, std::abs(int{samples[i]}));
    return peak;
  };
  const std::vector<int16_t> low = tone(440);
  EXPECT_EQ(low.size(), kLowPhraseRate);
  EXPECT_NEAR(peak(low), 16384, 400);
  EXPECT_LT(peak(tone(5000)), 300);  // above 3030 Hz: gone
}

TEST(Resampling, KeepsEachSampleInTimeUpAndDown) {
  // A tone near the top of the kept band, both ways: the output is the same tone sampled at
  // the new rate, with no delay and no loss of level, from the first samples on.
  const double hertz = 2500;
  for (const auto& [from, to] : {std::pair{44100u, kHighPhraseRate}, std::pair{6060u, 48000u}}) {
    std::vector<float> input(from);
    for (size_t i = 0; i < input.size(); ++i)
      input[i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265358979 * hertz * i / from));
    std::vector<int16_t> output;
    ASSERT_TRUE(Resample(input, from, to, output)) << from;
    ASSERT_EQ(output.size(), to) << from;
    int worst = 0;
    for (size_t n = to / 50; n + to / 50 < output.size(); ++n) {
      const double ideal = 16384 * std::sin(2 * 3.14159265358979 * hertz * n / to);
      worst = std::max(worst, static_cast<int>(std::abs(output[n] - ideal)));
    }
    EXPECT_LT(worst, 160) << from << " Hz to " << to << " Hz";
  }
}

TEST(Resampling, ASoundShorterThanOneNewSampleGivesNone) {
  struct Case {
    size_t frames;
    uint32_t fromRate;
    size_t samples;
  };
  const Case cases[] = {{1, 44100, 0}, {3, 44100, 0}, {4, 44100, 1}, {16, 200000, 0}, {0, 8000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    std::vector<int16_t> output(7);
    EXPECT_TRUE(Resample(std::vector<float>(c.frames, 0.25f), c.fromRate, kLowPhraseRate, output));
    EXPECT_EQ(output.size(), c.samples);
  }
}

// ---------------------------------------------------------------------------------------
// kova-tool romset, end to end.

ProgramResult RunTool(const std::string& arguments) {
  // Standard error is merged into the output, so the tests can check messages, and can check that
  // a successful run prints none.
  return RunProgram(std::string(KOVA_BINARY_DIR) + "/kova-tool romset " + arguments + " 2>&1");
}

// Brings a one-channel WAV to the unsigned 8-bit form that DecodeAdpcm writes, so the two compare
// byte for byte. An unreadable file records a failure and gives an empty vector.
std::vector<uint8_t> ReadWavBytes(const std::string& path) {
  // libsndfile expects the structure zeroed before a file is opened for reading.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return {};
  std::vector<short> data(static_cast<size_t>(info.frames));
  sf_read_short(file, data.data(), info.frames);
  sf_close(file);
  std::vector<uint8_t> bytes;
  for (const short s : data)
    bytes.push_back(static_cast<uint8_t>((s >> 8) + 128));
  return bytes;
}

class RomsetToolTest : public ManifestTest {
 protected:
  void SetUp() override {
    HeadlessReset();
    const TestRomSet set = MakeTestRomSet();
    program_ = set.program;
    program_.resize(100000);  // a short image: the rest is 0
    std::string error;
    ASSERT_TRUE(WriteBinaryFile(directory_.File("prog.bin").string(), program_, error));
    for (const ManifestSheet& sheet : set.sheets) {
      ASSERT_TRUE(WriteSheetPng(directory_.File(sheet.name + ".png").string(), sheet.width,
                                sheet.height, sheet.pixels.data(), error));
      sheets_.push_back(sheet);
    }
    tone_ = TestSound("tone", 1, 4, 777, 440).samples;
    ASSERT_TRUE(WriteWav(directory_.File("tone.wav").string(), kLowPhraseRate, tone_));
    manifest_ = Write("set.manifest",
                      "program prog.bin\n"
                      "sheet tiles tiles.png\n"
                      "sheet dot dot.png at 0x10005\n"
                      "sound tone tone.wav bank 1 phrase 4\n");
  }
  std::vector<uint8_t> program_;
  std::vector<ManifestSheet> sheets_;
  std::vector<int16_t> tone_;
  std::string manifest_;
};

TEST_F(RomsetToolTest, BuildVerifyUnpackRoundTrip) {
  ProgramResult built =
      RunTool("build " + manifest_ + " --out " + Dir("set") + " --header " + Dir("layout.h"));
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_EQ(built.output, "");
  std::ifstream header(Dir("layout.h"));
  const std::string layout((std::istreambuf_iterator<char>(header)),
                           std::istreambuf_iterator<char>());
  EXPECT_NE(layout.find("#define GFX_DOT 0x010005UL\n#define GFX_DOT_WIDTH 6\n"),
            std::string::npos);
  EXPECT_NE(layout.find("#define SND_TONE_BANK 1\n#define SND_TONE_PHRASE 4\n"), std::string::npos);

  const ProgramResult verified = RunTool("verify " + Dir("set"));
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_EQ(std::count(verified.output.begin(), verified.output.end(), '\n'), 11);
  EXPECT_EQ(verified.output.find("FAIL"), std::string::npos) << verified.output;
  EXPECT_NE(verified.output.find("ok    graphics ROM sums: 0x5A3D, 0x24A1 (accepted pair 1)\n"),
            std::string::npos);
  EXPECT_NE(
      verified.output.find("ok    controls file: none (hosts offer every key of the matrix)\n"),
      std::string::npos)
      << verified.output;

  // The system's own loaders take the set too.
  ProgramDirectory = Dir("set") + "/";
  ASSERT_TRUE(LoadRomSet());

  const ProgramResult unpacked =
      RunTool("unpack " + Dir("set") + " " + Dir("out") + " --manifest " + manifest_);
  ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  std::vector<uint8_t> program;
  std::string error;
  ASSERT_TRUE(ReadBinaryFile(Dir("out/program.bin"), kProgramRomSize, program, error));
  std::vector<uint8_t> expected = program_;
  expected.resize(kProgramRomSize, 0);
  EXPECT_EQ(program, expected);
  for (const ManifestSheet& sheet : sheets_) {
    ManifestSheet back;
    ASSERT_TRUE(ReadSheetPng(Dir("out/" + sheet.name + ".png"), back, error)) << error;
    EXPECT_EQ(back.pixels, sheet.pixels) << sheet.name;
  }
  const std::vector<uint8_t> adpcm = EncodeAdpcm(tone_.data(), tone_.size());
  std::vector<uint8_t> decoded(2 * adpcm.size());
  DecodeAdpcm(adpcm.data(), static_cast<int32_t>(decoded.size()), decoded.data());
  EXPECT_EQ(ReadWavBytes(Dir("out/tone.wav")), decoded);
  // ... and the unpacked manifest rebuilds a set that passes every check.
  const ProgramResult rebuilt =
      RunTool("build " + Dir("out/manifest.txt") + " --out " + Dir("again"));
  ASSERT_EQ(rebuilt.status, 0) << rebuilt.output;
  EXPECT_EQ(RunTool("verify " + Dir("again")).status, 0);

  // Without a manifest: one page per block, the last one without the balance words, and
  // generic phrase names.
  ASSERT_EQ(RunTool("unpack " + Dir("set") + " " + Dir("pages")).status, 0);
  ManifestSheet page;
  ASSERT_TRUE(ReadSheetPng(Dir("pages/graphics-01.png"), page, error)) << error;
  EXPECT_EQ(page.width * page.height, 3 * (kGraphicsBlockWords - kGraphicsBalanceWords));
  EXPECT_TRUE(
      std::equal(sheets_[1].pixels.begin(), sheets_[1].pixels.end(), page.pixels.begin() + 15));
  EXPECT_EQ(ReadWavBytes(Dir("pages/bank1_phrase004.wav")), decoded);
}

// The controls file beside the data files: reported when valid, found in any letter case, a
// failure with the reader's message when broken; the loaders' checks pass either way.
TEST_F(RomsetToolTest, VerifyReportsTheControlsFile) {
  ASSERT_EQ(RunTool("build " + manifest_ + " --out " + Dir("set")).status, 0);
  struct Case {
    std::string text;
    int status;
    std::string line;
  };
  const Case cases[] = {
      {"T a Pick\nKEYIN select Credit\n", 0, "ok    controls file: KOVA.KEYS, 2 control(s)\n"},
      {"# none yet\n", 0, "ok    controls file: KOVA.KEYS, 0 control(s)\n"},
      {"T a Pick\nZZ b Zap\n", 1, "FAIL  controls file: KOVA.KEYS:2: unknown key 'ZZ'\n"},
  };
  for (const Case& c : cases) {
    Write("set/kova.keys", c.text);
    const ProgramResult verified = RunTool("verify " + Dir("set"));
    EXPECT_EQ(verified.status, c.status) << c.text << verified.output;
    EXPECT_EQ(std::count(verified.output.begin(), verified.output.end(), '\n'), 11);
    EXPECT_NE(verified.output.find("ok    frame picture: the embedded picture and its checksum\n" +
                                   c.line),
              std::string::npos)
        << verified.output;
  }
}

TEST_F(RomsetToolTest, HeaderOnlyBuildsRunEveryCheckButTheProgramImages) {
  std::string error;
  ASSERT_TRUE(WriteBinaryFile(Dir("half.adpcm"), std::vector<uint8_t>(140000, 0x17), error));
  const std::string full = Write("full.manifest",
                                 "program not-yet-built.bin\nsheet dot dot.png\n"
                                 "sound a half.adpcm\nsound b half.adpcm\n");
  for (const std::string& output : {" --header " + Dir("full.h"), " --out " + Dir("full")}) {
    const ProgramResult result = RunTool("build " + full + output);
    EXPECT_EQ(result.status, 1) << output;
    EXPECT_EQ(result.output, "kova-tool romset: " + full +
                                 ":4: sound b brings bank 0's phrases to 280000 bytes; a bank "
                                 "holds 261120\n")
        << output;
  }
  EXPECT_FALSE(std::filesystem::exists(Dir("full.h")));
  EXPECT_FALSE(std::filesystem::exists(Dir("full")));

  // The header is what the program is compiled against, so its image need not exist yet.
  const std::string later =
      Write("later.manifest", "program not-yet-built.bin\nsheet dot dot.png\nsound a half.adpcm\n");
  const ProgramResult header = RunTool("build " + later + " --header " + Dir("later.h"));
  EXPECT_EQ(header.status, 0) << header.output;
  EXPECT_TRUE(std::filesystem::exists(Dir("later.h")));
  const ProgramResult out = RunTool("build " + later + " --out " + Dir("later"));
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.output.rfind("kova-tool romset: " + later + ":1: " + Dir("not-yet-built.bin"), 0),
            0u)
      << out.output;
}

TEST_F(RomsetToolTest, ADepfileMakesTheOutputDependOnTheManifestAndEveryFileItNames) {
  // Blanks, '#' and '$' in a path are escaped as make and ninja read them.
  std::filesystem::create_directories(Dir("odd dir"));
  WriteSheet("odd dir/a#1 $x.png", 3, 1, 1);
  const std::string manifest = Write("odd.manifest",
                                     "program prog.bin\nsheet a \"odd dir/a#1 $x.png\"\n"
                                     "sound tone tone.wav\n");
  const std::string escaped = directory_.File("odd\\ dir/a\\#1\\ $$x.png").string();
  struct Case {
    std::string output;
    std::string target;
  } const cases[] = {
      {" --header " + Dir("odd.h"), Dir("odd.h")},
      {" --out " + Dir("odd"), Dir("odd") + "/KOVA.BXP"},
  };
  for (const Case& c : cases) {
    const ProgramResult result =
        RunTool("build " + manifest + c.output + " --depfile " + Dir("odd.d"));
    ASSERT_EQ(result.status, 0) << result.output;
    std::ifstream file(Dir("odd.d"));
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(text, c.target + ": \\\n  " + manifest + " \\\n  " + Dir("prog.bin") + " \\\n  " +
                        escaped + " \\\n  " + Dir("tone.wav") + "\n");
  }
}

TEST_F(RomsetToolTest, BadUseAndUnreadableInputsGiveOneLineAndAFailingStatus) {
  struct Case {
    std::string arguments;
    int status;
    std::string firstLine;
  };
  ASSERT_EQ(RunTool("build " + manifest_ + " --out " + Dir("set")).status, 0);
  std::filesystem::remove(Dir("set/KOVA.EXP"));
  Write("broken.manifest", "sheet x missing.png\n");
  const Case cases[] = {
      {"", 2, "kova-tool romset: A subcommand is required"},
      {"frob", 2, "kova-tool romset: unknown subcommand 'frob'"},
      {"build " + manifest_, 2, "kova-tool romset: build needs --out DIR or --header FILE"},
      {"build " + manifest_ + " --out", 2, "kova-tool romset: --out: 1 required TEXT missing"},
      {"build " + Dir("none.manifest") + " --out " + Dir("x"), 1,
       "kova-tool romset: " + Dir("none.manifest") + ": cannot be opened"},
      {"build " + Dir("broken.manifest") + " --out " + Dir("x"), 1,
       "kova-tool romset: " + Dir("broken.manifest") + ":1: " + Dir("missing.png") +
           ": No such file or directory"},
      {"verify", 2, "kova-tool romset: DIR is required"},
      {"verify " + Dir("nowhere"), 1,
       "kova-tool romset: " + Dir("nowhere") + ": No such file or directory"},
      {"unpack " + Dir("set"), 2, "kova-tool romset: OUT is required"},
      {"unpack " + Dir("set") + " " + Dir("o") + " --rate 0", 2,
       "kova-tool romset: --rate: needs a rate 1-192000, not '0'"},
      {"unpack " + Dir("set") + " " + Dir("o") + " --rate 44.1k", 2,
       "kova-tool romset: --rate: needs a rate 1-192000, not '44.1k'"},
      {"unpack " + Dir("set") + " " + Dir("o"), 1,
       "kova-tool romset: " + Dir("set") + "/KOVA.EXP: cannot be opened"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = RunTool(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    EXPECT_EQ(result.output.substr(0, result.output.find('\n')), c.firstLine) << c.arguments;
  }
  // verify reports the missing file on its own line and fails.
  const ProgramResult verified = RunTool("verify " + Dir("set"));
  EXPECT_EQ(verified.status, 1);
  EXPECT_NE(verified.output.find("ok    program ROM check word"), std::string::npos);
  EXPECT_NE(verified.output.find("FAIL  KOVA.EXP read: cannot be opened\n"), std::string::npos);
}

}  // namespace
