// Presentation: the full-screen 8-bit display with its surfaces and palette, the palette
// built from the board's PaletteRam with the frame picture's seven colours and the fades, the
// frame picture with its texts around the game picture, and the mouse cursor.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

// ---------------------------------------------------------------------------------------
// Display objects, each null until SetUpDisplay creates it and null again after teardown.

extern DisplayHandle DisplayObject;
extern SurfaceHandle PrimarySurface;
extern PaletteHandle DisplayPalette;
extern std::array<SurfaceHandle, 2> BufferSurface;  // over FrameBuffer 0 and 1
extern std::array<SurfaceHandle, 2> CursorSurface;  // cursor images 0 and 1
extern SurfaceHandle FrameSurface;                  // over the frame picture's pixels

// The screen rectangle the game picture is stretched into: 512 x 384 at (64, 90).
constexpr Rect kGameRect = {64, 90, 576, 474};
extern Rect GameRect;

// The palette as built from PaletteRam and the frame colours, before any fade scaling.
extern std::array<PaletteEntry, 256> HostPalette;

struct DisplayMode {
  int width;
  int height;
};
// Tried in this order at 8 bits per pixel; the first the display accepts is kept.
inline constexpr std::array<DisplayMode, 3> DisplayModes = {{{640, 480}, {800, 600}, {1024, 768}}};

// Creates every display object for the main window; false after its message. Objects
// created before a failure stay for TearDownDisplay.
bool SetUpDisplay();
// Releases every object that exists (the display mode is restored by the run loop).
void TearDownDisplay();

// ---------------------------------------------------------------------------------------
// Palette and fades.

// -1 after MachineStart: fading in; +1 from the run's end: fading out; 0: no fade.
extern int32_t FadeStep;
constexpr int32_t kFadeSteps = 32;

// Rebuilds HostPalette from PaletteRam and the frame colours and sets it, scaled by the
// fade factor while a fade runs (then also drawing the frame picture with its texts), and
// advances the fade; clears PaletteDirty when no fade runs or a fade ends.
void RefreshPalette();

// ---------------------------------------------------------------------------------------
// The frame picture's texts.

// The four text colours; each is drawn in the forced palette entry nearest to it.
struct TextColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
constexpr TextColour kTextWhite = {255, 255, 255};
constexpr TextColour kTextBlack = {0, 0, 0};
constexpr TextColour kTextYellow = {255, 255, 0};
constexpr TextColour kTextCyan = {0, 255, 255};

// The palette entry a text colour is drawn in: the nearest of the frame colours' entries
// 32, 64, ... 224 of the unscaled HostPalette, so a text never lands on a game colour or
// on the transparent index 0.
uint8_t TextColourIndex(const TextColour& colour);

// The frame texts: slogan, address line and the help panel's six triplets (key label,
// Chinese caption, English caption), in their fixed order. Built once at program start, so
// drawing them on the machine thread allocates nothing.
extern const std::array<std::string, 22> FrameTexts;

struct LanguageText {
  std::string chinese;
  std::string english;
};
extern const LanguageText MenuBarText;
extern const LanguageText AddressLabelText;
extern const LanguageText GoButtonText;
extern const LanguageText LinksButtonText;

// Draws the texts onto the frame surface and puts the whole frame picture on the screen,
// its index-0 pixels transparent so that GameRect keeps the game picture.
void DrawFrameTexts();

// Draws `text` starting at x, centred vertically in the band y ... y + h.
void TextLeftMiddle(TextContext context, const std::string& text, int x, int y, int h);
// Draws `text` centred in the box of width w and height h at (x, y).
void TextCentred(TextContext context, const std::string& text, int x, int y, int w, int h);

// ---------------------------------------------------------------------------------------
// The mouse cursor.

// Blits the cursor for the button's state (CursorSurface over input's images) into the
// BufferSurface of ShownBuffer at the pointer position, clipped at the buffer's edges, with 0
// transparent.
void DrawCursor();
