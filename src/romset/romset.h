// Machine data: the LZHUF decoder, the ROM set key, the loaders of the three data files
// (program ROM, graphics ROM, sample ROM) and of the embedded frame picture, and LoadRomSet,
// which runs them in their fixed order with their checks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// ---------------------------------------------------------------------------------------
// The ROM set key: the scrambling tables of the data files and the expected sums. Every built
// ROM set and every saved KOVA.DAT depends on these values; they never change.

// Bit i (0-13) of a program ROM offset comes from bit RomAddressPermutation[i] of the file
// offset; bits 14-17 are the same in both.
inline constexpr std::array<uint8_t, 14> RomAddressPermutation = {8, 12, 6, 10, 0, 11, 4,
                                                                  3, 13, 5, 7,  9, 1,  2};
// Bit l of a program ROM byte comes from bit RomDataPermutation[l] of the file byte (after
// the XOR with the file offset's low byte).
inline constexpr std::array<uint8_t, 8> RomDataPermutation = {1, 5, 3, 7, 0, 6, 4, 2};

// RomDataMask: bit l of the mask XORed into ROM byte A is one boolean function of bits 0-14
// of A: ((bit a, inverted if invertA) op (bit b)) XOR (bit c), inverted as a whole if invert.
enum class MaskOp : uint8_t { kAnd, kOr, kXor };
struct RomMaskFunction {
  uint8_t a;
  bool invertA;
  MaskOp op;
  uint8_t b;
  uint8_t c;
  bool invert;
};
inline constexpr std::array<RomMaskFunction, 8> RomDataMask = {{
    {13, false, MaskOp::kOr, 14, 12, true},
    {4, false, MaskOp::kXor, 12, 10, false},
    {8, true, MaskOp::kOr, 4, 14, true},
    {7, false, MaskOp::kOr, 0, 9, true},
    {13, false, MaskOp::kAnd, 3, 12, false},
    {3, false, MaskOp::kXor, 14, 10, false},
    {14, false, MaskOp::kAnd, 13, 10, true},
    {3, true, MaskOp::kOr, 2, 0, true},
}};

constexpr uint8_t RomDataMaskOf(uint32_t address) {
  uint8_t mask = 0;
  for (int l = 0; l < 8; ++l) {
    const RomMaskFunction& f = RomDataMask[l];
    const bool a = ((address >> f.a) & 1) != f.invertA;
    const bool b = (address >> f.b) & 1;
    bool bit = f.op == MaskOp::kAnd ? (a && b) : f.op == MaskOp::kOr ? (a || b) : (a != b);
    bit = bit != (((address >> f.c) & 1) != 0);
    if (bit != f.invert) mask |= static_cast<uint8_t>(1 << l);
  }
  return mask;
}

// Bit l of an unscrambled graphics byte comes from bit Gfx...Permutation[l] of the file byte:
// the low table for the word's first byte, the high table for its second.
inline constexpr std::array<uint8_t, 8> GfxLowPermutation = {7, 5, 3, 0, 6, 2, 1, 4};
inline constexpr std::array<uint8_t, 8> GfxHighPermutation = {3, 1, 5, 6, 4, 7, 2, 0};
// Bit k (0-15) of a graphics target word number comes from bit GfxIndexPermutation[k] of the
// file word number; bits 16 and up are the same in both.
inline constexpr std::array<uint8_t, 16> GfxIndexPermutation = {8, 11, 3, 10, 6,  0,  4, 14,
                                                                1, 15, 5, 7,  12, 13, 9, 2};

