// The board around the processor: the memory map with its bank window, overlay RAM and
// mapped registers; the blitter and its two frame buffers; the I/O ports; the palette RAM;
// the battery RAM and its file. The processor reaches all of it through FetchOpcode,
// ReadMemory and WriteMemory (inline, below) and PortIn and PortOut.
#pragma once

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Memory map.

constexpr uint32_t kMemoryImageSize = 0x80000;
// Bank value 15 puts the window at image offsets 0x80000-0x85FFF: a further 0x6000 bytes of
// RAM stand behind the image so that those reads and writes stay inside our storage.
constexpr uint32_t kBankOverhang = 0x6000;

// The 512 KiB image behind the 64 KiB address space (and the bank-15 overhang after it).
extern std::array<uint8_t, kMemoryImageSize + kBankOverhang> MemoryImage;
extern uint32_t BankBase;                 // (bank value AND 15) x 0x8000
extern std::array<uint8_t, 128> OverlayRam;
extern uint8_t OverlayPage;               // the overlay covers OverlayPage x 256 + 0x00..0x7F
extern uint16_t OverlayLastWrite;         // the one data address that reads the overlay
extern uint8_t PaletteDirty;              // nonzero after any write through the bank window

constexpr uint16_t kBlitWidth = 0xFFF0;
constexpr uint16_t kBlitHeight = 0xFFF1;
constexpr uint16_t kBlitSource = 0xFFF2;  // three bytes, 22 bits
constexpr uint16_t kBlitMode = 0xFFF5;
constexpr uint16_t kBlitX = 0xFFF6;       // 0xFFF6-0xFFF8: X (11 bits) and Y (10 bits)
constexpr uint16_t kBlitStart = 0xFFF9;
constexpr uint16_t kDisplayControl = 0xFFFA;
constexpr uint16_t kBankSelect = 0xFFFB;
constexpr uint16_t kOverlayPageSelect = 0xFFFC;

constexpr uint32_t kNvramOffset = 0xE000;
constexpr uint32_t kNvramSize = 0x2000;
constexpr uint32_t kPaletteRamOffset = 0x78000;
constexpr uint32_t kBoardRamOffset = 0x78000;  // bank 14 and up: the only writable banks

inline uint8_t& DisplayControl() { return MemoryImage[kDisplayControl]; }

void BlitterStart();
void BoardWriteRegister(uint16_t address, uint8_t value);  // 0xFFF0-0xFFFF

inline uint8_t ReadMemory(uint16_t address) {
  if (address == OverlayLastWrite) return OverlayRam[address & 0x7F];
  if (address >= 0x8000 && address < 0xE000) return MemoryImage[address + BankBase];
  return MemoryImage[address];
}

inline uint8_t FetchOpcode(uint16_t address) {
  if ((address >> 8) == OverlayPage && (address & 0x80) == 0) return OverlayRam[address & 0x7F];
  if (address >= 0x8000 && address < 0xE000) return MemoryImage[address + BankBase];
  return MemoryImage[address];
}

inline void WriteMemory(uint16_t address, uint8_t value) {
  if ((address >> 8) == OverlayPage && (address & 0x80) == 0) {
    OverlayRam[address & 0x7F] = value;
    OverlayLastWrite = address;
  }
  if (address >= 0xE000) {
    if (address >= 0xFFF0) {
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
void BoardPowerOn();

// ---------------------------------------------------------------------------------------
// Blitter and frame buffers.

constexpr int kFrameWidth = 512;
constexpr int kFrameHeight = 240;
constexpr uint32_t kGraphicsStoreSize = 8 * 1024 * 1024;

// Two 512 x 240 buffers of palette indices, one after the other.
extern std::array<uint8_t, 2 * kFrameWidth * kFrameHeight> FrameBuffers;
inline uint8_t* FrameBuffer(int index) { return FrameBuffers.data() + index * kFrameWidth * kFrameHeight; }
extern int DrawBuffer;
extern int ShownBuffer;
// The expanded graphics ROM, one 5-bit pixel a byte; before that, the loaders' scratch.
extern std::array<uint8_t, kGraphicsStoreSize> GraphicsStore;

// Once a frame: ShownBuffer := DisplayControl bit 0, copied into bit 4; DrawBuffer the other.
void FlipFrameBuffers();

// ---------------------------------------------------------------------------------------
// I/O ports.

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

extern uint8_t KeySelect;   // bits 0-4 of the last write to port 0x4200, active low
extern uint8_t DipSelect;   // bits 4-7 of the last write to port 0x4180, active low
extern bool EffectEnable;   // the effect sample may start

// ---------------------------------------------------------------------------------------
// Palette RAM.

// 5-bit colour component to 8 bits: floor(v x 255 / 31).
extern const std::array<uint8_t, 32> LevelTable;

struct HostColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
// Palette word i, little-endian at image offset 0x78000 + 2i: x BBBBB GGGGG RRRRR.
inline uint16_t PaletteWord(int index) {
  return static_cast<uint16_t>(MemoryImage[kPaletteRamOffset + 2 * index] |
                               MemoryImage[kPaletteRamOffset + 2 * index + 1] << 8);
}
HostColour PaletteWordToColour(uint16_t word);

// ---------------------------------------------------------------------------------------
// Battery RAM: MemoryImage 0xE000-0xFFFF, kept in KOVA.DAT through NvramSubstitution.

inline uint8_t* Nvram() { return MemoryImage.data() + kNvramOffset; }
extern bool NvramLoaded;
void LoadNvram();
void SaveNvram();
