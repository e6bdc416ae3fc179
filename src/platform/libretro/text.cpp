// The font rasteriser of the core: the model's bitmap font in its small cells, which fit the
// frame's help boxes and are the same on every machine.
#include "platform/libretro/libretro_host.h"

bool HostTextExtent(TextContext, const std::string& text, int* width, int* height) {
  *width = BitmapTextWidth(text, kSmallFontCells);
  *height = kSmallFontCells.height;
  return true;
}

bool HostDrawText(TextContext context, int x, int y, const std::string& text) {
  DrawBitmapText(context->surface->image, x, y, text, context->colourIndex, kSmallFontCells);
  return true;
}
