// The shared 8-bit surfaces: whole rows move with memcpy, stretched rows step through the
// source with an integer remainder, keyed copies take eight bytes at a time and masks select
// per byte, without branches.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/surfaces/surfaces.h"

namespace {

constexpr int kPitchAlignment = 16;

// Where a blit reads its source rows: the source surface itself, or a copy of the source
// rectangle when the source's bytes overlap the destination's.
struct SourceRows {
  const uint8_t* pixels = nullptr;
  int64_t pitch = 0;
  int left = 0;
  int top = 0;

  const uint8_t* Row(int64_t row) const { return pixels + (top + row) * pitch + left; }
};

uintptr_t FirstByte(const SurfacePixels& surface) {
  return reinterpret_cast<uintptr_t>(surface.pixels);
}
uintptr_t EndByte(const SurfacePixels& surface) {
  return FirstByte(surface) + static_cast<uintptr_t>(surface.pitch) * (surface.height - 1) +
         surface.width;
}

bool BytesOverlap(const SurfacePixels& a, const SurfacePixels& b) {
  return FirstByte(a) < EndByte(b) && FirstByte(b) < EndByte(a);
}

SourceRows ViewSource(const SurfacePixels& source, const Rect& rect,
                      const SurfacePixels& destination) {
  if (!BytesOverlap(source, destination)) {
    return {source.pixels, source.pitch, rect.left, rect.top};
  }
  thread_local std::vector<uint8_t> scratch;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  scratch.resize(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    std::memcpy(scratch.data() + static_cast<size_t>(row) * width,
                source.pixels + static_cast<int64_t>(rect.top + row) * source.pitch + rect.left,
                width);
  }
  return {scratch.data(), width, 0, 0};
}

// A colour-keyed row, eight pixels at a time: bit 7 of each byte of `drawn` says that pixel
// is not colour 0, widened to a byte mask that picks the source byte over the destination's.
void CopyRowKeyed(uint8_t* into, const uint8_t* in, size_t count) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  size_t column = 0;
  for (; column + 8 <= count; column += 8) {
    uint64_t pixels;
    uint64_t old;
    std::memcpy(&pixels, in + column, 8);
    std::memcpy(&old, into + column, 8);
    const uint64_t drawn = ((((pixels & kLow7) + kLow7) | pixels) >> 7 & kOnes) * 0xFF;
    const uint64_t merged = (old & ~drawn) | (pixels & drawn);
    std::memcpy(into + column, &merged, 8);
  }
  for (; column < count; ++column) {
    into[column] = in[column] != 0 ? in[column] : into[column];
  }
}

uint8_t* DestinationRow(SurfacePixels& surface, int64_t row) {
  return surface.pixels + row * surface.pitch;
}

// One destination row [firstColumn, lastColumn) of a stretch, `from` the source row at the
// rectangle's left edge.
void StretchRow(uint8_t* into, const uint8_t* from, int firstColumn, int lastColumn,
                int64_t destinationLeft, int64_t toWidth, int64_t fromWidth) {
  if (fromWidth == toWidth) {
    std::memcpy(into + firstColumn, from + (firstColumn - destinationLeft),
                lastColumn - firstColumn);
    return;
  }
  const int64_t position = (firstColumn - destinationLeft) * fromWidth;
  const int64_t whole = fromWidth / toWidth;  // source columns per destination column
  const int64_t part = fromWidth % toWidth;
  int64_t column = position / toWidth;
  int64_t remainder = position % toWidth;
  for (int x = firstColumn; x < lastColumn; ++x) {
    into[x] = from[column];
    column += whole;
    remainder += part;
    if (remainder >= toWidth) {
      remainder -= toWidth;
      ++column;
    }
  }
}

}  // namespace

