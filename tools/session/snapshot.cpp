// Machine snapshots: everything that decides how a run goes on from a place between two
// processor steps, in a versioned file with a checksum, tied to the ROM set it was made with.
//
//   0   "KOVASNAP"
//   8   version, 32 bits
//   12  body size in bytes, 64 bits
//   20  the ROM set's hash (RomSetHash), 64 bits
//   28  CRC-32 of the body, 32 bits
//   32  body: the fields of Visit below, in that order, little-endian
//
// A file is read whole and checked (header, checksum, ROM set, then every field's range)
// before anything of the machine changes; a refused file changes nothing.
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "board/board.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "session/session_internal.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

constexpr char kMagic[8] = {'K', 'O', 'V', 'A', 'S', 'N', 'A', 'P'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 32;
constexpr uint32_t kLargestSurfaceSide = 4096;
constexpr uint32_t kLargestSoundBuffer = 1 << 24;
constexpr uint32_t kLargestKeyQueue = 4096;
constexpr int32_t kLargestTurnLength = 1 << 26;

struct SurfacePixels {
  bool present = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
};

struct BufferPart {
  bool present = false;
  HeadlessBufferState state;
};

}  // namespace

struct SnapshotImage {
  // Processor.
  CpuState cpu{};
  bool irqPending = false;
  uint8_t irqVector = 0;
  uint16_t randomSeed = 0;
  // Board.
  std::vector<uint8_t> memory = std::vector<uint8_t>(MemoryImage.size());
  uint32_t bankBase = 0;
  std::array<uint8_t, 128> overlay{};
  uint8_t overlayPage = 0;
  uint16_t overlayLastWrite = 0;
  uint8_t paletteDirty = 0;
  std::vector<uint8_t> frameBuffers = std::vector<uint8_t>(FrameBuffers.size());
  int32_t drawBuffer = 1;
  int32_t shownBuffer = 0;
  uint8_t keySelect = 0;
  uint8_t dipSelect = 0;
  bool effectEnable = false;
  // Sound.
  std::array<Voice, 4> voices{};
  int32_t phaseStep = 0;
  VoiceChipState chip{};
  std::array<int16_t, kSliceSamples> slice{};
  uint32_t slotCounter = 0;
  // Input.
  InputLatchBytes latches{};
  std::array<uint8_t, 256> keyboardState{};
  std::array<uint8_t, 16> mouseState{};
  uint32_t escapeHoldCount = 0;
  uint32_t mHoldCount = 0;
  uint32_t mouseMode = 0;
  // Presentation.
  int32_t fadeStep = 0;
  std::array<PaletteEntry, 256> hostPalette{};
  std::array<PaletteEntry, 256> shownPalette{};
  SurfacePixels primary;
  SurfacePixels frame;
  // Run loop, host and session.
  RunLoopState runLoop{};
  HeadlessRunState host;
  BufferPart stream;
  BufferPart effect;
  uint32_t stepsLeft = 1;
  std::vector<std::pair<uint8_t, bool>> queuedKeys;
};

void SnapshotImageDeleter::operator()(SnapshotImage* image) const {
  delete image;
}

namespace {

// ---------------------------------------------------------------------------------------
// Bytes.

void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLittleEndian(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i)
    value |= uint64_t{in[i]} << (8 * i);
  return value;
}

class Writer {
 public:
  std::vector<uint8_t> bytes;