// The battery-RAM file's byte substitution; its own inverse.
inline constexpr std::array<uint8_t, 256> NvramSubstitution = {
    0xA9, 0xDE, 0xA5, 0x48, 0x9C, 0x59, 0x6C, 0x0C, 0x2C, 0xC9, 0xE3, 0xB9, 0x07, 0x79, 0x95, 0x77,
    0x5D, 0x6A, 0xB3, 0xE0, 0xAB, 0xAD, 0xF0, 0xBF, 0x2D, 0x3C, 0xD1, 0x58, 0x60, 0x76, 0x93, 0x9D,
    0xDA, 0xCF, 0x75, 0x9A, 0x54, 0xE5, 0xA2, 0xDB, 0xDF, 0xAF, 0x41, 0xEA, 0x08, 0x18, 0xFA, 0x7D,
    0x61, 0xA4, 0xCC, 0xD5, 0x3D, 0x8F, 0x4E, 0x89, 0xD4, 0xD7, 0x3B, 0x3A, 0x19, 0x34, 0xD8, 0x98,
    0x6E, 0x2A, 0xB6, 0xD9, 0x8C, 0x92, 0xD0, 0x68, 0x03, 0xEF, 0xB8, 0x51, 0x5E, 0x62, 0x36, 0xAE,
    0xE9, 0x4B, 0xA6, 0xA7, 0x24, 0x6F, 0xAA, 0x65, 0x1B, 0x05, 0xBC, 0x8B, 0x9E, 0x10, 0x4C, 0x73,
    0x1C, 0x30, 0x4D, 0xB0, 0xE6, 0x57, 0xA8, 0xF4, 0x47, 0xB1, 0x11, 0x84, 0x06, 0xF2, 0x40, 0x55,
    0xB5, 0xFF, 0xE7, 0x5F, 0x83, 0x22, 0x1D, 0x0F, 0x94, 0x0D, 0xF1, 0xFE, 0x86, 0x2F, 0xB4, 0xE2,
    0xF3, 0xD3, 0xC3, 0x74, 0x6B, 0xC4, 0x7C, 0xFB, 0x8E, 0x37, 0xF9, 0x5B, 0x44, 0xC1, 0x88, 0x35,
    0xDC, 0xCA, 0x45, 0x1E, 0x78, 0x0E, 0xFC, 0xBD, 0x3F, 0xC6, 0x23, 0xCE, 0x04, 0x1F, 0x5C, 0xBB,
    0xD2, 0xB2, 0x26, 0xF8, 0x31, 0x02, 0x52, 0x53, 0x66, 0x00, 0x56, 0x14, 0xBA, 0x15, 0x4F, 0x29,
    0x63, 0x69, 0xA1, 0x12, 0x7E, 0x70, 0x42, 0xCD, 0x4A, 0x0B, 0xAC, 0x9F, 0x5A, 0x97, 0xDD, 0x17,
    0xE1, 0x8D, 0xF6, 0x82, 0x85, 0xC7, 0x99, 0xC5, 0xEB, 0x09, 0x91, 0xF5, 0x32, 0xB7, 0x9B, 0x21,
    0x46, 0x1A, 0xA0, 0x81, 0x38, 0x33, 0xEE, 0x39, 0x3E, 0x43, 0x20, 0x27, 0x90, 0xBE, 0x01, 0x28,
    0x13, 0xC0, 0x7F, 0x0A, 0xEC, 0x25, 0x64, 0x72, 0xFD, 0x50, 0x2B, 0xC8, 0xE4, 0xF7, 0xD6, 0x49,
    0x16, 0x7A, 0x6D, 0x80, 0x67, 0xCB, 0xC2, 0xED, 0xA3, 0x8A, 0x2E, 0x87, 0x96, 0xE8, 0x7B, 0x71,
};

// The expected sum of the decompressed sample ROM, modulo 65536.
inline constexpr uint16_t kSampleRomSum = 0xB7AC;
// The two accepted (file sum, pixel sum) pairs of the graphics ROM: the first is what the
// packer produces, the second is accepted as a second graphics revision.
struct GraphicsSums {
  uint16_t fileSum;
  uint16_t pixelSum;
};
inline constexpr std::array<GraphicsSums, 2> kGraphicsSumPairs = {
    {{0x5A3D, 0x24A1}, {0x9ED2, 0xA881}}};

// ---------------------------------------------------------------------------------------
// LZHUF decoder and checksummed chunks.
//
// A block is the declared length L (4 bytes, little-endian) and the LZHUF bit stream. A
// checksummed chunk is a block, 0-3 bytes that align the offset from the block's start to 4,
// and the sum of the L decoded bytes modulo 2^32 (4 bytes, little-endian).

// Declared lengths of 2^31 or more are never accepted.
constexpr uint32_t kLargestBlockLength = 0x7FFFFFFF;

struct DecodedBlock {
  bool fits;        // false: L exceeds the store (or kLargestBlockLength); nothing was written
  uint32_t length;  // the declared length L
  uint32_t end;     // offset after the bit stream, rounded up to a multiple of 4
  uint32_t used;    // offset after the last byte the stream used; past blockSize: truncated
};

// Decodes the block of blockSize bytes into output, which holds capacity bytes. Bytes past the
// block's end read as 0; exactly L bytes are written when L fits, none otherwise. A corrupted
// stream gives wrong bytes, not a failure: the callers' checksums reject those.
DecodedBlock DecodeBlock(const uint8_t* block, size_t blockSize, uint8_t* output, size_t capacity);

