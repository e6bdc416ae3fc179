// kova-tool lzhuf, adpcm and nvram, run as a separate process: outputs, exit statuses and
// messages.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "support/programs.h"
#include "support/wav_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs the real command-line tool through the shell and compares its files, exit status and
// printed text with known results. Each test works in a temporary directory of its own, where it
// writes inputs, lets Run start the tool and reads the outputs back. The codec tests pair decoding
// with encoding, while the error cases form a table that one parameterised test goes through, with
// "@" in the table replaced by the directory of the running test.
void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string Vector(const char* name) {
  return std::string(KOVA_LZHUF_VECTORS_DIR) + "/" + name;
}

// The status is the exit code, or -1 when the tool did not exit normally, for instance when a
// signal ended it.
struct Outcome {
  int status;
  std::string output;  // standard error and standard output
};

class CodecCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/kova-codec-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string In(const char* name) const { return (dir_ / name).string(); }

  // Each argument is put in single quotes, which keeps spaces and shell characters intact but
  // means that an argument must not contain a single quote itself.
  Outcome Run(const std::vector<std::string>& args) const {
    std::string command = KOVA_TOOL;
    for (const std::string& arg : args)
      command += " '" + arg + "'";
    // Both output streams go to this one file, which every run overwrites, so an outcome holds the
    // text of its own run only.
    const fs::path log = dir_ / "log.txt";
    command += " >'" + log.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    std::ifstream file(log);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {std::istreambuf_iterator<char>(file), {}}};
  }

  fs::path dir_;
};

TEST_F(CodecCommandsTest, LzhufDecodesTheClassicBlocksAndEncodesTheSame) {
  for (const char* name : {"one.bin", "run6000.bin", "text200k.txt"}) {
    const std::string block = In("block.lzh");
    const std::string plain = In("plain.bin");
    // The test stops if decoding fails, since the encoding step below takes the decoded file as
    // its input.
    ASSERT_EQ(Run({"lzhuf", "decode", Vector(name) + ".lzh", plain}).status, 0) << name;
    EXPECT_EQ(ReadFileBytes(plain), ReadFileBytes(Vector(name))) << name;
    ASSERT_EQ(Run({"lzhuf", "encode", plain, block}).status, 0) << name;
    // Decoding alone would accept any valid encoding; comparing the block byte for byte also fixes
    // the choices the encoder makes.
    EXPECT_EQ(ReadFileBytes(block), ReadFileBytes(Vector((std::string(name) + ".lzh").c_str())))
        << name;
  }
}