  void Field(bool& value) { bytes.push_back(value ? 1 : 0); }
  template <typename Number>
  void Field(Number& value) {
    PutLittleEndian(bytes, static_cast<uint64_t>(value), sizeof(Number));
  }
  void Block(uint8_t* data, size_t size) { bytes.insert(bytes.end(), data, data + size); }
  void Vector(std::vector<uint8_t>& data, uint32_t) {
    auto size = static_cast<uint32_t>(data.size());
    Field(size);
    Block(data.data(), data.size());
  }
  void Count(uint32_t& count, uint32_t) { Field(count); }
  bool Check(bool, const char*) { return true; }
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), left_(size) {}
  std::string error;
  size_t Left() const { return left_; }

  void Field(bool& value) {
    uint8_t byte = 0;
    Field(byte);
    Check(byte <= 1, "a flag is neither 0 nor 1");
    value = byte != 0;
  }
  template <typename Number>
  void Field(Number& value) {
    uint8_t raw[sizeof(Number)] = {};
    Take(raw, sizeof raw);
    value = static_cast<Number>(GetLittleEndian(raw, sizeof raw));
  }
  void Block(uint8_t* data, size_t size) { Take(data, size); }
  void Vector(std::vector<uint8_t>& data, uint32_t largest) {
    uint32_t size = 0;
    Count(size, largest);
    if (!error.empty()) return;
    data.resize(size);
    Take(data.data(), size);
  }
  void Count(uint32_t& count, uint32_t largest) {
    Field(count);
    if (!Check(count <= largest, "a count is out of range")) count = 0;
    if (!Check(count <= left_, "it ends inside its data")) count = 0;
  }
  bool Check(bool holds, const char* what) {
    if (!holds && error.empty()) error = what;
    return holds && error.empty();
  }

 private:
  void Take(uint8_t* out, size_t size) {
    if (size == 0) return;  // an empty vector's data may be null
    if (!Check(size <= left_, "it ends inside its data")) {
      std::memset(out, 0, size);
      return;
    }
    std::memcpy(out, data_, size);
    data_ += size;
    left_ -= size;
  }
  const uint8_t* data_;
  size_t left_;
};

// ---------------------------------------------------------------------------------------
// The fields, one list for writing and reading. Range checks run while reading; the writer's
// Check passes everything.

template <typename Archive>
void VisitCpu(Archive& a, CpuState& cpu) {
  for (uint8_t* r : {&cpu.a, &cpu.f, &cpu.b, &cpu.c, &cpu.d, &cpu.e, &cpu.h, &cpu.l})
    a.Field(*r);
  for (uint16_t* r :
       {&cpu.af_alt, &cpu.bc_alt, &cpu.de_alt, &cpu.hl_alt, &cpu.ix, &cpu.iy, &cpu.sp, &cpu.pc})
    a.Field(*r);
  a.Field(cpu.i);
  a.Field(cpu.r);
  a.Field(cpu.iff1);
  a.Field(cpu.iff2);
  a.Field(cpu.im);
  a.Check(cpu.im <= 2, "the interrupt mode is not 0, 1 or 2");
}

template <typename Archive>
void VisitSurface(Archive& a, SurfacePixels& surface) {
  a.Field(surface.present);
  a.Field(surface.width);
  a.Field(surface.height);
  a.Check(surface.width <= kLargestSurfaceSide && surface.height <= kLargestSurfaceSide,
          "a surface is larger than any display");
  if (!a.Check(true, "")) return;
  a.Vector(surface.pixels, kLargestSurfaceSide * kLargestSurfaceSide);
  a.Check(surface.pixels.size() == size_t{surface.width} * surface.height,
          "a surface's pixels do not fill it");
}

template <typename Archive>
void VisitBuffer(Archive& a, BufferPart& buffer) {
  a.Field(buffer.present);
  a.Field(buffer.state.playing);
  a.Field(buffer.state.looping);
  a.Field(buffer.state.position);
  a.Field(buffer.state.volume);
  a.Vector(buffer.state.data, kLargestSoundBuffer);
}

template <typename Archive>
void VisitPalette(Archive& a, std::array<PaletteEntry, 256>& palette) {
  for (PaletteEntry& entry : palette) {
    a.Field(entry.red);
    a.Field(entry.green);
    a.Field(entry.blue);
    a.Field(entry.flags);
  }
}