// A read position in a run of bytes holding checksummed chunks.
struct ChunkCursor {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

struct DecodedChunk {
  bool ok;                          // decoded and its checksum matched
  std::unique_ptr<uint8_t[]> data;  // the L decoded bytes, owned by the caller
  uint32_t length;
};

// Decodes the chunk at the cursor into newly allocated memory and advances the cursor past
// its block, alignment and checksum. Fails, with the cursor unmoved, when L exceeds
// maxLength or the memory cannot be allocated; fails after the advance when the checksum
// differs. Bytes past the data's end read as 0.
DecodedChunk DecodeChecksummedChunk(ChunkCursor& cursor, uint32_t maxLength);

// ---------------------------------------------------------------------------------------
// Frame picture: the 640 x 480 browser-window picture around the game, embedded as a
// checksummed chunk whose content is its width and height (4 bytes each, little-endian) and
// its pixels, row after row, values 0-7, with 0 exactly in the game rectangle.

constexpr uint32_t kFramePictureWidth = 640;
constexpr uint32_t kFramePictureHeight = 480;
constexpr uint32_t kFramePictureHeader = 8;
constexpr uint32_t kFramePictureLength =
    kFramePictureHeader + kFramePictureWidth * kFramePictureHeight;  // 307,208

// Generated at build time from our own drawing code (tools/generators/frame_picture): the
// chunk, and the colour of each picture value (entry 0 is not used; value 0 shows the board's
// entry 0).
extern const uint8_t FramePictureChunk[];
extern const uint32_t FramePictureChunkSize;
extern const std::array<PaletteEntry, 8> FramePictureColourTable;

// The decoded picture, its pixels remapped from k to palette entry 32k (0 stays 0); null
// until LoadFramePicture succeeds, then kept for the run.
extern std::unique_ptr<uint8_t[]> FramePicture;
// Entries 1-7 go to palette entries 32, 64, ... 224.
extern std::array<PaletteEntry, 8> FrameColours;

// Decodes and checks the embedded picture, takes its colours and remaps its pixels. False,
// without a message, on a checksum mismatch, a failed allocation or a header whose pixels
// the content does not hold.
bool LoadFramePicture();

// From the loaded picture's header (0 before loading); the pitch is the width.
int FramePictureWidth();
int FramePictureHeight();
uint8_t* FramePicturePixels();

// ---------------------------------------------------------------------------------------
// Program ROM, graphics ROM and the loading sequence.

inline constexpr const char* kSampleRomFileName = "KOVA.CCE";
inline constexpr const char* kProgramRomFileName = "KOVA.BXP";
inline constexpr const char* kGraphicsRomFileName = "KOVA.EXP";

// The message of a data file that cannot be read, with the file's name for %s.
inline constexpr const char* kCanNotOpenFormat = "Can Not Open %s\n";
void ShowCanNotOpen(const char* fileName);

// KOVA.BXP: file offset j holds the byte of ROM offset ProgramRomOffsetOf(j). That byte is
// ProgramRomBitsOf(file byte XOR low byte of j) XOR RomDataMaskOf(ROM offset).
constexpr uint32_t kProgramRomSize = 0x40000;
constexpr uint32_t kProgramCheckWordOffset = 0x3DFFE;

constexpr uint32_t ProgramRomOffsetOf(uint32_t fileOffset) {
  uint32_t address = fileOffset & 0x3C000;
  for (uint32_t i = 0; i < RomAddressPermutation.size(); ++i) {
    address |= ((fileOffset >> RomAddressPermutation[i]) & 1) << i;
  }
  return address;
}

// Bit l of the result is bit permutation[l] of the value.
constexpr uint8_t PermuteBits(uint8_t value, const std::array<uint8_t, 8>& permutation) {
  uint8_t result = 0;
  for (uint32_t l = 0; l < 8; ++l) {
    result |= ((value >> permutation[l]) & 1) << l;
  }
  return result;
}

constexpr uint8_t ProgramRomBitsOf(uint8_t fileByte) {
  return PermuteBits(fileByte, RomDataPermutation);
}

// The sum, modulo 65536, of the little-endian words the check covers: the fixed ROM
// 0x00000-0x07FFF, then the 0x6000 bytes of banks 0-6 that the bank window shows, without the
// check word itself at 0x3DFFE. `rom` holds kProgramRomSize bytes.
inline uint16_t ProgramRomSum(const uint8_t* rom) {
  constexpr uint32_t kSliceBytes = 0x8000;   // the fixed ROM, then each bank's 32 KiB slice
  constexpr uint32_t kWindowBytes = 0x6000;  // what the bank window shows of a slice
  uint32_t sum = 0;
  for (uint32_t offset = 0; offset < kSliceBytes; offset += 2) {
    sum += rom[offset] | rom[offset + 1] << 8;
  }
  for (uint32_t bank = 0; bank < 7; ++bank) {
    const uint32_t start = (bank + 1) * kSliceBytes;
    for (uint32_t offset = start; offset < start + kWindowBytes; offset += 2) {
      if (offset != kProgramCheckWordOffset) sum += rom[offset] | rom[offset + 1] << 8;
    }
  }
  return static_cast<uint16_t>(sum);
}

// KOVA.EXP: file word i (bytes b0, b1) is graphics ROM word GraphicsTargetOf(i), of value
// GfxLowByteOf(b0) + 256 x GfxHighByteOf(b1), whose three 5-bit pixels fill GraphicsStore
// bytes 3t, 3t + 1 and 3t + 2.
constexpr uint32_t kGraphicsBlockWords = 0x10000;
#ifdef KOVA_FUZZ_STORES
constexpr uint32_t kGraphicsStoreWords = 349525;  // whole words in the fuzz build's 1 MiB store
#else
constexpr uint32_t kGraphicsStoreWords = 2796202;  // whole words in the 8 MiB store
#endif
constexpr uint32_t kGraphicsPieceBytes = 0x10000;  // the file is read in pieces of this size

constexpr uint8_t GfxLowByteOf(uint8_t fileByte) {
  return PermuteBits(fileByte, GfxLowPermutation);
}
constexpr uint8_t GfxHighByteOf(uint8_t fileByte) {
  return PermuteBits(fileByte, GfxHighPermutation);
}
constexpr uint32_t GraphicsTargetOf(uint32_t fileWord) {
  uint32_t target = fileWord & ~0xFFFFu;
  for (uint32_t k = 0; k < GfxIndexPermutation.size(); ++k) {
    target |= ((fileWord >> GfxIndexPermutation[k]) & 1) << k;
  }
  return target;
}

// What the latest load of each file found; kova-tool romset verify reports it.
struct RomSetCheckRecord {
  uint32_t sampleFileBytes = 0;
  uint32_t sampleRomLength = 0;  // the declared length of the decompressed image
  bool sampleRomFits = false;    // the declared length fits the GraphicsStore
  uint16_t sampleRomSum = 0;
  bool sampleImageValid = false;  // CheckSampleRomImage
  uint32_t programFileBytes = 0;
  uint16_t programSum = 0;
  uint16_t programCheckWord = 0;
  bool graphicsFileOpened = false;
  uint32_t graphicsWords = 0;  // words read, up to the first that does not fit the store
  bool graphicsFits = false;
  uint16_t graphicsFileSum = 0;
  uint16_t graphicsPixelSum = 0;
};
extern RomSetCheckRecord RomSetChecks;

// Steps 1-4 of LoadRomSet: KOVA.CCE into DecodedSamples' storage, decompressed into the
// GraphicsStore's, its length, sum and layout checked, then pre-decoded into DecodedSamples.
bool LoadSampleRom();
// KOVA.BXP into MemoryImage 0x00000-0x3FFFF, through the GraphicsStore's storage as scratch.
bool LoadProgramRom();
// KOVA.EXP expanded into the GraphicsStore (cleared first), accepted by its two sums.
bool LoadGraphicsRom();
// The sample ROM, program ROM, graphics ROM and frame picture in that order, then the battery
// RAM and the idle input latches; false at the first failure, after its message if it has one.
bool LoadRomSet();

// One check of a ROM set, as kova-tool romset verify reports it.
struct RomSetCheck {
  bool passed = false;
  const char* file = nullptr;  // the data file it checks; null for the embedded frame picture
  std::string what;            // "sample ROM sum"
  std::string detail;          // "0x1234 (expected 0xB7AC)"
};
// Runs the loaders of the sample ROM, the program ROM, the graphics ROM and the frame picture
// on ProgramDirectory, each whatever the others found, with what each check found; a file's
// later checks are left out once one fails. The loaders show their messages as always.
std::vector<RomSetCheck> CheckRomSet();
