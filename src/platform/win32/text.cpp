// Text on surfaces with GDI, through the surface's device context: a face that covers
// Traditional Chinese at the size of the System font the frame's texts were laid out for,
// drawn transparently, without anti-aliasing, in one palette index.
#include <array>

#include "platform/win32/win32_host.h"

namespace {

// Cell height in pixels: the System font's 16, so that the texts sit in their 19 to 23
// pixel bands and the 52-pixel help boxes hold their words.
constexpr int kCellHeight = 16;

// Faces tried in order: Windows' Traditional Chinese faces, then those a Linux desktop
// lends to wine. Without any of them GDI's own choice (and its font linking) stands.
constexpr std::array<const wchar_t*, 7> kFaces = {L"PMingLiU",
                                                  L"MingLiU",
                                                  L"Microsoft JhengHei",
                                                  L"WenQuanYi Micro Hei",
                                                  L"Noto Sans CJK TC",
                                                  L"Droid Sans Fallback",
                                                  L"SimSun"};

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

bool FaceExists(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  const HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

HFONT MakeSurfaceFont() {
  const wchar_t* chosen = L"";
  for (const wchar_t* face : kFaces) {
    if (FaceExists(face)) {
      chosen = face;
      break;
    }
  }
  return CreateFontW(kCellHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, chosen);
}

// The text colour as an index into the surface's colour table, so that each text comes out
// in exactly its palette entry whatever the palette holds during a fade.
COLORREF ColourTableIndex(uint8_t index) {
  return 0x10FF0000u | index;  // DIBINDEX
}

// The surface whose device context the text context is, while it is out; else null.
SurfaceHandle SurfaceOf(TextContext context) {
  for (PlatformSurface& surface : Surfaces.records) {
    if (&surface.text == context && Surfaces.Holds(&surface) && context->dc != nullptr) {
      return &surface;
    }
  }
  return nullptr;
}

}  // namespace

HFONT SurfaceFont() {
  static const HFONT font = MakeSurfaceFont();
  return font;
}

TextContext GetSurfaceTextContext(SurfaceHandle surface) {
  if (!SurfaceReady(surface)) return nullptr;
  HDC dc = nullptr;
  if (FAILED(surface->surface->GetDC(&dc))) return nullptr;
  PlatformTextContext& context = surface->text;
  context.dc = dc;
  context.previousFont = SelectObject(dc, SurfaceFont());
  SetBkMode(dc, TRANSPARENT);
  return &context;
}

void ReleaseSurfaceTextContext(SurfaceHandle surface, TextContext context) {
  if (SurfaceOf(context) != surface || surface == nullptr) return;
  SelectObject(context->dc, context->previousFont);
  surface->surface->ReleaseDC(context->dc);
  context->dc = nullptr;
}

void SetTextColourIndex(TextContext context, uint8_t paletteIndex) {
  if (SurfaceOf(context) != nullptr) SetTextColor(context->dc, ColourTableIndex(paletteIndex));
}

bool GetTextExtent(TextContext context, const std::string& text, int* width, int* height) {
  if (SurfaceOf(context) == nullptr || width == nullptr || height == nullptr) return false;
  const std::wstring wide = WideFromUtf8(text);
  SIZE size{};
  if (!GetTextExtentPoint32W(context->dc, wide.c_str(), static_cast<int>(wide.size()), &size)) {
    return false;
  }
  *width = size.cx;
  *height = size.cy;
  return true;
}

bool DrawText(TextContext context, int x, int y, const std::string& text) {
  if (SurfaceOf(context) == nullptr) return false;
  const std::wstring wide = WideFromUtf8(text);
  return TextOutW(context->dc, x, y, wide.c_str(), static_cast<int>(wide.size())) != FALSE;
}
