// Sound: the four-voice phrase player with the MSM6295's command protocol, the sample ROM's
// phrases pre-decoded to 8-bit samples, the mixer that feeds 10 ms slices into the looping
// stream buffer, and the host's own effect sample.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// ---------------------------------------------------------------------------------------
// Pre-decoded samples and phrase tables.

// The fuzz build (KOVA_FUZZ_STORES) holds 8 KiB, so that no input decodes more than that.
#ifdef KOVA_FUZZ_STORES
constexpr uint32_t kDecodedSamplesSize = 8 * 1024;
#else
constexpr uint32_t kDecodedSamplesSize = 2 * 1024 * 1024;
#endif
constexpr int32_t kNoPosition = -1;

// 8-bit unsigned samples, 128 silence, phrases one after another. The same storage first
// holds the raw KOVA.CCE file while the ROM set loads.
extern std::array<uint8_t, kDecodedSamplesSize> DecodedSamples;
// Per bank and phrase number: the first sample's position in DecodedSamples (kNoPosition for
// none) and the length in samples. Entry 0 of each bank stays none, 0.
extern std::array<std::array<int32_t, 128>, 2> PhraseStart;
extern std::array<std::array<int32_t, 128>, 2> PhraseLength;

// Decodes `samples` OKI/Dialogic ADPCM nibbles (high nibble first) from the reset state into
// 8-bit unsigned samples.
void DecodeAdpcm(const uint8_t* data, int32_t samples, uint8_t* output);

// Decodes every phrase of the decompressed sample ROM image (n bytes) into DecodedSamples
// and fills the phrase tables.
void DecodeSamplePhrases(const uint8_t* image, uint32_t n);

// The sample ROM's layout: banks of 256 KiB, each opened by a table of 128 phrase entries
// of 8 bytes; the voice chip selects one of two banks.
constexpr uint32_t kSampleBankSize = 0x40000;
constexpr uint32_t kSampleBanks = 2;
constexpr uint32_t kPhraseTableSize = 0x400;
constexpr uint32_t kPhrasesPerBank = 128;

// True when the image (n bytes) can be decoded as it stands: 1 or 2 banks, the last one
// holding at least its phrase table, every phrase's bytes inside the image, and all lengths
// together fitting DecodedSamples. An entry whose end lies before its start is empty, not an
// error. The loading refuses an image for which this is false; DecodeSamplePhrases, given one
// anyway, cuts what does not fit rather than reading or writing outside its memories.
bool CheckSampleRomImage(const uint8_t* image, uint32_t n);

// The OKI/Dialogic ADPCM decoder: a 12-bit signal and an index into the step table.
struct AdpcmState {
  int32_t signal = 0;  // -2048 ... 2047
  int32_t index = 0;   // 0 ... 48
};

inline constexpr std::array<int16_t, 49> AdpcmStepTable = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,   45,   50,   55,   60,  66,  73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209,  230,  253,  279,  307, 337, 371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
inline constexpr std::array<int8_t, 8> AdpcmIndexAdjust = {-1, -1, -1, -1, 2, 4, 6, 8};

// One nibble (sign bit 3, magnitude bits 0-2): advances the state, returns the new signal.
constexpr int32_t AdpcmDecodeNibble(AdpcmState& state, uint8_t nibble) {
  const int32_t step = AdpcmStepTable[state.index];
  int32_t d = step / 8;
  if (nibble & 1) d += step / 4;
  if (nibble & 2) d += step / 2;
  if (nibble & 4) d += step;
  state.signal += (nibble & 8) ? -d : d;
  if (state.signal > 2047) state.signal = 2047;
  if (state.signal < -2048) state.signal = -2048;
  state.index += AdpcmIndexAdjust[nibble & 7];
  if (state.index < 0) state.index = 0;
  if (state.index > 48) state.index = 48;
  return state.signal;
}

// The 8-bit unsigned sample of a 12-bit signal, rounded to nearest, 128 for 0.
constexpr uint8_t AdpcmSampleByte(int32_t signal) {
  const int32_t byte = (signal + 2056) >> 4;
  return static_cast<uint8_t>(byte > 255 ? 255 : byte);
}

// ---------------------------------------------------------------------------------------
// Voice chip.