template <typename Archive>
void VisitSound(Archive& a, SnapshotImage& s) {
  for (Voice& voice : s.voices) {
    for (int32_t* field : {&voice.position, &voice.remaining, &voice.volume, &voice.phase,
                           &voice.previous, &voice.current})
      a.Field(*field);
    const bool idle = voice.position == kNoPosition;
    const int64_t end = int64_t{voice.position} + voice.remaining;
    a.Check(idle || (voice.position >= 0 && voice.remaining >= 0 && end <= kDecodedSamplesSize),
            "a voice plays outside the samples");
    a.Check(voice.volume >= 0 && voice.volume <= VolumeTable[0], "a voice's volume is wrong");
    a.Check(voice.phase >= 0 && voice.phase < 256, "a voice's phase is wrong");
    const int32_t loudest = 128 * VolumeTable[0];
    a.Check(voice.previous >= -loudest && voice.previous <= loudest && voice.current >= -loudest &&
                voice.current <= loudest,
            "a voice's sample is out of range");
  }
  a.Field(s.phaseStep);
  a.Check(s.phaseStep >= 0 && s.phaseStep < 256, "the voices' step is out of range");
  a.Field(s.chip.awaitingVoiceByte);
  a.Field(s.chip.phraseLatch);
  a.Field(s.chip.bank);
  a.Field(s.chip.lowRate);
  a.Field(s.chip.highRate);
  a.Check(s.chip.phraseLatch < kPhrasesPerBank && (s.chip.bank == 0 || s.chip.bank == 1),
          "the voice chip's phrase or bank is out of range");
  a.Check(s.chip.lowRate >= 0 && s.chip.lowRate < 44100 && s.chip.highRate >= 0 &&
              s.chip.highRate < 44100,
          "the voice chip's rates are out of range");
  for (int16_t& sample : s.slice)
    a.Field(sample);
  a.Field(s.slotCounter);
}

template <typename Archive>
void VisitInput(Archive& a, SnapshotImage& s) {
  a.Field(s.latches.In4000);
  a.Field(s.latches.In4080);
  a.Block(s.latches.KeyRow.data(), s.latches.KeyRow.size());
  a.Block(s.latches.DipBank.data(), s.latches.DipBank.size());
  a.Field(s.latches.MouseX);
  a.Field(s.latches.MouseY);
  a.Field(s.latches.MouseButton);
  a.Check(s.latches.MouseX >= 0 && s.latches.MouseX < kFrameWidth && s.latches.MouseY >= 0 &&
              s.latches.MouseY < kFrameHeight,
          "the mouse position is outside the picture");
  a.Block(s.keyboardState.data(), s.keyboardState.size());
  a.Block(s.mouseState.data(), s.mouseState.size());
  a.Field(s.escapeHoldCount);
  a.Field(s.mHoldCount);
  a.Field(s.mouseMode);
  a.Check(s.mouseMode <= 1, "the play mode is neither keyboard nor mouse");
}

template <typename Archive>
void VisitHost(Archive& a, HeadlessRunState& host) {
  a.Field(host.clock);
  a.Field(host.tickStep);
  a.Field(host.soundMilliseconds);
  a.Field(host.keyboardReads);
  a.Field(host.presents);
  a.Check(host.presents <= INT32_MAX, "the count of frames is out of range");
  a.Block(host.keys.data(), host.keys.size());
  a.Field(host.motionX);
  a.Field(host.motionY);
  a.Field(host.motionWheel);
  a.Block(host.buttons.data(), host.buttons.size());
}

template <typename Archive>
void Visit(Archive& a, SnapshotImage& s) {
  VisitCpu(a, s.cpu);
  a.Field(s.irqPending);
  a.Field(s.irqVector);
  a.Field(s.randomSeed);

  a.Block(s.memory.data(), s.memory.size());
  a.Field(s.bankBase);
  a.Check(s.bankBase % kBankSize == 0 && s.bankBase / kBankSize < 16, "the bank is out of range");
  a.Block(s.overlay.data(), s.overlay.size());
  a.Field(s.overlayPage);
  a.Field(s.overlayLastWrite);
  a.Field(s.paletteDirty);
  a.Block(s.frameBuffers.data(), s.frameBuffers.size());
  a.Field(s.drawBuffer);
  a.Field(s.shownBuffer);
  a.Check((s.drawBuffer == 0 || s.drawBuffer == 1) && s.shownBuffer == 1 - s.drawBuffer,
          "the frame buffers are not one drawn and one shown");
  a.Field(s.keySelect);
  a.Field(s.dipSelect);
  a.Field(s.effectEnable);
  a.Check(s.keySelect <= 0x1F && (s.dipSelect & 0x0F) == 0, "a port latch is out of range");

  VisitSound(a, s);
  VisitInput(a, s);

  a.Field(s.fadeStep);
  a.Check(s.fadeStep >= -kFadeSteps && s.fadeStep <= kFadeSteps, "the fade is out of range");
  VisitPalette(a, s.hostPalette);
  VisitPalette(a, s.shownPalette);
  VisitSurface(a, s.primary);
  VisitSurface(a, s.frame);

  a.Field(s.runLoop.TurnLength);
  a.Field(s.runLoop.TurnCounter);
  a.Field(s.runLoop.TurnsSinceAdaptation);
  a.Field(s.runLoop.AdaptClock);
  a.Field(s.runLoop.SoundClock);
  a.Field(s.stepsLeft);
  a.Check(s.runLoop.TurnLength > 1 && s.runLoop.TurnLength <= kLargestTurnLength &&
              s.runLoop.TurnCounter < kTurnsPerFrame && s.stepsLeft >= 1 &&
              s.stepsLeft < static_cast<uint32_t>(s.runLoop.TurnLength),
          "the run loop's turn is out of range");
  VisitHost(a, s.host);
  VisitBuffer(a, s.stream);
  VisitBuffer(a, s.effect);

  auto keys = static_cast<uint32_t>(s.queuedKeys.size());
  a.Count(keys, kLargestKeyQueue);
  s.queuedKeys.resize(keys);
  for (auto& [code, down] : s.queuedKeys) {
    a.Field(code);
    a.Field(down);
  }
}

