#include <algorithm>

#include "board/board.h"

std::array<uint8_t, kMemoryImageSize + kBankOverhang> MemoryImage;
uint32_t BankBase = 0;
std::array<uint8_t, 128> OverlayRam;
uint8_t OverlayPage = 0;
uint16_t OverlayLastWrite = 0;
uint8_t PaletteDirty = 0;

namespace {

constexpr uint8_t kPowerOnOverlayPage = 0x70;

}  // namespace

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
      break;
    case kOverlayPageSelect:
      stored = value;
      OverlayPage = value;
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
  ShownBuffer = 0;
  DrawBuffer = 1;
}