struct Voice {
  int32_t position = kNoPosition;  // in DecodedSamples; busy exactly while not kNoPosition
  int32_t remaining = 0;           // samples still to be fetched
  int32_t volume = 0;              // linear multiplier from VolumeTable
  int32_t phase = 0;               // 1/256 sample units between the two samples below
  int32_t previous = 0;            // the last two fetched samples, times volume
  int32_t current = 0;
};

extern std::array<Voice, 4> Voices;

// The command protocol's latch, the selected bank and the two rates of the chip's clock.
struct VoiceChipState {
  bool awaitingVoiceByte = false;  // a play command's second byte comes next
  uint8_t phraseLatch = 0;
  int bank = 0;
  int32_t lowRate = 0;
  int32_t highRate = 0;
};
extern VoiceChipState VoiceChip;
extern int32_t PhaseStep;  // advance per 44.1 kHz output sample, in 1/256 of a sample
extern const std::array<int32_t, 16> VolumeTable;

void VoiceChipInit(uint32_t clockHertz);
void VoiceChipCommand(uint8_t command);
uint8_t VoiceChipStatus();
void VoiceChipSelectBank(uint8_t bit);
void VoiceChipSelectRate(uint8_t bit);

// ---------------------------------------------------------------------------------------
// Sound device, mixer and stream.

// Output format of the primary buffer, the stream buffer and the mixing: PCM, mono,
// 44,100 Hz, 16 bits.
constexpr WaveFormat kOutputFormat = {1, 1, 44100, 88200, 2, 16, 0};
constexpr uint32_t kVoiceChipClock = 1000000;

constexpr uint32_t kSliceSamples = 441;  // 10 ms
constexpr uint32_t kSliceBytes = 2 * kSliceSamples;
constexpr uint32_t kStreamSlots = 8;
constexpr uint32_t kStreamBytes = kStreamSlots * kSliceBytes;  // 7,056
constexpr uint32_t kSlotLead = 4;             // slots ahead of the play cursor's slot
constexpr uint32_t kRealignThreshold = 1024;  // SlotCounter value that re-reads the cursor

extern SoundHandle SoundDevice;  // null: no sound device, the system runs silent
extern SoundBufferHandle PrimaryBuffer;
extern SoundBufferHandle StreamBuffer;  // 8 slots of 882 bytes, looping
extern SoundBufferHandle EffectBuffer;  // the effect sample, static

// The slice mixed by the last Mixer call, written into the stream by the next one.
extern std::array<int16_t, kSliceSamples> SliceBuffer;
// Slices written; the next Mixer call raises it by one and writes slot SlotCounter mod 8.
extern uint32_t SlotCounter;

// Opens the sound device and creates the primary, effect and stream buffers; false after a
// message box. No sound device at all is success: the system then runs silent.
bool SoundOpen(WindowHandle window);
// Stops and releases whatever exists: stream, effect, primary buffer, device.
void SoundClose();
// Starts the stream looping from 0 and places SlotCounter four slots past the play cursor.
void StreamStart();
// One 10 ms slice: writes the previous slice into the next slot, then mixes a new one.
void Mixer();
// Advances every busy voice through 441 output samples and mixes them into SliceBuffer.
void MixSlice();

// ---------------------------------------------------------------------------------------
// Effect sample: the host's own sound, played from its static buffer while M is held.

constexpr uint32_t kEffectSamples = 22806;
constexpr uint32_t kEffectDataBytes = 2 * kEffectSamples;  // 45,612

// The embedded form: a WAVEFORMATEX (18 bytes), the data length, the data. The samples are
// copied into the effect buffer as they lie in memory, which is little-endian order.
static_assert(std::endian::native == std::endian::little);
#pragma pack(push, 2)
struct EffectSampleImage {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSecond;
  uint32_t bytesPerSecond;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraSize;
  uint32_t dataBytes;
  std::array<int16_t, kEffectSamples> data;  // signed 16-bit, little-endian
};
#pragma pack(pop)
static_assert(offsetof(EffectSampleImage, dataBytes) == 18);
static_assert(offsetof(EffectSampleImage, data) == 22);
static_assert(sizeof(EffectSampleImage) == 22 + kEffectDataBytes);

// Synthesised at build time (tools/generators/effect_synth).
extern const EffectSampleImage EffectSample;

// The effect sample may start: set by reading a setting bank through the ports and by the
// setting bytes before the run.
extern bool EffectEnable;

// Starts the effect from its beginning unless it is disabled, absent or already playing.
void PlayEffect();