bool AllocateSurfacePixels(SurfacePixels* surface, int width, int height, bool colourKeyZero) {
  if (width <= 0 || height <= 0) return false;
  const int pitch =
      (width + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment + kPitchAlignment;
  surface->own = std::make_unique<uint8_t[]>(static_cast<size_t>(pitch) * height);
  surface->pixels = surface->own.get();
  surface->width = width;
  surface->height = height;
  surface->pitch = pitch;
  surface->colourKeyZero = colourKeyZero;
  return true;
}

bool UseClientPixels(SurfacePixels* surface, int width, int height, int pitch, uint8_t* pixels,
                     bool colourKeyZero) {
  if (width <= 0 || height <= 0 || pitch < width || pixels == nullptr) return false;
  surface->own.reset();
  surface->pixels = pixels;
  surface->width = width;
  surface->height = height;
  surface->pitch = pitch;
  surface->colourKeyZero = colourKeyZero;
  return true;
}

bool RectInsideSurface(const Rect& rect, const SurfacePixels& surface) {
  return rect.left >= 0 && rect.top >= 0 && rect.right <= surface.width &&
         rect.bottom <= surface.height && rect.left < rect.right && rect.top < rect.bottom;
}

bool StretchSurfacePixels(SurfacePixels& destination, const Rect& destinationRect,
                          const SurfacePixels& source, const Rect& sourceRect) {
  if (!RectInsideSurface(sourceRect, source)) return false;
  const Rect& to = destinationRect;
  if (to.left >= to.right || to.top >= to.bottom) return false;
  const int firstColumn = std::max(to.left, 0);
  const int lastColumn = std::min(to.right, destination.width);
  const int firstRow = std::max(to.top, 0);
  const int lastRow = std::min(to.bottom, destination.height);
  if (firstColumn >= lastColumn || firstRow >= lastRow) return true;  // wholly clipped
  const int64_t toWidth = to.right - to.left;
  const int64_t toHeight = to.bottom - to.top;
  const int64_t fromWidth = sourceRect.right - sourceRect.left;
  const int64_t fromHeight = sourceRect.bottom - sourceRect.top;
  const SourceRows from = ViewSource(source, sourceRect, destination);
  int64_t previousSourceRow = -1;
  for (int y = firstRow; y < lastRow; ++y) {
    const int64_t sourceRow = (y - to.top) * fromHeight / toHeight;
    uint8_t* into = DestinationRow(destination, y);
    if (sourceRow == previousSourceRow) {  // a repeated row: the one just drawn again
      std::memcpy(into + firstColumn, into - destination.pitch + firstColumn,
                  lastColumn - firstColumn);
      continue;
    }
    StretchRow(into, from.Row(sourceRow), firstColumn, lastColumn, to.left, toWidth, fromWidth);
    previousSourceRow = sourceRow;
  }
  return true;
}

bool CopySurfacePixels(SurfacePixels& destination, int x, int y, const SurfacePixels& source,
                       const Rect& sourceRect, bool colourKey) {
  if (!RectInsideSurface(sourceRect, source)) return false;
  if (colourKey && !source.colourKeyZero) return false;
  const int width = sourceRect.right - sourceRect.left;
  const int height = sourceRect.bottom - sourceRect.top;
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(width, destination.width - x);
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(height, destination.height - y);
  if (firstColumn >= lastColumn || firstRow >= lastRow) return true;  // wholly clipped
  const SourceRows from = ViewSource(source, sourceRect, destination);
  const size_t count = lastColumn - firstColumn;
  for (int row = firstRow; row < lastRow; ++row) {
    const uint8_t* in = from.Row(row) + firstColumn;
    uint8_t* into = DestinationRow(destination, y + row) + x + firstColumn;
    if (colourKey) {
      CopyRowKeyed(into, in, count);
    } else {
      std::memcpy(into, in, count);
    }
  }
  return true;
}

void FillSurfacePixels(SurfacePixels& surface, uint8_t colourIndex) {
  for (int row = 0; row < surface.height; ++row) {
    std::memset(DestinationRow(surface, row), colourIndex, surface.width);
  }
}

void DrawMaskPixels(SurfacePixels& surface, int x, int y, const uint8_t* mask, int width,
                    int height, int maskPitch, uint8_t colourIndex) {
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(width, surface.width - x);
  const int firstRow = std::max(0, -y);
  const int lastRow = std::min(height, surface.height - y);
  for (int row = firstRow; row < lastRow; ++row) {
    const uint8_t* in = mask + static_cast<int64_t>(row) * maskPitch;
    uint8_t* into = DestinationRow(surface, y + row) + x;
    for (int column = firstColumn; column < lastColumn; ++column) {
      into[column] = in[column] != 0 ? colourIndex : into[column];
    }
  }
}

void CopyOutSurfacePixels(const SurfacePixels& surface, uint8_t* out) {
  for (int row = 0; row < surface.height; ++row) {
    std::memcpy(out + static_cast<size_t>(row) * surface.width,
                surface.pixels + static_cast<int64_t>(row) * surface.pitch, surface.width);
  }
}

bool SetSurfacePaletteEntries(SurfacePalette* palette, int first, int count,
                              const PaletteEntry* entries) {
  if (entries == nullptr || first < 0 || count <= 0 || first + count > 256) return false;
  std::copy(entries, entries + count, palette->begin() + first);
  return true;
}

namespace {

template <int kBytes>
void ConvertRows(const uint8_t* indices, int width, int height, int pitch,
                 const std::array<std::array<uint8_t, 4>, 256>& colours, uint8_t* out) {
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = indices + static_cast<int64_t>(row) * pitch;
    uint8_t* into = out + static_cast<size_t>(row) * width * kBytes;
    for (int x = 0; x < width; ++x) {
      std::memcpy(into + static_cast<size_t>(x) * kBytes, colours[in[x]].data(), kBytes);
    }
  }
}

}  // namespace

void ConvertSurfacePixels(const uint8_t* indices, int width, int height, int pitch,
                          const PaletteEntry* palette, int bytesPerPixel, uint8_t* out) {
  std::array<std::array<uint8_t, 4>, 256> colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = palette != nullptr ? std::array<uint8_t, 4>{palette[i].red, palette[i].green,
                                                             palette[i].blue, 255}
                                    : std::array<uint8_t, 4>{0, 0, 0, 255};
  }
  if (bytesPerPixel == 4) {
    ConvertRows<4>(indices, width, height, pitch, colours, out);
  } else {
    ConvertRows<3>(indices, width, height, pitch, colours, out);
  }
}

void ConvertSurfacePixelsXrgb(const uint8_t* indices, int width, int height, int pitch,
                              const PaletteEntry* palette, uint32_t* output, int outputPitch) {
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    colours[i] = palette == nullptr
                     ? 0
                     : static_cast<uint32_t>(palette[i].red) << 16 |
                           static_cast<uint32_t>(palette[i].green) << 8 | palette[i].blue;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = indices + static_cast<int64_t>(y) * pitch;
    auto* into = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(output) +
                                             static_cast<int64_t>(y) * outputPitch);
    for (int x = 0; x < width; ++x)
      into[x] = colours[from[x]];
  }
}
