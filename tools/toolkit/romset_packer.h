// The ROM set packer: turns a manifest (the board program's image, graphics sheets, sound
// files) into KOVA.BXP, KOVA.EXP and KOVA.CCE with the ROM set key, so that every check of
// the loaders passes; and the pieces kova-tool romset unpack needs to write a ROM set back as
// a program image, PNG sheets and WAV phrases.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "romset/romset.h"
#include "sound/sound.h"

// ---------------------------------------------------------------------------------------
// Manifest.

// The voice chip's two rates with its 1 MHz clock; phrases are encoded at the manifest's rate.
constexpr uint32_t kLowPhraseRate = 6060;
constexpr uint32_t kHighPhraseRate = 7575;
// Sheets are drawn by the blitter in units of 3 pixels, at most 768 wide.
constexpr uint32_t kLargestSheetWidth = 768;
// The packer writes whole blocks of 65,536 words, and at most this many: the words of a
// partial block would land all over it, most of them past the store.
constexpr uint32_t kLargestGraphicsBlocks = kGraphicsStoreWords / kGraphicsBlockWords;  // 42
// The balance words take the end of the last block, so the sheets end before them.
constexpr uint32_t kGraphicsBalanceWords = 512;
constexpr uint32_t kLastSheetWord =
    kLargestGraphicsBlocks * kGraphicsBlockWords - kGraphicsBalanceWords - 1;  // 2,751,999
// A bank's bytes after its phrase table; a phrase has two samples a byte.
constexpr uint32_t kBankPhraseBytes = kSampleBankSize - kPhraseTableSize;  // 261,120
constexpr uint32_t kLongestPhraseSamples = 2 * kBankPhraseBytes;           // 522,240
// A sound file of this extension holds a phrase's ADPCM bytes as they go into the sample ROM.
inline constexpr const char* kAdpcmExtension = ".adpcm";

struct ManifestSheet {
  std::string name;
  std::string path;  // resolved against the manifest's directory
  int line = 0;
  bool placed = false;  // the manifest gave "at WORD"
  uint32_t word = 0;    // the first graphics ROM word: the BlitSource that draws the sheet
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // pens 0-31, row after row

  uint32_t Words() const { return static_cast<uint32_t>((uint64_t{width} * height + 2) / 3); }
};

struct ManifestSound {
  std::string name;
  std::string path;
  int line = 0;
  bool bankGiven = false;
  uint32_t bank = 0;
  bool phraseGiven = false;
  uint32_t phrase = 0;  // 1-127
  uint32_t rate = 0;    // the rate its samples are resampled to
  std::vector<int16_t> samples;
  bool encoded = false;        // the file is ADPCM (kAdpcmExtension): `adpcm` is packed as it is
  std::vector<uint8_t> adpcm;  // when encoded

  // The phrase's bytes in the sample ROM.
  size_t Bytes() const { return encoded ? adpcm.size() : (samples.size() + 1) / 2; }
};

struct RomSetManifest {
  std::string path;
  std::string program;  // resolved path of the program image; empty when the manifest has none
  int programLine = 0;
  uint32_t rate = kLowPhraseRate;
  std::vector<ManifestSheet> sheets;
  std::vector<ManifestSound> sounds;
};

// Parses the manifest (no source file is read yet): every number within what the key and the
// stores allow, every name unique as the header spells it. Errors read "FILE:LINE: reason".
bool ReadManifest(const std::string& path, RomSetManifest& manifest, std::string& error);
// Reads every sheet and sound file of the manifest; errors name the manifest's line.
bool ReadManifestSources(RomSetManifest& manifest, std::string& error);
// Places the sheets without "at" after the previous sheet and numbers the sounds without a
// phrase number; checks overlaps, duplicates and capacities, naming the line and the limit.
bool LayOutManifest(RomSetManifest& manifest, std::string& error);
// A C header with each sheet's word number and size and each sound's bank and phrase.
bool WriteLayoutHeader(const RomSetManifest& manifest, const std::string& path, std::string& error);
// A make-style dependency file: `target` depends on the manifest and every file it names (the
// program image, sheets, sounds), so a build tool redoes the target when any of them changes.
bool WriteDependencyFile(const RomSetManifest& manifest, const std::string& target,
                         const std::string& path, std::string& error);

// ---------------------------------------------------------------------------------------
// The three files.

