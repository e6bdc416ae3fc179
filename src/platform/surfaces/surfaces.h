// The hosts' 8-bit surfaces in memory: pixel storage, the stretching blit, the copy with or
// without the colour key of index 0, fills, one-index mask drawing for texts, palettes and
// the conversion of a picture through its palette. Every host's display keeps its own
// records (locks, loss, hand-over) and draws through these functions, so the desktop, the
// headless host and the browser show the same pixels for the same calls.
//
// The drawing functions allocate nothing (a blit whose source overlaps its destination
// copies the source rectangle once into a scratch buffer kept per thread) and take no locks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

// The pixels of one surface: `height` rows of `width` palette indices, `pitch` bytes apart.
struct SurfacePixels {
  int width = 0;
  int height = 0;
  int pitch = 0;
  uint8_t* pixels = nullptr;       // `own` for a surface of the host's memory
  std::unique_ptr<uint8_t[]> own;  // null for a client surface (the caller's bytes)
  bool colourKeyZero = false;      // the source colour key: index 0 is transparent
};

// Pixels of the surface's own, all index 0, with a pitch beyond the width (a multiple of 16
// with at least 16 bytes more), so that a caller that assumes pitch == width is caught.
// False for a size that is not positive.
bool AllocateSurfacePixels(SurfacePixels* surface, int width, int height, bool colourKeyZero);
// The caller's bytes as the surface, read and written in place. False for a size that is
// not positive, a pitch below the width or no bytes.
bool UseClientPixels(SurfacePixels* surface, int width, int height, int pitch, uint8_t* pixels,
                     bool colourKeyZero);

// A non-empty rectangle within the surface.
bool RectInsideSurface(const Rect& rect, const SurfacePixels& surface);

// The source rectangle stretched onto the destination rectangle, nearest neighbour:
// destination column x of a rectangle w wide takes source column
// left + floor((x - destination left) * source width / w), rows likewise; the destination
// is clipped to the surface without changing that mapping. False, with nothing drawn, for
// a source rectangle outside the source or an empty destination rectangle.
bool StretchSurfacePixels(SurfacePixels& destination, const Rect& destinationRect,
                          const SurfacePixels& source, const Rect& sourceRect);
// The source rectangle copied to (x, y), clipped to the destination; with the colour key,
// source pixels of index 0 leave the destination as it was. False, with nothing drawn, for
// a source rectangle outside the source or a key asked of a surface without one.
bool CopySurfacePixels(SurfacePixels& destination, int x, int y, const SurfacePixels& source,
                       const Rect& sourceRect, bool colourKey);
// Every pixel of the surface set to one index.
void FillSurfacePixels(SurfacePixels& surface, uint8_t colourIndex);
// A mask of `width` x `height` bytes (`maskPitch` apart) drawn at (x, y) in one index:
// each non-zero byte sets its pixel, zero bytes leave it; clipped to the surface.
void DrawMaskPixels(SurfacePixels& surface, int x, int y, const uint8_t* mask, int width,
                    int height, int maskPitch, uint8_t colourIndex);
// The surface's rows copied into `out`, `width` bytes a row with no padding.
void CopyOutSurfacePixels(const SurfacePixels& surface, uint8_t* out);

using SurfacePalette = std::array<PaletteEntry, 256>;

// Entries [first, first + count) replaced; false, with nothing changed, for a range outside
// the 256 entries or no entries.
bool SetSurfacePaletteEntries(SurfacePalette* palette, int first, int count,
                              const PaletteEntry* entries);

// A picture of indices converted through the palette (null: all black) into bytes of
// `bytesPerPixel` each: 3 for red, green, blue; 4 for red, green, blue and an opaque alpha.
void ConvertSurfacePixels(const uint8_t* indices, int width, int height, int pitch,
                          const PaletteEntry* palette, int bytesPerPixel, uint8_t* out);
// The same into 32-bit words 0x00RRGGBB, rows `outputPitch` bytes apart: the desktop's
// textures and the libretro core's frames.
void ConvertSurfacePixelsXrgb(const uint8_t* indices, int width, int height, int pitch,
                              const PaletteEntry* palette, uint32_t* output, int outputPitch);
