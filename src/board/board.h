// The board around the processor: the memory map with its bank window, overlay RAM and
// mapped registers; the blitter and its two frame buffers; the I/O ports; the palette RAM;
// the battery RAM and its file. The processor reaches all of it through FetchOpcode,
// ReadMemory and WriteMemory (inline, below) and PortIn and PortOut. Everything here runs on
// the machine thread, apart from the battery-RAM load and the shutdown save, which run on the
// main thread while the machine thread is not running.
#pragma once

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Memory map.
//
// Processor addresses 0x0000-0x7FFF show image offsets 0x00000-0x07FFF (the fixed program
// ROM), 0x8000-0xDFFF the bank window at BankBase, 0xE000-0xFFFF the battery RAM, whose last
// 16 bytes are the mapped registers. Banks 0-6 are program ROM, 7-13 read 0, 14 is the board
// RAM that holds the palette; only the window's writes at image offsets 0x78000 and up land.

constexpr uint32_t kMemoryImageSize = 0x80000;
// Bank value 15 puts the window at image offsets 0x80000-0x85FFF: a further 0x6000 bytes of
// RAM stand behind the image, so those reads and writes behave like bank 14's and stay inside
// our storage.
constexpr uint32_t kBankOverhang = 0x6000;
constexpr uint32_t kBankSize = 0x8000;  // BankBase step per bank value

// The 512 KiB image behind the 64 KiB address space (and the bank-15 overhang after it).
extern std::array<uint8_t, kMemoryImageSize + kBankOverhang> MemoryImage;
extern uint32_t BankBase;  // (bank value AND 15) x 0x8000; see MapMemory
extern std::array<uint8_t, 128> OverlayRam;
extern uint8_t OverlayPage;  // the overlay covers OverlayPage x 256 + 0x00..0x7F; see MapMemory
extern uint16_t OverlayLastWrite;  // the one data address that reads the overlay
extern uint8_t PaletteDirty;       // nonzero after any write through the bank window

// The mapped registers, plain bytes of the image.
constexpr uint16_t kBlitWidth = 0xFFF0;
constexpr uint16_t kBlitHeight = 0xFFF1;
constexpr uint16_t kBlitSource = 0xFFF2;  // three bytes, 22 bits
constexpr uint16_t kBlitMode = 0xFFF5;
constexpr uint16_t kBlitX = 0xFFF6;  // 0xFFF6-0xFFF8: X (11 bits) and Y (10 bits)
constexpr uint16_t kBlitStart = 0xFFF9;
constexpr uint16_t kDisplayControl = 0xFFFA;
constexpr uint16_t kBankSelect = 0xFFFB;
constexpr uint16_t kOverlayPageSelect = 0xFFFC;
constexpr uint16_t kFirstRegister = 0xFFF0;

// DisplayControl bits: 0 the buffer to show from the next flip on, 1 and 2 the interrupts
// 0x42 and 0x46, 4 the shown buffer as of the last flip (read-only for the processor).
constexpr uint8_t kShowBufferBit = 0x01;
constexpr uint8_t kShownStatusBit = 0x10;

constexpr uint32_t kNvramOffset = 0xE000;
constexpr uint32_t kNvramSize = 0x2000;
constexpr uint32_t kPaletteRamOffset = 0x78000;
constexpr uint32_t kBoardRamOffset = 0x78000;  // bank 14 and up: the only writable banks

inline uint8_t& DisplayControl() {
  return MemoryImage[kDisplayControl];
}

// Runs one blitter operation with the parameters in 0xFFF0-0xFFF8.
void BlitterStart();
// A processor write to 0xFFF0-0xFFFF: stores the byte (DisplayControl keeps its bit 4) and
// applies the register's effect.
void BoardWriteRegister(uint16_t address, uint8_t value);

