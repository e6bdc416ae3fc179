#include <bit>

#include "app/app_state.h"
#include "board/board.h"
#include "sound/sound.h"

uint8_t KeySelect = 0;
uint8_t DipSelect = 0;
InputLatchBytes InputLatches;

namespace {

constexpr uint16_t kPortDecodeMask = 0xFF80;
constexpr uint8_t kKeySelectBits = 0x1F;
constexpr uint8_t kDipSelectBits = 0xF0;
constexpr uint8_t kSettingBank1Select = 0x20;  // DipSelect bit 5 low: banks 0 and 1 set the ROM
constexpr uint8_t kLowSetting = 10;            // ROM setting when bit 4 of the bank reads 1
constexpr uint8_t kHighSetting = 20;

// The lowest of bits 0-4 of KeySelect that is 0; 5 when none is (KeySelect has 5 bits).
int SelectedKeyRow() {
  return std::countr_one(KeySelect);
}

uint8_t Inverted6Bits(int32_t value) {
  return static_cast<uint8_t>(~(value & 0x3F));
}

uint8_t ReadKeyPort() {
  const int k = SelectedKeyRow();
  if (MouseMode != 1) return k < 5 ? InputLatches.KeyRow[k] : 0xFF;
  switch (k) {
    case 0:
      return Inverted6Bits(InputLatches.MouseX);
    case 1:
      return Inverted6Bits(InputLatches.MouseX >> 6);
    case 2:
      return Inverted6Bits(InputLatches.MouseY);
    case 3:
      return Inverted6Bits(InputLatches.MouseY >> 6);
    case 4:
      return (InputLatches.MouseButton & 0x80) != 0 ? 0x00 : 0xFF;
    default:
      return 0x00;
  }
}

// Rewrites the program ROM's setting byte and corrects its check word by the difference, so
// that the ROM's word sum still matches.
void WriteRomSetting(uint8_t setting) {
  uint8_t& stored = MemoryImage[kSettingByteOffset];
  const auto checkWord = static_cast<uint16_t>(MemoryImage[kRomCheckWordOffset] |
                                               MemoryImage[kRomCheckWordOffset + 1] << 8);
  const auto corrected = static_cast<uint16_t>(checkWord + setting - stored);
  stored = setting;
  MemoryImage[kRomCheckWordOffset] = static_cast<uint8_t>(corrected);
  MemoryImage[kRomCheckWordOffset + 1] = static_cast<uint8_t>(corrected >> 8);
}

uint8_t ReadSettingPort(uint16_t port) {
  // The lowest of DipSelect bits 4-7 that is 0, as k = 0-3; 4 when none is.
  const int k = std::countr_one(static_cast<uint8_t>(DipSelect >> 4));
  if (k >= 4) return static_cast<uint8_t>(port);
  const uint8_t setting = InputLatches.DipBank[k];
  if ((DipSelect & kSettingBank1Select) == 0) {
    EffectEnable = (setting & 0x80) != 0;
    WriteRomSetting((setting & 0x10) != 0 ? kLowSetting : kHighSetting);
  }
  return setting;
}

}  // namespace

uint8_t PortIn(uint16_t port) {
  switch (port & kPortDecodeMask) {
    case kPortPanel:
      return InputLatches.In4000;
    case kPortPanel2:
      return InputLatches.In4080;
    case kPortKeys:
      return ReadKeyPort();
    case kPortSettings:
      return ReadSettingPort(port);
    case kPortVoiceChip:
      return VoiceChipStatus();
    default:
      return 0xFF;
  }
}

void PortOut(uint16_t port, uint8_t value) {
  if (port == kPortSave) {
    SaveNvram();
    return;
  }
  switch (port & kPortDecodeMask) {
    case kPortDipSelect:
      DipSelect = value & kDipSelectBits;
      break;
    case kPortKeySelect:
      KeySelect = value & kKeySelectBits;
      VoiceChipSelectBank(value >> 5 & 1);
      VoiceChipSelectRate(value >> 6 & 1);
      break;
    case kPortVoiceChip:
      VoiceChipCommand(value);
      break;
    default:
      break;
  }
}
