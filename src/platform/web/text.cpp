// Text on surfaces through the browser's fonts: the page measures the text and draws it
// white on a transparent scratch canvas; each pixel at least half covered becomes one
// pixel of the requested palette index, so the glyphs stay sharp in the 8-bit picture.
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

bool Usable(TextContext context) {
  return context != nullptr && context->surface != nullptr && context->surface->textContextOut;
}

}  // namespace

TextContext GetSurfaceTextContext(SurfaceHandle surface) {
  if (surface == nullptr || surface->locked || surface->textContextOut) return nullptr;
  surface->textContextOut = true;
  surface->textContext = PlatformTextContext{surface, 0};
  return &surface->textContext;
}

void ReleaseSurfaceTextContext(SurfaceHandle surface, TextContext context) {
  if (surface == nullptr || context != &surface->textContext || !surface->textContextOut) return;
  surface->textContextOut = false;
  if (surface->primary) Screen.changed = true;
}

void SetTextColourIndex(TextContext context, uint8_t paletteIndex) {
  if (context != nullptr) context->colourIndex = paletteIndex;
}

bool GetTextExtent(TextContext context, const std::string& text, int* width, int* height) {
  if (!Usable(context) || width == nullptr || height == nullptr) return false;
  *width = text.empty() ? 0 : PageTextWidth(text.c_str());
  *height = PageTextHeight();
  return true;
}

bool DrawText(TextContext context, int x, int y, const std::string& text) {
  if (!Usable(context)) return false;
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
