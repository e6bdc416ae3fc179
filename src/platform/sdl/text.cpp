// Text on surfaces (GetDC, SetTextColor, GetTextExtentPoint32, TextOut): a CJK-capable face
// found through fontconfig, drawn without anti-aliasing in one palette index.
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "platform/sdl/sdl_host.h"

namespace {

// The tallest face whose line height is at most this many pixels: close to the 16-pixel
// System font the frame's texts were laid out for, so they sit in their 19 to 23 pixel
// bands and the 52-pixel help boxes hold their words.
constexpr int kTextHeight = 17;
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 24;

constexpr FcChar32 kCjkProbe = 0x9752;  // a Traditional Chinese ideograph every CJK face has

// Faces tried when fontconfig offers none that covers Chinese.
constexpr const char* kFallbackFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

struct FontFile {
  std::string path;
  int index = 0;
};

bool FileExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

FontFile FindFontFile() {
  FontFile found;
  if (!FcInit()) return found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-tw"));
  if (pattern == nullptr) return found;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  if (fonts != nullptr) {
    for (int i = 0; i < fonts->nfont && found.path.empty(); ++i) {
      FcCharSet* characters = nullptr;
      FcChar8* file = nullptr;
      int index = 0;
      FcPattern* font = fonts->fonts[i];
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
          !FcCharSetHasChar(characters, kCjkProbe) || !FcCharSetHasChar(characters, 'A')) {
        continue;
      }
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      found.path = reinterpret_cast<const char*>(file);
      found.index = index;
    }
    FcFontSetDestroy(fonts);
  }
  FcPatternDestroy(pattern);
  for (const char* path : kFallbackFonts) {
    if (!found.path.empty()) break;
    if (FileExists(path)) found.path = path;
  }
  return found;
}

TTF_Font* OpenSizedFont(const FontFile& file, int hinting) {
  TTF_Font* chosen = nullptr;
  for (int size = kSmallestSize; size <= kLargestSize; ++size) {
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
    if (font == nullptr) break;
    if (TTF_FontHeight(font) > kTextHeight && chosen != nullptr) {
      TTF_CloseFont(font);
      break;
    }
    if (chosen != nullptr) TTF_CloseFont(chosen);
    chosen = font;
  }
  if (chosen != nullptr) TTF_SetFontHinting(chosen, hinting);
  return chosen;
}

struct Fonts {
  bool searched = false;
  TTF_Font* surface = nullptr;
  TTF_Font* dialog = nullptr;
};
Fonts LoadedFonts;

void LoadFonts() {
  if (LoadedFonts.searched) return;
  LoadedFonts.searched = true;
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
  FontFile file = FindFontFile();
  if (file.path.empty()) return;
  LoadedFonts.surface = OpenSizedFont(file, TTF_HINTING_MONO);
  LoadedFonts.dialog = OpenSizedFont(file, TTF_HINTING_LIGHT);
}

bool Usable(TextContext context) {
  return context != nullptr && context->surface != nullptr && context->surface->textContextOut &&
         LoadedFonts.surface != nullptr;
}

}  // namespace

TTF_Font* DialogFont() {
  LoadFonts();
  return LoadedFonts.dialog;
}

TextContext GetSurfaceTextContext(SurfaceHandle surface) {
  if (surface == nullptr || surface->locked || surface->textContextOut) return nullptr;
  if (surface->lost.load(std::memory_order_relaxed)) return nullptr;
  if (LoadedFonts.surface == nullptr) return nullptr;  // loaded by CreateDisplay
  surface->textContextOut = true;
  surface->textContext = PlatformTextContext{surface, 0};
  return &surface->textContext;
}

void ReleaseSurfaceTextContext(SurfaceHandle surface, TextContext context) {
  if (surface == nullptr || context != &surface->textContext || !surface->textContextOut) return;
  surface->textContextOut = false;
  if (surface->primary) PublishScreen(surface);
}

void SetTextColourIndex(TextContext context, uint8_t paletteIndex) {
  if (context != nullptr) context->colourIndex = paletteIndex;
}

bool GetTextExtent(TextContext context, const std::string& text, int* width, int* height) {
  if (!Usable(context) || width == nullptr || height == nullptr) return false;
  int measuredWidth = 0;
  int measuredHeight = 0;
  if (!text.empty() &&
      TTF_SizeUTF8(LoadedFonts.surface, text.c_str(), &measuredWidth, &measuredHeight) != 0) {
    return false;
  }
  *width = measuredWidth;
  *height = TTF_FontHeight(LoadedFonts.surface);
  return true;
}

bool DrawText(TextContext context, int x, int y, const std::string& text) {
  if (!Usable(context)) return false;
  if (text.empty()) return true;
  // Solid rendering: an 8-bit picture, 0 for the background and 1 for the glyphs' pixels.
  SDL_Surface* glyphs =
      TTF_RenderUTF8_Solid(LoadedFonts.surface, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (glyphs == nullptr) return false;
  DrawMaskPixels(context->surface->image, x, y, static_cast<const uint8_t*>(glyphs->pixels),
                 glyphs->w, glyphs->h, glyphs->pitch, context->colourIndex);
  SDL_FreeSurface(glyphs);
  return true;
}

// CreateDisplay loads the font on the main thread, before any drawing thread runs.
void LoadSurfaceFont() {
  LoadFonts();
}