// Where the processor's reads land, so that a read or a fetch is one table look-up and one
// byte load: per 8 KiB region of the address space, its bytes for data reads; per 128-byte
// block, its bytes for opcode fetches (the overlay's block points at OverlayRam). The
// register writes and the power-on keep them in step with BankBase and OverlayPage; code
// that sets those two directly calls MapMemory afterwards.
constexpr int kReadRegionShift = 13;
constexpr int kFetchBlockShift = 7;
extern std::array<const uint8_t*, (0x10000 >> kReadRegionShift)> ReadRegions;
extern std::array<const uint8_t*, (0x10000 >> kFetchBlockShift)> FetchBlocks;
void MapMemory();

// The processor's interpreter inlines these into every instruction: always_inline keeps the
// compiler's growth limits for its large loop from turning each access into a call.

// The overlay covers the lower half of page OverlayPage, the 128-byte block 2 x OverlayPage.
[[gnu::always_inline]] inline bool InOverlay(uint16_t address) {
  return (address >> 7) == 2u * OverlayPage;
}

// The overlay shows through to data reads only at the address written last.
[[gnu::always_inline]] inline uint8_t ReadMemory(uint16_t address) {
  if (address == OverlayLastWrite) [[unlikely]]
    return OverlayRam[address & 0x7F];
  return ReadRegions[address >> kReadRegionShift][address & 0x1FFF];
}

// Opcode bytes see the overlay across its whole half-page.
[[gnu::always_inline]] inline uint8_t FetchOpcode(uint16_t address) {
  return FetchBlocks[address >> kFetchBlockShift][address & 0x7F];
}

// The overlay takes the write and so does the memory beneath it.
[[gnu::always_inline]] inline void WriteMemory(uint16_t address, uint8_t value) {
  if (InOverlay(address)) {
    OverlayRam[address & 0x7F] = value;
    OverlayLastWrite = address;
  }
  if (address >= 0xE000) {
    if (address >= kFirstRegister) [[unlikely]] {
      BoardWriteRegister(address, value);
    } else {
      MemoryImage[address] = value;
    }
  } else if (address >= 0x8000) {
    const uint32_t offset = address + BankBase;
    if (offset >= kBoardRamOffset) {
      PaletteDirty = 1;
      MemoryImage[offset] = value;
    }
  }
}

// The board's part of the power-on state: register bytes 0xFFF0-0xFFFE zero (0xFFFF keeps
// the battery RAM's byte), bank 0, the overlay over 0x7000, ShownBuffer 0 and DrawBuffer 1.
// OverlayRam, the board RAM and the frame buffers keep their contents.
void BoardPowerOn();

// ---------------------------------------------------------------------------------------
// Blitter and frame buffers.

constexpr int kFrameWidth = 512;
constexpr int kFrameHeight = 240;
// The fuzz build (KOVA_FUZZ_STORES) keeps the store at 1 MiB, so that the clearing each load
// does costs an input little; every bound follows from this size.
#ifdef KOVA_FUZZ_STORES
constexpr uint32_t kGraphicsStoreSize = 1024 * 1024;
#else
constexpr uint32_t kGraphicsStoreSize = 8 * 1024 * 1024;
#endif

// BlitMode bits: 0-2 palette bank, 3 opaque (pen 0 is copied too), 4 fill with 0.
constexpr uint8_t kBlitBankMask = 0x07;
constexpr uint8_t kBlitOpaque = 0x08;
constexpr uint8_t kBlitFill = 0x10;

// Two 512 x 240 buffers of palette indices (palette bank x 32 + pen), one after the other.
extern std::array<uint8_t, 2 * kFrameWidth * kFrameHeight> FrameBuffers;
inline uint8_t* FrameBuffer(int index) {
  return FrameBuffers.data() + index * kFrameWidth * kFrameHeight;
}
extern int DrawBuffer;   // the buffer the blitter writes
extern int ShownBuffer;  // the buffer presented; always the other one
// The expanded graphics ROM, one 5-bit pixel a byte; before that, the loaders' scratch.
// Source pixels past its end read as 0.
extern std::array<uint8_t, kGraphicsStoreSize> GraphicsStore;

