/*
 * Turns the bank and overlay registers into the pointer tables that processor reads and fetches go
 * through. ReadRegions is filled first, FetchBlocks is derived from it, and the overlay's block is
 * laid on top last. A bank or overlay register write remaps just the part it affects, while
 * start-up and power-on rebuild both tables.
 */
#include <algorithm>

#include "board/board.h"

std::array<uint8_t, kMemoryImageSize + kBankOverhang> MemoryImage;
uint32_t BankBase = 0;
std::array<uint8_t, 128> OverlayRam;
uint8_t OverlayPage = 0;
uint16_t OverlayLastWrite = 0;
uint8_t PaletteDirty = 0;

std::array<const uint8_t*, (0x10000 >> kReadRegionShift)> ReadRegions;
std::array<const uint8_t*, (0x10000 >> kFetchBlockShift)> FetchBlocks;

namespace {

constexpr uint8_t kPowerOnOverlayPage = 0x70;
constexpr uint32_t kRegionSize = 1u << kReadRegionShift;
constexpr uint32_t kBlockSize = 1u << kFetchBlockShift;
constexpr uint32_t kWindowStart = 0x8000;
constexpr uint32_t kWindowEnd = 0xE000;

// The fetch blocks of [start, end) as the data reads see them, then the overlay's block.
void MapFetchBlocks(uint32_t start, uint32_t end) {
  for (uint32_t address = start; address < end; address += kBlockSize) {
    FetchBlocks[address >> kFetchBlockShift] =
        ReadRegions[address >> kReadRegionShift] + (address & (kRegionSize - 1));
  }
  // Restored even when the overlay lies outside the range, as the loop may have just covered it:
  // page 0x80 is block 0x100, the first of the bank window.
  FetchBlocks[OverlayPage * 2u] = OverlayRam.data();
}

void MapBankWindow() {
  for (uint32_t address = kWindowStart; address < kWindowEnd; address += kRegionSize) {
    // The address is added without removing the window start, so bank 1 shows 0x8000 at image
    // offset 0x10000.
    ReadRegions[address >> kReadRegionShift] = MemoryImage.data() + address + BankBase;
  }
  MapFetchBlocks(kWindowStart, kWindowEnd);
}

// Uncovers the old page's block and covers the new one.
void MoveOverlay(uint8_t page) {
  const uint32_t old = OverlayPage * 256u;
  OverlayPage = page;
  MapFetchBlocks(old, old + kBlockSize);
}

// Before any power-on the tables show the program-start state: bank 0, overlay page 0.
struct StartMapping {
  StartMapping() { MapMemory(); }
} const kStartMapping;

}  // namespace

void MapMemory() {
  for (uint32_t address = 0; address < 0x10000; address += kRegionSize) {
    ReadRegions[address >> kReadRegionShift] = MemoryImage.data() + address;
  }
  // Has to follow the loop, which maps the window as bank 0, and precede the full fetch pass,
  // which copies ReadRegions.
  MapBankWindow();
  MapFetchBlocks(0, 0x10000);
}

void BoardWriteRegister(uint16_t address, uint8_t value) {
  uint8_t& stored = MemoryImage[address];
  switch (address) {
    case kBlitStart:
      stored = value;
      BlitterStart();
      break;
    case kDisplayControl:
      stored = static_cast<uint8_t>((value & ~kShownStatusBit) | (stored & kShownStatusBit));
      break;
    case kBankSelect:
      stored = value;
      BankBase = (value & 0x0Fu) * kBankSize;
      MapBankWindow();
      break;
    case kOverlayPageSelect:
      stored = value;
      MoveOverlay(value);
      // The readable overlay address moves with the page and keeps its offset: 0x7012 becomes
      // 0x7112 when page 0x71 is written.
      OverlayLastWrite = static_cast<uint16_t>(value << 8 | (OverlayLastWrite & 0xFF));
      break;
    default:
      stored = value;
      break;
  }
}

void BoardPowerOn() {
  std::fill(MemoryImage.begin() + kFirstRegister, MemoryImage.begin() + 0xFFFF, 0);
  BankBase = 0;
  OverlayPage = kPowerOnOverlayPage;
  OverlayLastWrite = kPowerOnOverlayPage << 8;
  // Comes after both variables are set, since the tables are computed from them.
  MapMemory();
  ShownBuffer = 0;
  DrawBuffer = 1;
}