// ---------------------------------------------------------------------------------------
// The live machine.

bool ReadSurface(SurfaceHandle surface, SurfacePixels* out) {
  const HeadlessImage image = HeadlessSurfaceIndices(surface);
  out->present = surface != nullptr && image.width > 0;
  out->width = static_cast<uint32_t>(image.width);
  out->height = static_cast<uint32_t>(image.height);
  out->pixels = image.pixels;
  return true;
}

void CaptureMachine(SnapshotImage* s) {
  s->cpu = Cpu;
  s->irqPending = IrqPending;
  s->irqVector = IrqVector;
  s->randomSeed = RandomSeed;
  std::memcpy(s->memory.data(), MemoryImage.data(), MemoryImage.size());
  s->bankBase = BankBase;
  s->overlay = OverlayRam;
  s->overlayPage = OverlayPage;
  s->overlayLastWrite = OverlayLastWrite;
  s->paletteDirty = PaletteDirty;
  std::memcpy(s->frameBuffers.data(), FrameBuffers.data(), FrameBuffers.size());
  s->drawBuffer = DrawBuffer;
  s->shownBuffer = ShownBuffer;
  s->keySelect = KeySelect;
  s->dipSelect = DipSelect;
  s->effectEnable = EffectEnable;
  s->voices = Voices;
  s->phaseStep = PhaseStep;
  s->chip = VoiceChip;
  s->slice = SliceBuffer;
  s->slotCounter = SlotCounter;
  s->latches = InputLatches;
  s->keyboardState = KeyboardState;
  s->mouseState = MouseState;
  s->escapeHoldCount = EscapeHoldCount;
  s->mHoldCount = MHoldCount;
  s->mouseMode = MouseMode;
  s->fadeStep = FadeStep;
  s->hostPalette = HostPalette;
  s->shownPalette = HeadlessPaletteEntries(DisplayPalette);
  ReadSurface(PrimarySurface, &s->primary);
  ReadSurface(FrameSurface, &s->frame);
  s->runLoop = RunLoop;
  s->host = HeadlessGetRunState();
  s->stream.present = HeadlessGetBufferState(StreamBuffer, &s->stream.state);
  s->effect.present = HeadlessGetBufferState(EffectBuffer, &s->effect.state);
  s->stepsLeft = Session.stepsLeft;
  s->queuedKeys = Session.queuedKeys;
}

// The live surface's pixels, locked, when they match the snapshot's; null (and nothing
// locked) otherwise.
uint8_t* LockMatching(SurfaceHandle surface, const SurfacePixels& pixels, int* pitch) {
  const HeadlessImage live = HeadlessSurfaceIndices(surface);
  const bool present = surface != nullptr && live.width > 0;
  if (present != pixels.present) return nullptr;
  if (!present) return nullptr;
  if (static_cast<uint32_t>(live.width) != pixels.width ||
      static_cast<uint32_t>(live.height) != pixels.height) {
    return nullptr;
  }
  uint8_t* bytes = nullptr;
  if (!LockSurface(surface, &bytes, pitch)) return nullptr;
  return bytes;
}

void CopyPixels(uint8_t* destination, int pitch, const SurfacePixels& pixels) {
  for (uint32_t y = 0; y < pixels.height; ++y) {
    std::memcpy(destination + static_cast<size_t>(y) * pitch,
                pixels.pixels.data() + static_cast<size_t>(y) * pixels.width, pixels.width);
  }
}

