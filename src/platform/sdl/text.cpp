// The desktop's font rasteriser, for texts on surfaces and in the dialogs: a CJK-capable face
// found through fontconfig, else any face it has, else the model's bitmap font; on surfaces
// drawn without anti-aliasing in one palette index.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/sdl/sdl_host.h"

namespace {

// The tallest face whose line height is at most this many pixels: close to the 16-pixel
// System font the frame's texts were laid out for, so they sit in their 19 to 23 pixel
// bands and the 52-pixel help boxes hold their words.
constexpr int kTextHeight = 17;
// Point sizes tried in turn by OpenSizedFont; the pixel height each gives depends on the face.
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 24;

constexpr FcChar32 kCjkProbe = 0x9752;  // a Traditional Chinese ideograph every CJK face has
constexpr int kBitmapLineGap = 2;       // between the bitmap font's lines in the dialogs

struct FontFile {
  std::string path;
  int index = 0;
  bool chinese = false;  // the face has the Chinese probe character
};

// Fontconfig's faces in its order of preference for Traditional Chinese that can show Latin
// letters and can be scaled: those with Chinese first, then the others.
std::vector<FontFile> ListFontFiles() {
  std::vector<FontFile> withChinese;
  std::vector<FontFile> others;
  if (!FcInit()) return {};
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-tw"));
  if (pattern == nullptr) return {};
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcCharSet* characters = nullptr;
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    int index = 0;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch ||
        !FcCharSetHasChar(characters, 'A') ||
        FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) {
      continue;
    }
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    const bool chinese = FcCharSetHasChar(characters, kCjkProbe);
    (chinese ? withChinese : others)
        .push_back({reinterpret_cast<const char*>(file), index, chinese});
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcPatternDestroy(pattern);
  withChinese.insert(withChinese.end(), others.begin(), others.end());
  return withChinese;
}

// Opens growing sizes and keeps the last that fits. If sizes 13, 14 and 15 gave heights of 16, 17
// and 19, size 14 would stay open. The smallest size is kept even when it is too tall, so null
// means that it could not be opened at all.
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

// The faces in use; both null when the bitmap font draws the texts.
struct Fonts {
  bool searched = false;
  TTF_Font* surface = nullptr;
  TTF_Font* dialog = nullptr;
};
Fonts LoadedFonts;

bool OpenFonts(const FontFile& file) {
  LoadedFonts.surface = OpenSizedFont(file, TTF_HINTING_MONO);
  LoadedFonts.dialog = OpenSizedFont(file, TTF_HINTING_LIGHT);
  if (LoadedFonts.surface != nullptr && LoadedFonts.dialog != nullptr) return true;
  if (LoadedFonts.surface != nullptr) TTF_CloseFont(LoadedFonts.surface);
  if (LoadedFonts.dialog != nullptr) TTF_CloseFont(LoadedFonts.dialog);
  LoadedFonts = Fonts{true, nullptr, nullptr};
  return false;
}

// The bitmap font's text as an 8-bit picture: index 0 the background (the colour key), 1 the
// glyphs' pixels in `colour`.
SDL_Surface* RenderBitmapText(const std::string& text, SDL_Color colour) {
  const int width = std::max(1, BitmapTextWidth(text, kSystemFontCells));
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, kSystemFontCells.height, 8, SDL_PIXELFORMAT_INDEX8);
  if (surface == nullptr) return nullptr;
  const SDL_Color colours[2] = {SDL_Color{0, 0, 0, 255}, colour};
  SDL_SetPaletteColors(surface->format->palette, colours, 0, 2);
  SDL_SetColorKey(surface, SDL_TRUE, 0);
  SDL_FillRect(surface, nullptr, 0);
  SurfacePixels pixels;
  UseClientPixels(&pixels, surface->w, surface->h, surface->pitch,
                  static_cast<uint8_t*>(surface->pixels), false);
  DrawBitmapText(pixels, 0, 0, text, 1, kSystemFontCells);
  return surface;
}

}  // namespace

void LoadFonts() {
  if (LoadedFonts.searched) return;
  LoadedFonts.searched = true;
  if (TTF_WasInit() != 0 || TTF_Init() == 0) {
    for (const FontFile& file : ListFontFiles()) {
      if (!OpenFonts(file)) continue;
      if (file.chinese) {
        std::fprintf(stderr, "kova: texts in %s\n", file.path.c_str());
      } else {
        std::fprintf(stderr,
                     "kova: no font with Chinese characters; texts in %s, Chinese texts with "
                     "what it has\n",
                     file.path.c_str());
      }
      return;
    }
  }
  std::fprintf(stderr, "kova: no font found; texts in the built-in bitmap font (ASCII only)\n");
}

int DialogTextWidth(const std::string& text) {
  LoadFonts();
  if (text.empty()) return 0;
  if (LoadedFonts.dialog == nullptr) return BitmapTextWidth(text, kSystemFontCells);
  int width = 0;
  int height = 0;
  return TTF_SizeUTF8(LoadedFonts.dialog, text.c_str(), &width, &height) == 0 ? width : 0;
}

int DialogTextHeight() {
  LoadFonts();
  if (LoadedFonts.dialog == nullptr) return kSystemFontCells.height;
  return TTF_FontHeight(LoadedFonts.dialog);
}

int DialogLineSkip() {
  LoadFonts();
  if (LoadedFonts.dialog == nullptr) return kSystemFontCells.height + kBitmapLineGap;
  return TTF_FontLineSkip(LoadedFonts.dialog);
}

SDL_Surface* RenderDialogText(const std::string& text, SDL_Color colour) {
  LoadFonts();
  if (text.empty()) return nullptr;
  if (LoadedFonts.dialog == nullptr) return RenderBitmapText(text, colour);
  return TTF_RenderUTF8_Blended(LoadedFonts.dialog, text.c_str(), colour);
}

bool HostTextExtent(TextContext, const std::string& text, int* width, int* height) {
  if (LoadedFonts.surface == nullptr) {
    *width = BitmapTextWidth(text, kSmallFontCells);
    *height = kSmallFontCells.height;
    return true;
  }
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

bool HostDrawText(TextContext context, int x, int y, const std::string& text) {
  SurfacePixels& pixels = context->surface->image;
  if (text.empty()) return true;
  if (LoadedFonts.surface == nullptr) {
    DrawBitmapText(pixels, x, y, text, context->colourIndex, kSmallFontCells);
    return true;
  }
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* glyphs = TTF_RenderUTF8_Solid(LoadedFonts.surface, text.c_str(), white);
  if (glyphs == nullptr) return false;
  DrawMaskPixels(pixels, x, y, static_cast<const uint8_t*>(glyphs->pixels), glyphs->w, glyphs->h,
                 glyphs->pitch, context->colourIndex);
  SDL_FreeSurface(glyphs);
  return true;
}
