// kova-tool lzhuf, adpcm and nvram: the codecs of the machine data on single files.
//
//   lzhuf encode IN OUT   IN's bytes as one LZHUF block (length, then bit stream)
//   lzhuf decode IN OUT   one LZHUF block back to its bytes
//   adpcm encode IN OUT   a sound file (WAV or any libsndfile format; channels are mixed) as
//                         4-bit OKI/Dialogic nibbles, high nibble first, at its own rate
//   adpcm decode IN OUT   nibbles to the system's 8-bit unsigned samples (128 silence), each
//                         file decoded from the reset state as one phrase
//   nvram decode IN OUT   KOVA.DAT to the battery RAM's plain 8 KiB (0xE000 first)
//   nvram encode IN OUT   the plain 8 KiB to KOVA.DAT
#include <sndfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "adpcm_encoder.h"
#include "board/board.h"
#include "command_line.h"
#include "commands.h"
#include "lzhuf_encoder.h"
#include "romset/romset.h"
#include "sound/sound.h"
#include "sound_files.h"

namespace {

int Fail(const char* path, const std::string& reason) {
  std::fprintf(stderr, "kova-tool: %s: %s\n", path, reason.c_str());
  return 1;
}

// The largest inputs: one LZHUF block's data (its length is below 2^31), a block file (its
// stream can be at most 1/8 longer than the data, for literals of 9 bits), and ADPCM nibbles
// whose samples fit in 2 GiB.
constexpr uint64_t kLargestLzhufInput = kLargestBlockLength;
constexpr uint64_t kLargestLzhufBlock = 4 + kLargestBlockLength + kLargestBlockLength / 8 + 64;
constexpr uint64_t kLargestAdpcmInput = 0x3FFFFFFF;

// The most bytes an LZHUF stream of `bytes` bytes can code. A symbol takes at least 1 bit,
// and a match of at most 60 bytes takes its symbol's bit and at least 9 bits of position
// (8 and then at least 1 more), so 10 bits code at most 60 bytes and a bit at most 1 literal.
uint64_t LongestLzhufOutput(uint64_t bytes) {
  const uint64_t bits = 8 * bytes;
  return bits / 10 * 60 + bits % 10;
}

// The whole file, or false with `reason` set; refused before reading when it holds more than
// `limit` bytes.
bool ReadFile(const char* path, uint64_t limit, std::vector<uint8_t>& data, std::string& reason) {
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    reason = std::strerror(errno);
    return false;
  }
  struct stat status;
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<uint64_t>(status.st_size) > limit) {
    std::fclose(file);
    reason =
        "too large: " + std::to_string(status.st_size) + " bytes, at most " + std::to_string(limit);
    return false;
  }
  data.clear();
  uint8_t piece[65536];
  size_t got;
  while (data.size() <= limit && (got = std::fread(piece, 1, sizeof piece, file)) > 0)
    data.insert(data.end(), piece, piece + got);
  const bool failed = std::ferror(file) != 0;
  if (failed) reason = std::strerror(errno);
  std::fclose(file);
  if (!failed && data.size() > limit) {
    reason = "too large: more than " + std::to_string(limit) + " bytes";
    return false;
  }
  return !failed;
}

int WriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return Fail(path, std::strerror(errno));
  const bool written = std::fwrite(data, 1, size, file) == size;
  const int savedErrno = errno;
  if (std::fclose(file) != 0 || !written)
    return Fail(path, std::strerror(written ? errno : savedErrno));
  return 0;
}

int LzhufEncode(const char* in, const char* out) {
  std::vector<uint8_t> data;
  std::string reason;
  if (!ReadFile(in, kLargestLzhufInput, data, reason)) return Fail(in, reason);
  std::vector<uint8_t> block;
  if (!EncodeBlock(data.data(), data.size(), block))
    return Fail(in, "too large for one LZHUF block (2 GiB at most)");
  return WriteFile(out, block.data(), block.size());
}

int LzhufDecode(const char* in, const char* out) {
  std::vector<uint8_t> block;
  std::string reason;
  if (!ReadFile(in, kLargestLzhufBlock, block, reason)) return Fail(in, reason);
  if (block.size() < 4) return Fail(in, "not an LZHUF block: shorter than its 4-byte length");
  const uint32_t length =
      block[0] | (block[1] << 8) | (block[2] << 16) | (static_cast<uint32_t>(block[3]) << 24);
  if (length > kLargestBlockLength)
    return Fail(
        in, "not an LZHUF block: declared length " + std::to_string(length) + " is 2^31 or more");
  const uint64_t longest = LongestLzhufOutput(block.size() - 4);
  if (length > longest) {
    return Fail(in, "truncated: the declared length " + std::to_string(length) +
                        " is more than the " + std::to_string(longest) + " bytes that " +
                        std::to_string(block.size() - 4) + " bytes of bit stream can code");
  }
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length == 0 ? 1 : length]);
  if (!data) return Fail(in, "not enough memory for the declared length " + std::to_string(length));
  const DecodedBlock decoded = DecodeBlock(block.data(), block.size(), data.get(), length);
  if (decoded.used > block.size())
    return Fail(in, "truncated: the bit stream runs past the end of the file");
  return WriteFile(out, data.get(), length);
}