// Whether the buffer can take the snapshot's state: the same size, a play cursor on a sample
// frame inside it, a volume the buffer accepts.
bool BufferMatches(SoundBufferHandle buffer, const BufferPart& part) {
  const HeadlessSoundBufferInfo live = HeadlessSoundBuffer(buffer);
  const bool present = buffer != nullptr && live.exists && !live.primary;
  if (present != part.present) return false;
  if (!present) return true;
  const HeadlessBufferState& state = part.state;
  return state.data.size() == live.bytes && state.position < live.bytes &&
         live.format.blockAlign != 0 && state.position % live.format.blockAlign == 0 &&
         state.volume >= -10000 && state.volume <= 0;
}

// The body's fields into `image`, every range checked; `error` says what is wrong.
bool ParseBody(const uint8_t* data, size_t size, SnapshotImage* image, std::string* error) {
  Reader reader(data, size);
  Visit(reader, *image);
  if (reader.error.empty() && reader.Left() != 0) reader.error = "it goes on past its end";
  if (!reader.error.empty()) {
    *error = "corrupt (" + reader.error + ")";
    return false;
  }
  return true;
}

bool ParseFile(const uint8_t* data, size_t size, uint64_t romsetHash, SnapshotImage* image,
               std::string* error) {
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    *error = "not a kova machine snapshot";
    return false;
  }
  if (size < kHeaderSize) {
    *error = "truncated (" + std::to_string(size) + " bytes)";
    return false;
  }
  const auto version = static_cast<uint32_t>(GetLittleEndian(data + 8, 4));
  if (version != kVersion) {
    *error = "a snapshot of version " + std::to_string(version) + "; this kova reads version " +
             std::to_string(kVersion);
    return false;
  }
  const uint64_t bodySize = GetLittleEndian(data + 12, 8);
  if (bodySize > size - kHeaderSize) {
    *error = "truncated (" + std::to_string(size) + " bytes of " +
             std::to_string(kHeaderSize + bodySize) + ")";
    return false;
  }
  if (bodySize < size - kHeaderSize) {
    *error = "corrupt (bytes after its end)";
    return false;
  }
  if (crc32_z(0, data + kHeaderSize, bodySize) != GetLittleEndian(data + 28, 4)) {
    *error = "corrupt (its checksum does not match)";
    return false;
  }
  if (GetLittleEndian(data + 20, 8) != romsetHash) {
    *error = "made with another ROM set";
    return false;
  }
  return ParseBody(data + kHeaderSize, bodySize, image, error);
}