TEST_F(CodecCommandsTest, LzhufDecodesTheBestCompressedBlocksWithinTheLengthBound) {
  // Long runs give the stream's best ratio: matches of 60 bytes in a few bits each.
  Bytes pattern(1 << 20, 0);
  for (size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = i < pattern.size() / 2 ? 0 : static_cast<uint8_t>(i % 3);
  WriteBytes(In("runs"), pattern);
  ASSERT_EQ(Run({"lzhuf", "encode", In("runs"), In("runs.lzh")}).status, 0);
  const Outcome decoded = Run({"lzhuf", "decode", In("runs.lzh"), In("back")});
  ASSERT_EQ(decoded.status, 0) << decoded.output;
  EXPECT_EQ(ReadFileBytes(In("back")), pattern);
}

TEST_F(CodecCommandsTest, LzhufEncodesAnEmptyFileAsItsLengthAlone) {
  WriteBytes(In("empty"), {});
  ASSERT_EQ(Run({"lzhuf", "encode", In("empty"), In("empty.lzh")}).status, 0);
  // The block is just the 4-byte length, zero, with no bit stream after it.
  EXPECT_EQ(ReadFileBytes(In("empty.lzh")), Bytes(4, 0));
  ASSERT_EQ(Run({"lzhuf", "decode", In("empty.lzh"), In("back")}).status, 0);
  // Decoding nothing still has to create the output file.
  EXPECT_TRUE(fs::exists(In("back")));
  EXPECT_EQ(fs::file_size(In("back")), 0u);
}

TEST_F(CodecCommandsTest, AdpcmDecodeWritesTheSystemsSamples) {
  // 7 from the reset state: 130; then 8: 130; 0xF0: -d and +d.
  WriteBytes(In("nibbles"), {0x78, 0xF0});
  // The high half of each byte comes first, so the two bytes hold the four codes 7, 8, 15 and 0
  // and yield four samples.
  ASSERT_EQ(Run({"adpcm", "decode", In("nibbles"), In("samples")}).status, 0);
  const Bytes samples = ReadFileBytes(In("samples"));
  ASSERT_EQ(samples.size(), 4u);
  // Samples are (s + 2056) >> 4. Before the third code s is 26, because subtracting 56 leads to
  // -30, and 2082 >> 4 is 130.
  EXPECT_EQ(samples[0], 130);
  EXPECT_EQ(samples[1], 130);
  // 0xF at index 7 (step 31): d = 3 + 7 + 15 + 31 = 56, s = -30; then 0 at index 15 (66): +8.
  EXPECT_EQ(samples[2], (-30 + 2056) >> 4);
  // 2034 >> 4 is 127, one more than the third sample's 2026 >> 4, which is 126.
  EXPECT_EQ(samples[3], (-22 + 2056) >> 4);
}

TEST_F(CodecCommandsTest, AdpcmEncodesASoundFileThatDecodesBackToIt) {
  // A stereo tone: the channels are mixed to one.
  const int frames = 3000;
  SF_INFO info{};
  info.samplerate = 7575;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(In("tone.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(sound, nullptr);
  std::vector<int16_t> pcm(2 * frames);
  for (int i = 0; i < frames; ++i) {
    const double value = 16000.0 * std::sin(2 * M_PI * 300.0 * i / 7575.0);
    // The channels are offset by 1000 in opposite directions, so the offsets cancel when the two
    // are averaged. The peak of 17000 still fits in 16 bits.
    pcm[2 * i] = static_cast<int16_t>(value + 1000);
    pcm[2 * i + 1] = static_cast<int16_t>(value - 1000);
  }
  ASSERT_EQ(sf_writef_short(sound, pcm.data(), frames), frames);
  sf_close(sound);

  ASSERT_EQ(Run({"adpcm", "encode", In("tone.wav"), In("tone.adpcm")}).status, 0);
  const Bytes nibbles = ReadFileBytes(In("tone.adpcm"));
  // Two 4-bit codes share a byte, so 3000 mono samples take 1500 bytes; unmixed stereo would take
  // twice that.
  ASSERT_EQ(nibbles.size(), frames / 2u);
  ASSERT_EQ(Run({"adpcm", "decode", In("tone.adpcm"), In("tone.raw")}).status, 0);
  const Bytes samples = ReadFileBytes(In("tone.raw"));
  ASSERT_EQ(samples.size(), static_cast<size_t>(frames));
  double worst = 0;
  // Leaves out the first 100 samples, as the codec starts from its reset state and needs some time
  // for its step size to adapt to the tone.
  for (int i = 100; i < frames; ++i) {
    // Converts the 16-bit tone to unsigned 8-bit samples: 16000 / 256 is 62.5, so values run from
    // 65.5 to 190.5 around 128.
    const double expected = 16000.0 * std::sin(2 * M_PI * 300.0 * i / 7575.0) / 256.0 + 128.0;
    worst = std::max(worst, std::fabs(samples[i] - expected));
  }
  EXPECT_LT(worst, 5.0);
}

TEST_F(CodecCommandsTest, NvramDecodesKovaDatAsTheGameLoadsItAndEncodesItBack) {
  Bytes file(8192);
  for (size_t i = 0; i < file.size(); ++i)
    file[i] = static_cast<uint8_t>(i * 7 + i / 256);
  WriteBytes(In("KOVA.DAT"), file);
  ASSERT_EQ(Run({"nvram", "decode", In("KOVA.DAT"), In("ram.bin")}).status, 0);
  const Bytes ram = ReadFileBytes(In("ram.bin"));
  ASSERT_EQ(ram.size(), 8192u);
  for (size_t i = 0; i < ram.size(); ++i)
    ASSERT_EQ(ram[i], NvramSubstitution[file[i]]) << "byte " << i;
  ASSERT_EQ(Run({"nvram", "encode", In("ram.bin"), In("again.dat")}).status, 0);
  EXPECT_EQ(ReadFileBytes(In("again.dat")), file);
}

struct ErrorCase {
  const char* name;
  std::vector<std::string> args;  // "@x" stands for the file x in the test's directory
  int status;
  std::string message;  // the whole line, "@" as above; for status 2 the pointer to --help follows
};

std::vector<ErrorCase> ErrorCases() {
  return {
      {"LzhufAlone", {"lzhuf"}, 2, "kova-tool lzhuf: A subcommand is required"},
      {"LzhufUnknownMode",
       {"lzhuf", "squash", "@a", "@b"},
       2,
       "kova-tool lzhuf: unknown subcommand 'squash'"},
      {"LzhufNoOutput", {"lzhuf", "encode", "@plain"}, 2, "kova-tool lzhuf: OUT is required"},
      {"LzhufTooManyArguments",
       {"lzhuf", "decode", "@a", "@b", "@c"},
       2,
       "kova-tool lzhuf: The following argument was not expected: @c"},
      {"LzhufMissingInput",
       {"lzhuf", "decode", "@missing.lzh", "@out"},
       1,
       "kova-tool: @missing.lzh: No such file or directory"},
      {"LzhufDirectoryInput", {"lzhuf", "encode", "@", "@out"}, 1, "kova-tool: @: Is a directory"},
      {"LzhufShortBlock",
       {"lzhuf", "decode", "@short.lzh", "@out"},
       1,
       "kova-tool: @short.lzh: not an LZHUF block: shorter than its 4-byte length"},
      {"LzhufHugeLength",
       {"lzhuf", "decode", "@huge.lzh", "@out"},
       1,
       "kova-tool: @huge.lzh: not an LZHUF block: declared length 2147483648 is 2^31 or more"},
      // 2 bytes of stream are 16 bits: one match of 60 bytes in 10 bits and 6 literals at most.
      {"LzhufImpossibleLength",
       {"lzhuf", "decode", "@impossible.lzh", "@out"},
       1,
       "kova-tool: @impossible.lzh: truncated: the declared length 2147483647 is more than the 66 "
       "bytes that 2 bytes of bit stream can code"},
      {"LzhufLengthWithoutStream",
       {"lzhuf", "decode", "@length-only.lzh", "@out"},
       1,
       "kova-tool: @length-only.lzh: truncated: the declared length 1 is more than the 0 bytes "
       "that 0 bytes of bit stream can code"},
      {"LzhufEncodeOversized",
       {"lzhuf", "encode", "@2GiB", "@out"},
       1,
       "kova-tool: @2GiB: too large: 2147483648 bytes, at most 2147483647"},
      {"LzhufDecodeOversized",
       {"lzhuf", "decode", "@3GiB", "@out"},
       1,
       "kova-tool: @3GiB: too large: 3221225472 bytes, at most 2415919170"},
      {"LzhufTruncated",
       {"lzhuf", "decode", "@truncated.lzh", "@out"},
       1,
       "kova-tool: @truncated.lzh: truncated: the bit stream runs past the end of the file"},
      {"LzhufUnwritableOutput",
       {"lzhuf", "encode", "@plain", "@missing/out"},
       1,
       "kova-tool: @missing/out: No such file or directory"},
      {"NvramAlone", {"nvram"}, 2, "kova-tool nvram: A subcommand is required"},
      {"NvramMissingInput",
       {"nvram", "decode", "@KOVA.DAT", "@out"},
       1,
       "kova-tool: @KOVA.DAT: No such file or directory"},
      {"NvramDirectoryInput", {"nvram", "encode", "@", "@out"}, 1, "kova-tool: @: Is a directory"},
      {"NvramEmpty",
       {"nvram", "decode", "@empty", "@out"},
       1,
       "kova-tool: @empty: 0 bytes; the battery RAM and KOVA.DAT are 8192"},
      {"NvramShort",
       {"nvram", "decode", "@ram8191", "@out"},
       1,
       "kova-tool: @ram8191: 8191 bytes; the battery RAM and KOVA.DAT are 8192"},
      {"NvramLong",
       {"nvram", "encode", "@ram8193", "@out"},
       1,
       "kova-tool: @ram8193: too large: 8193 bytes, at most 8192"},
      {"NvramUnwritableOutput",
       {"nvram", "encode", "@ram8192", "@missing/out"},
       1,
       "kova-tool: @missing/out: No such file or directory"},
      {"AdpcmAlone", {"adpcm"}, 2, "kova-tool adpcm: A subcommand is required"},
      {"AdpcmMissingInput",
       {"adpcm", "decode", "@missing", "@out"},
       1,
       "kova-tool: @missing: No such file or directory"},
      {"AdpcmDecodeOversized",
       {"adpcm", "decode", "@1GiB", "@out"},
       1,
       "kova-tool: @1GiB: too large: 1073741824 bytes, at most 1073741823"},
      {"AdpcmTruncatedSound",
       {"adpcm", "encode", "@truncated.wav", "@out"},
       1,
       "kova-tool: @truncated.wav: truncated: its data chunk declares 2000 bytes, the file holds "
       "1500"},
      {"AdpcmOversizedSound",
       {"adpcm", "encode", "@long.wav", "@out"},
       1,
       "kova-tool: @long.wav: too long: 1073741816 frames, at most 268435456"},
      {"AdpcmTruncatedFlac",
       {"adpcm", "encode", "@cut.flac", "@out"},
       1,
       "kova-tool: @cut.flac: truncated: it holds 98304 of the 200000 frames it declares"},
      {"AdpcmCutOggOfUnknownLength",
       {"adpcm", "encode", "@cut.ogg", "@out"},
       1,
       "kova-tool: @cut.ogg: of unknown length"},
      {"AdpcmMissingSound",
       {"adpcm", "encode", "@missing.wav", "@out"},
       1,
       "kova-tool: @missing.wav: System error : No such file or directory."},
      {"AdpcmNotASound",
       {"adpcm", "encode", "@plain", "@out"},
       1,
       "kova-tool: @plain: Format not recognised."},
  };
}

class CodecCommandErrorTest : public CodecCommandsTest,
                              public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // "@plain" becomes the full path of that file, and a lone "@" the directory itself with a
  // trailing slash.
  std::string Expand(const std::string& text) const {
    std::string out;
    for (char c : text)
      out += c == '@' ? dir_.string() + "/" : std::string(1, c);
    return out;
  }
};

TEST_P(CodecCommandErrorTest, FailsWithOneLineNamingTheFileAndTheReason) {
  WriteBytes(In("plain"), Bytes(1000, 'p'));
  WriteBytes(In("short.lzh"), {0x10, 0x00});
  WriteBytes(In("huge.lzh"), {0x00, 0x00, 0x00, 0x80, 0x12, 0x34});
  Bytes truncated = ReadFileBytes(Vector("text200k.txt.lzh"));
  truncated.erase(truncated.end() - 100, truncated.end());
  WriteBytes(In("truncated.lzh"), truncated);
  WriteBytes(In("impossible.lzh"), {0xFF, 0xFF, 0xFF, 0x7F, 0x12, 0x34});
  WriteBytes(In("length-only.lzh"), {0x01, 0x00, 0x00, 0x00});
  WriteBytes(In("empty"), {});
  for (const size_t size : {8191, 8192, 8193})
    WriteBytes(In(("ram" + std::to_string(size)).c_str()), Bytes(size, 0x55));
  // Oversized inputs as sparse files: refused by their size before anything is read.
  for (const auto& [name, size] : {std::pair{"1GiB", 1ull << 30}, std::pair{"2GiB", 2ull << 30},
                                   std::pair{"3GiB", 3ull << 30}}) {
    WriteBytes(In(name), {});
    fs::resize_file(In(name), size);
  }
  // A 16-bit mono WAV of 1000 frames cut 500 bytes short, and one whose data chunk declares
  // 2^31 - 16 bytes (2^30 frames) that a sparse file holds.
  Bytes wav = WavHeader(2000);
  wav.resize(wav.size() + 1500, 0x11);
  WriteBytes(In("truncated.wav"), wav);
  WriteBytes(In("long.wav"), WavHeader(0x7FFFFFF0));
  fs::resize_file(In("long.wav"), uint64_t{0x7FFFFFF0} + 44);
  // A FLAC and an Ogg Vorbis file of 200000 frames, each cut to half: FLAC still declares its
  // frames, a cut Ogg stream cannot tell its length.
  std::vector<int16_t> tone(200000);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(8000 * std::sin(i / 9.0));
  for (const auto& [name, format] : {std::pair{"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                     std::pair{"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
    ASSERT_TRUE(WriteSound(In(name), format, 8000, tone)) << name;
    fs::resize_file(In(name), fs::file_size(In(name)) / 2);
  }

  const ErrorCase& c = GetParam();
  std::vector<std::string> args;
  for (const std::string& arg : c.args)
    args.push_back(Expand(arg));
  const Outcome outcome = Run(args);
  EXPECT_EQ(outcome.status, c.status);
  const std::string help = "Run 'kova-tool " + c.args[0] + " --help' for the options.\n";
  EXPECT_EQ(outcome.output, Expand(c.message) + "\n" + (c.status == 2 ? help : ""));
  EXPECT_FALSE(fs::exists(In("out")));
}

INSTANTIATE_TEST_SUITE_P(Errors, CodecCommandErrorTest, ::testing::ValuesIn(ErrorCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
