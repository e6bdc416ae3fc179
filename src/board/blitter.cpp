#include <algorithm>
#include <cstring>

#include "board/board.h"

std::array<uint8_t, 2 * kFrameWidth * kFrameHeight> FrameBuffers;
int DrawBuffer = 1;
int ShownBuffer = 0;
std::array<uint8_t, kGraphicsStoreSize> GraphicsStore;

namespace {

// A rectangle of the draw buffer, not yet clipped.
struct BlitRectangle {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

int32_t SignExtend(uint32_t value, int bits) {
  const uint32_t sign = 1u << (bits - 1);
  return static_cast<int32_t>((value ^ sign) - sign);
}

void FillRectangle(BlitRectangle rect) {
  if (rect.x < 0) {
    rect.width += rect.x;
    rect.x = 0;
  }
  if (rect.x + rect.width > kFrameWidth) rect.width = kFrameWidth - rect.x;
  if (rect.y < 0) {
    rect.height += rect.y;
    rect.y = 0;
  }
  if (rect.y + rect.height > kFrameHeight) rect.height = kFrameHeight - rect.y;
  if (rect.width <= 0 || rect.height <= 0) return;
  uint8_t* row = FrameBuffer(DrawBuffer) + rect.y * kFrameWidth + rect.x;
  for (int32_t r = 0; r < rect.height; ++r, row += kFrameWidth) {
    std::memset(row, 0, static_cast<size_t>(rect.width));
  }
}

// Sixteen pixels at a time, then eight, each ORed with the palette bank.
void CopyRowOpaque(uint8_t* destination, const uint8_t* source, size_t count, uint8_t bank) {
  using Pixels = uint8_t __attribute__((vector_size(16)));
  const Pixels bankVector = Pixels{} + bank;
  size_t i = 0;
  for (; i + sizeof(Pixels) <= count; i += sizeof(Pixels)) {
    Pixels pixels;
    std::memcpy(&pixels, source + i, sizeof pixels);
    pixels |= bankVector;
    std::memcpy(destination + i, &pixels, sizeof pixels);
  }
  if (i + 8 <= count) {
    uint64_t pixels;
    std::memcpy(&pixels, source + i, 8);
    pixels |= bank * 0x0101010101010101ull;
    std::memcpy(destination + i, &pixels, 8);
    i += 8;
  }
  for (; i < count; ++i)
    destination[i] = source[i] | bank;
}

// Sixteen pixels at a time as well, then eight: each pixel is tested for pen 0 on its own,
// and only the pixels that are not pen 0 replace the destination's bytes (byte masks, no
// branches). A tile's row of 24 pixels takes one step of each.
void CopyRowTransparent(uint8_t* destination, const uint8_t* source, size_t count, uint8_t bank) {
  using Pixels = uint8_t __attribute__((vector_size(16)));
  const Pixels bankVector = Pixels{} + bank;
  size_t i = 0;
  for (; i + sizeof(Pixels) <= count; i += sizeof(Pixels)) {
    Pixels pixels;
    Pixels old;
    std::memcpy(&pixels, source + i, sizeof pixels);
    std::memcpy(&old, destination + i, sizeof old);
    const auto drawn = reinterpret_cast<Pixels>(pixels != 0);  // 0xFF where not pen 0
    const Pixels merged = (old & ~drawn) | ((pixels | bankVector) & drawn);
    std::memcpy(destination + i, &merged, sizeof merged);
  }
  if (i + 8 <= count) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    uint64_t pixels;
    uint64_t old;
    std::memcpy(&pixels, source + i, 8);
    std::memcpy(&old, destination + i, 8);
    // Bit 7 of each byte: that pixel is not pen 0; widened to a byte mask.
    const uint64_t drawn = ((((pixels & kLow7) + kLow7) | pixels) >> 7 & kOnes) * 0xFF;
    const uint64_t merged = (old & ~drawn) | ((pixels | bank * kOnes) & drawn);
    std::memcpy(destination + i, &merged, 8);
    i += 8;
  }
  for (; i < count; ++i) {
    const uint8_t pixel = source[i];
    if (pixel != 0) destination[i] = pixel | bank;
  }
}

void CopyRectangle(BlitRectangle rect, uint32_t source, uint8_t mode) {
  const uint32_t stride = static_cast<uint32_t>(rect.width);  // the unclipped width
  if (rect.y < 0) {
    rect.height += rect.y;
    source += static_cast<uint32_t>(-rect.y) * stride;
    rect.y = 0;
  }
  if (rect.y + rect.height > kFrameHeight) rect.height = kFrameHeight - rect.y;
  if (rect.x < 0) {
    rect.width += rect.x;
    source += static_cast<uint32_t>(-rect.x);  // the lead pixels of every row
    rect.x = 0;
  }
  if (rect.x + rect.width > kFrameWidth) rect.width = kFrameWidth - rect.x;
  if (rect.width <= 0 || rect.height <= 0) return;

  const uint8_t bank = static_cast<uint8_t>((mode & kBlitBankMask) << 5);
  const bool opaque = (mode & kBlitOpaque) != 0;
  const auto width = static_cast<uint32_t>(rect.width);
  uint8_t* row = FrameBuffer(DrawBuffer) + rect.y * kFrameWidth + rect.x;
  for (int32_t r = 0; r < rect.height; ++r, row += kFrameWidth, source += stride) {
    // Source pixels past the end of the store read as pen 0.
    const uint32_t inside =
        source >= kGraphicsStoreSize ? 0 : std::min(width, kGraphicsStoreSize - source);
    if (opaque) {
      if (inside != 0) CopyRowOpaque(row, GraphicsStore.data() + source, inside, bank);
      std::memset(row + inside, bank, width - inside);
    } else if (inside != 0) {
      CopyRowTransparent(row, GraphicsStore.data() + source, inside, bank);
    }
  }
}

}  // namespace

void BlitterStart() {
  const auto& r = MemoryImage;
  const uint8_t mode = r[kBlitMode];
  const uint8_t xyHigh = r[kBlitX + 1];  // X bits 8-10 in bits 0-2, Y bits 8-9 in bits 3-4
  const BlitRectangle rect = {
      SignExtend(r[kBlitX] | (xyHigh & 0x07u) << 8, 11),
      SignExtend(r[kBlitX + 2] | (xyHigh >> 3 & 0x03u) << 8, 10),
      (r[kBlitWidth] + 1) * 3,
      r[kBlitHeight] + 1,
  };
  if (mode & kBlitFill) {
    FillRectangle(rect);
    return;
  }
  const uint32_t word =
      r[kBlitSource] | r[kBlitSource + 1] << 8 | (r[kBlitSource + 2] & 0x3Fu) << 16;
  CopyRectangle(rect, word * 3, mode);
}

void FlipFrameBuffers() {
  const uint8_t shown = DisplayControl() & kShowBufferBit;
  ShownBuffer = shown;
  DisplayControl() = static_cast<uint8_t>((DisplayControl() & ~kShownStatusBit) | shown << 4);
  DrawBuffer = shown ^ 1;
}