// Every frame of the sound file, its channels mixed to one.
bool ReadSound(const char* path, std::vector<int16_t>& pcm, std::string& reason) {
  SF_INFO info{};
  SNDFILE* sound = sf_open(path, SFM_READ, &info);
  if (!sound) {
    reason = sf_strerror(nullptr);
    return false;
  }
  // Far beyond any sample ROM. A file that cannot tell its length (a cut Ogg stream) says
  // SF_COUNT_MAX; how much of it is missing cannot be known, so it is refused.
  constexpr sf_count_t kMostFrames = sf_count_t{1} << 28;
  if (info.frames == SF_COUNT_MAX || info.frames < 0 || info.channels < 1) {
    sf_close(sound);
    reason = "of unknown length";
    return false;
  }
  if (info.frames > kMostFrames) {
    sf_close(sound);
    reason = "too long: " + std::to_string(info.frames) + " frames, at most " +
             std::to_string(kMostFrames);
    return false;
  }
  if (SoundFileTruncated(sound, reason)) {
    sf_close(sound);
    return false;
  }
  std::vector<int16_t> frames;
  const sf_count_t got = ReadFramesInPieces(sound, info.channels, info.frames, frames);
  sf_close(sound);
  if (got != info.frames) {
    reason = ShortSoundReason(got, info.frames);
    return false;
  }
  pcm.resize(static_cast<size_t>(info.frames));
  for (size_t i = 0; i < pcm.size(); ++i) {
    int32_t sum = 0;
    for (int c = 0; c < info.channels; ++c)
      sum += frames[i * info.channels + c];
    pcm[i] = static_cast<int16_t>(sum / info.channels);
  }
  return true;
}

int AdpcmEncode(const char* in, const char* out) {
  std::vector<int16_t> pcm;
  std::string reason;
  if (!ReadSound(in, pcm, reason)) return Fail(in, reason);
  const std::vector<uint8_t> nibbles = EncodeAdpcm(pcm.data(), pcm.size());
  return WriteFile(out, nibbles.data(), nibbles.size());
}

int AdpcmDecode(const char* in, const char* out) {
  std::vector<uint8_t> nibbles;
  std::string reason;
  if (!ReadFile(in, kLargestAdpcmInput, nibbles, reason)) return Fail(in, reason);
  std::vector<uint8_t> samples(2 * nibbles.size());
  DecodeAdpcm(nibbles.data(), static_cast<int32_t>(samples.size()), samples.data());
  return WriteFile(out, samples.data(), samples.size());
}

// KOVA.DAT holds the battery RAM byte by byte through NvramSubstitution, which is its own
// inverse: the same table turns either into the other. Both are exactly 8 KiB.
int NvramConvert(const char* in, const char* out) {
  std::vector<uint8_t> data;
  std::string reason;
  if (!ReadFile(in, kNvramSize, data, reason)) return Fail(in, reason);
  if (data.size() != kNvramSize) {
    return Fail(in, std::to_string(data.size()) + " bytes; the battery RAM and KOVA.DAT are " +
                        std::to_string(kNvramSize));
  }
  for (uint8_t& byte : data)
    byte = NvramSubstitution[byte];
  return WriteFile(out, data.data(), data.size());
}

// COMMAND encode|decode IN OUT.
int CodecCommand(const char* name, const char* description, const char* encodes,
                 const char* decodes, int argc, char** argv,
                 int (*encode)(const char*, const char*), int (*decode)(const char*, const char*)) {
  CLI::App app(description);
  NameCommandLine(app, name);
  app.require_subcommand(1);
  std::string in;
  std::string out;
  for (const auto& [mode, what] : {std::pair{"encode", encodes}, std::pair{"decode", decodes}}) {
    CLI::App* command = app.add_subcommand(mode, what);
    command->add_option("IN", in, "the file to read")->required();
    command->add_option("OUT", out, "the file to write")->required();
  }
  const int status = ParseCommandLine(app, argc, argv);
  if (status >= 0) return status;
  return app.got_subcommand("encode") ? encode(in.c_str(), out.c_str())
                                      : decode(in.c_str(), out.c_str());
}

}  // namespace

int LzhufCommand(int argc, char** argv) {
  return CodecCommand("lzhuf", "The LZHUF codec of the sample ROM and the frame picture.",
                      "a file's bytes as one LZHUF block (its length, then the bit stream)",
                      "one LZHUF block back to its bytes", argc, argv, LzhufEncode, LzhufDecode);
}

int AdpcmCommand(int argc, char** argv) {
  return CodecCommand(
      "adpcm", "The OKI/Dialogic ADPCM codec of the sample ROM's phrases.",
      "a sound file (channels mixed) as 4-bit nibbles, high nibble first, at its own rate",
      "nibbles to the system's 8-bit unsigned samples (128 silence), from the reset state", argc,
      argv, AdpcmEncode, AdpcmDecode);
}

int NvramCommand(int argc, char** argv) {
  return CodecCommand("nvram", "The battery RAM's file KOVA.DAT and its plain 8 KiB.",
                      "the battery RAM's 8 KiB (0xE000 first) as KOVA.DAT stores them",
                      "KOVA.DAT to the battery RAM's plain 8 KiB", argc, argv, NvramConvert,
                      NvramConvert);
}