bool ReadWholeFileBytes(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// Writes the file beside the target first and renames it over the target once complete, so
// that a failed save never leaves a torn snapshot.
bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------

uint64_t RomSetHash(const std::string& directory) {
  uint64_t hash = 0xCBF29CE484222325u;  // 64-bit FNV-1a
  auto mix = [&hash](const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
      hash = (hash ^ data[i]) * 0x100000001B3u;
  };
  for (const char* name : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"}) {
    mix(reinterpret_cast<const uint8_t*>(name), std::strlen(name) + 1);
    std::vector<uint8_t> bytes;
    const bool read = ReadWholeFileBytes(directory + "/" + name, &bytes);
    std::vector<uint8_t> size;
    PutLittleEndian(size, read ? bytes.size() : UINT64_MAX, 8);
    mix(size.data(), size.size());
    mix(bytes.data(), bytes.size());
  }
  return hash;
}

// The image that checks parse into, made once: checking file after file allocates no new
// multi-megabyte image each time. The reader writes every field it reaches, so what an
// earlier check left in it does not matter.
namespace {
SnapshotImage& CheckImage() {
  static SnapshotImage* const image = new SnapshotImage;
  return *image;
}
}  // namespace

bool CheckSnapshot(const uint8_t* data, size_t size, uint64_t romsetHash, std::string* error) {
  return ParseFile(data, size, romsetHash, &CheckImage(), error);
}

bool CheckSnapshotBody(const uint8_t* data, size_t size, std::string* error) {
  return ParseBody(data, size, &CheckImage(), error);
}

void WriteSnapshotBody(std::vector<uint8_t>* body) {
  // One image for every capture, on the machine thread: the history captures often.
  static SnapshotImage* const image = new SnapshotImage;
  CaptureMachine(image);
  Writer writer;
  writer.bytes.swap(*body);
  writer.bytes.clear();
  Visit(writer, *image);
  body->swap(writer.bytes);
}

bool ApplySnapshotBody(const std::vector<uint8_t>& body, std::string* error) {
  // One image for every body put back: a history's snapshots come back often.
  static SnapshotImage* const image = new SnapshotImage;
  return ParseBody(body.data(), body.size(), image, error) && ApplySnapshot(*image, error);
}

bool WriteSnapshotFile(const std::string& path, uint64_t romsetHash, std::string* error) {
  std::vector<uint8_t> body;
  WriteSnapshotBody(&body);

  std::vector<uint8_t> file(kMagic, kMagic + sizeof kMagic);
  PutLittleEndian(file, kVersion, 4);
  PutLittleEndian(file, body.size(), 8);
  PutLittleEndian(file, romsetHash, 8);
  PutLittleEndian(file, crc32_z(0, body.data(), body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  if (!WriteAtomically(path, file)) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

bool ReadSnapshotFile(const std::string& path, uint64_t romsetHash, StagedSnapshot* snapshot,
                      std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFileBytes(path, &bytes)) {
    *error = "cannot be read";
    return false;
  }
  StagedSnapshot image(new SnapshotImage);
  if (!ParseFile(bytes.data(), bytes.size(), romsetHash, image.get(), error)) return false;
  *snapshot = std::move(image);
  return true;
}

bool ApplySnapshot(const SnapshotImage& s, std::string* error) {
  if (!BufferMatches(StreamBuffer, s.stream) || !BufferMatches(EffectBuffer, s.effect)) {
    *error = "made on a machine with another sound device";
    return false;
  }
  int primaryPitch = 0;
  uint8_t* primary = LockMatching(PrimarySurface, s.primary, &primaryPitch);
  int framePitch = 0;
  uint8_t* frame = primary != nullptr ? LockMatching(FrameSurface, s.frame, &framePitch) : nullptr;
  if (frame == nullptr) {
    if (primary != nullptr) UnlockSurface(PrimarySurface);
    *error = "made on a machine with another display";
    return false;
  }
  CopyPixels(primary, primaryPitch, s.primary);
  CopyPixels(frame, framePitch, s.frame);
  UnlockSurface(PrimarySurface);
  UnlockSurface(FrameSurface);

  Cpu = s.cpu;
  IrqPending = s.irqPending;
  IrqVector = s.irqVector;
  RandomSeed = s.randomSeed;
  std::memcpy(MemoryImage.data(), s.memory.data(), MemoryImage.size());
  BankBase = s.bankBase;
  OverlayRam = s.overlay;
  OverlayPage = s.overlayPage;
  OverlayLastWrite = s.overlayLastWrite;
  PaletteDirty = s.paletteDirty;
  MapMemory();
  std::memcpy(FrameBuffers.data(), s.frameBuffers.data(), FrameBuffers.size());
  DrawBuffer = s.drawBuffer;
  ShownBuffer = s.shownBuffer;
  KeySelect = s.keySelect;
  DipSelect = s.dipSelect;
  EffectEnable = s.effectEnable;
  Voices = s.voices;
  PhaseStep = s.phaseStep;
  VoiceChip = s.chip;
  SliceBuffer = s.slice;
  SlotCounter = s.slotCounter;
  InputLatches = s.latches;
  KeyboardState = s.keyboardState;
  MouseState = s.mouseState;
  EscapeHoldCount = s.escapeHoldCount;
  MHoldCount = s.mHoldCount;
  MouseMode = s.mouseMode;
  FadeStep = s.fadeStep;
  HostPalette = s.hostPalette;
  SetPaletteEntries(DisplayPalette, 0, 256, s.shownPalette.data());
  RunLoop = s.runLoop;
  HeadlessSetRunState(s.host);
  if (s.stream.present) HeadlessSetBufferState(StreamBuffer, s.stream.state);
  if (s.effect.present) HeadlessSetBufferState(EffectBuffer, s.effect.state);
  Session.stepsLeft = s.stepsLeft;
  Session.queuedKeys = s.queuedKeys;
  Session.framesPresented = s.host.presents;
  UpdateTracing();
  return true;
}