// KOVA.BXP from a program image of at most 256 KiB laid out as ROM offsets (missing bytes 0).
// The word at 0x3DFFE must be free (0x0000 or 0xFFFF): the check word goes there.
bool PackProgramRom(const std::vector<uint8_t>& image, std::vector<uint8_t>& file,
                    std::string& error);

// Graphics ROM words (unscrambled values, by word number) of the sheets, whole blocks, with
// the balance words at the end of the last block.
bool LayOutGraphicsWords(const std::vector<ManifestSheet>& sheets, std::vector<uint16_t>& words,
                         std::string& error);
// Sets words [first, first + kGraphicsBalanceWords) so that the file sum and the pixel sum of
// all words come out as `target`. Those words must hold 0 beforehand.
bool BalanceGraphicsWords(std::vector<uint16_t>& words, uint32_t first, GraphicsSums target);
// KOVA.EXP: every word scrambled into its file place.
std::vector<uint8_t> ScrambleGraphicsWords(const std::vector<uint16_t>& words);
// The two sums the loader computes over the words.
GraphicsSums GraphicsWordSums(const std::vector<uint16_t>& words);
bool PackGraphicsRom(const std::vector<ManifestSheet>& sheets, std::vector<uint8_t>& file,
                     std::string& error);

// One phrase of the sample ROM: its ADPCM bytes (empty: an empty entry).
struct PackedPhrase {
  uint32_t bank = 0;
  uint32_t phrase = 0;
  std::vector<uint8_t> adpcm;
};
// The decompressed sample ROM: both phrase tables, the phrases of each bank in phrase order
// after its table, and the balance bytes in the table bytes the voice chip never reads.
bool BuildSampleRomImage(const std::vector<PackedPhrase>& phrases, std::vector<uint8_t>& image,
                         std::string& error);
// KOVA.CCE: the image LZHUF-compressed.
bool PackSampleRom(const std::vector<ManifestSound>& sounds, std::vector<uint8_t>& file,
                   std::string& error);

struct RomSetFiles {
  std::vector<uint8_t> program;
  std::vector<uint8_t> graphics;
  std::vector<uint8_t> samples;
};
// Reads the manifest's sheets and sounds, lays them out and packs KOVA.EXP and KOVA.CCE:
// every check of a build but the program image's.
bool BuildRomSetData(RomSetManifest& manifest, RomSetFiles& files, std::string& error);
// BuildRomSetData, then KOVA.BXP from the program image.
bool BuildRomSet(RomSetManifest& manifest, RomSetFiles& files, std::string& error);
// Writes KOVA.BXP, KOVA.EXP and KOVA.CCE into the directory (created if missing).
bool WriteRomSet(const RomSetFiles& files, const std::string& directory, std::string& error);

// ---------------------------------------------------------------------------------------
// Images and sounds.

// An indexed PNG whose palette indices are the pens, or an 8-bit grey PNG whose grey levels
// are; every pixel 0-31.
bool ReadSheetPng(const std::string& path, ManifestSheet& sheet, std::string& error);
// An indexed 8-bit PNG with a 32-entry grey palette (pen 0 black).
bool WriteSheetPng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* pixels,
                   std::string& error);
// Any sound file libsndfile reads, mixed to mono and resampled to `rate`; refused before it is
// read when it would give more than `longest` samples.
bool ReadSoundFile(const std::string& path, uint32_t rate, std::vector<int16_t>& samples,
                   std::string& error, size_t longest = kLongestPhraseSamples);
// A mono 8-bit unsigned WAV: exactly the pre-decoded samples.
bool WritePhraseWav(const std::string& path, uint32_t rate, const uint8_t* samples, uint32_t count,
                    std::string& error);
// The number of samples `frames` at fromRate give at toRate, rounded to nearest.
uint64_t ResampledLength(uint64_t frames, uint32_t fromRate, uint32_t toRate);
// libsoxr's high-quality resampling (a band limit just below the lower rate's half); false
// when libsoxr fails (out of memory).
bool Resample(const std::vector<float>& input, uint32_t fromRate, uint32_t toRate,
              std::vector<int16_t>& output);

// Reads a whole file (at most `limit` bytes); writes one.
bool ReadBinaryFile(const std::string& path, size_t limit, std::vector<uint8_t>& data,
                    std::string& error);
bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& data, std::string& error);