// Once a frame: ShownBuffer := DisplayControl bit 0, copied into bit 4; DrawBuffer the other.
void FlipFrameBuffers();

// ---------------------------------------------------------------------------------------
// I/O ports. Decoded by the port number AND 0xFF80, except the save port 0x4201.

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

constexpr uint16_t kPortPanel = 0x4000;      // In4000
constexpr uint16_t kPortPanel2 = 0x4080;     // In4080
constexpr uint16_t kPortKeys = 0x4100;       // key row or mouse value chosen by KeySelect
constexpr uint16_t kPortDipSelect = 0x4180;  // out: DipSelect
constexpr uint16_t kPortKeySelect = 0x4200;  // out: KeySelect, voice bank and rate
constexpr uint16_t kPortSave = 0x4201;       // out, exact: save the battery RAM
constexpr uint16_t kPortSettings = 0x4280;   // the setting bank chosen by DipSelect
constexpr uint16_t kPortVoiceChip = 0x4300;  // in: status; out: command

extern uint8_t KeySelect;  // bits 0-4 of the last write to port 0x4200, active low
extern uint8_t DipSelect;  // bits 4-7 of the last write to port 0x4180 (kept in place)

// The input bytes the board reads through its ports, which the input devices fill. Key bits
// are active low.
struct InputLatchBytes {
  uint8_t In4000 = 0xFF;  // bit 3 Key In, bit 4 C and B together, bit 5 Key Out
  uint8_t In4080 = 0xFF;
  std::array<uint8_t, 5> KeyRow = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // KeyRow0 ... KeyRow4
  std::array<uint8_t, 4> DipBank = {0xFF, 0xFF, 0xFF, 0xFF};       // DipBank0 ... DipBank3
  int32_t MouseX = 256;     // 0-511, a column of the frame buffer
  int32_t MouseY = 180;     // 0-239, a row
  uint8_t MouseButton = 0;  // bit 7 set while the left button is down
};
extern InputLatchBytes InputLatches;

// The program ROM's setting byte, which reading setting bank 0 or 1 rewrites, and the check
// word that the rewrite keeps valid.
constexpr uint32_t kSettingByteOffset = 0x18C54;
constexpr uint32_t kRomCheckWordOffset = 0x3DFFE;

// ---------------------------------------------------------------------------------------
// Palette RAM: 256 words x BBBBB GGGGG RRRRR at image offsets 0x78000-0x781FF (bank 14).

constexpr int kPaletteEntries = 256;

// 5-bit colour component to 8 bits: floor(v x 255 / 31).
inline constexpr std::array<uint8_t, 32> LevelTable = {
    0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
    131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};

struct HostColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// Palette word i, little-endian at image offset 0x78000 + 2i.
inline uint16_t PaletteWord(int index) {
  return static_cast<uint16_t>(MemoryImage[kPaletteRamOffset + 2 * index] |
                               MemoryImage[kPaletteRamOffset + 2 * index + 1] << 8);
}

// Bit 15 is ignored.
constexpr HostColour PaletteWordToColour(uint16_t word) {
  return {LevelTable[word & 31], LevelTable[(word >> 5) & 31], LevelTable[(word >> 10) & 31]};
}

// ---------------------------------------------------------------------------------------
// Battery RAM: MemoryImage 0xE000-0xFFFF, kept in KOVA.DAT through NvramSubstitution.

inline constexpr const char* kNvramFileName = "KOVA.DAT";

inline uint8_t* Nvram() {
  return MemoryImage.data() + kNvramOffset;
}
extern bool NvramLoaded;  // set by LoadNvram; the shutdown saves only then

// Fills the battery RAM from KOVA.DAT: bytes the file does not provide (all of them when it
// is missing or empty) become 0xFF; a longer file gives its first 8,192 bytes.
void LoadNvram();
// Replaces KOVA.DAT with the battery RAM; a failure is not reported and leaves the old file.
void SaveNvram();
