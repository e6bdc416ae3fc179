// The font rasteriser in the browser: the page measures the text and draws it white on a
// transparent scratch canvas; each pixel at least half covered becomes one pixel of the
// requested palette index, so the glyphs stay sharp in the 8-bit picture.
#include <emscripten.h>

#include <vector>

#include "platform/web/web_host.h"

namespace {

std::vector<uint8_t> Mask;  // the last text's coverage, one byte a pixel

EM_JS(int, PageTextWidth, (const char* text),
      { return Module.kovaPage.textWidth(UTF8ToString(text)); });
EM_JS(int, PageTextHeight, (), { return Module.kovaPage.textHeight(); });
// Renders the text into the page's scratch canvas; its coverage is read by PageTextMask.
EM_JS(void, PageTextMask, (const char* text, uint8_t* mask, int width, int height), {
  Module.kovaPage.textMask(UTF8ToString(text), HEAPU8.subarray(mask, mask + width * height), width,
                           height);
});

}  // namespace

bool HostTextExtent(TextContext, const std::string& text, int* width, int* height) {
  *width = text.empty() ? 0 : PageTextWidth(text.c_str());
  *height = PageTextHeight();
  return true;
}

bool HostDrawText(TextContext context, int x, int y, const std::string& text) {
  if (text.empty()) return true;
  const int width = PageTextWidth(text.c_str());
  const int height = PageTextHeight();
  if (width <= 0 || height <= 0) return true;
  Mask.assign(static_cast<size_t>(width) * height, 0);
  PageTextMask(text.c_str(), Mask.data(), width, height);
  DrawMaskPixels(context->surface->image, x, y, Mask.data(), width, height, width,
                 context->colourIndex);
  return true;
}
