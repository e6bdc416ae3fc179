#include "video.h"

#include "board.h"

const uint8_t BandY[BANDS + 1] = {0, 24, 83, 151, 208, SCREEN_H};

#define BACKGROUND_ROW_WORDS (BACKGROUND_W / 3)

static uint32_t background;
static BandDrawer drawer;
/* Per band: the buffers still to be drawn (2 after a change: the one drawn next and the
 * other one after the flip). */
static uint8_t pending[BANDS];
static uint8_t lastFrame;
/* While a band is drawn: its rows; a blit wholly outside them is skipped. */
static int16_t bandTop;
static int16_t bandEnd = SCREEN_H;
static uint16_t blitHeight;

void VideoInit(void) {
  lastFrame = KovaFrameTicks;
}

void SetScene(uint32_t picture, BandDrawer draw) {
  background = picture;
  drawer = draw;
  MarkChanged(BANDS_ALL);
}

void MarkChanged(uint8_t bands) {
  uint8_t band;
  for (band = 0; band < BANDS; band++) {
    if (bands & (1 << band)) pending[band] = 2;
  }
}

uint8_t BandsOfRows(int16_t y, int16_t height) {
  uint8_t bands = 0;
  uint8_t band;
  for (band = 0; band < BANDS; band++) {
    if (y < BandY[band + 1] && y + height > BandY[band]) bands |= (uint8_t)(1 << band);
  }
  return bands;
}

static uint8_t DrawPending(void) {
  uint8_t band;
  uint8_t drawn = 0;
  for (band = 0; band < BANDS; band++) {
    if (pending[band] == 0) continue;
    pending[band]--;
    drawn = 1;
    bandTop = BandY[band];
    bandEnd = BandY[band + 1];
    BlitPicture(background + (uint16_t)(BandY[band] * BACKGROUND_ROW_WORDS), BACKGROUND_W,
                BandY[band + 1] - BandY[band], BANK_TABLE | KOVA_BLIT_OPAQUE, 0, BandY[band]);
    if (drawer) drawer(band);
  }
  bandTop = 0;
  bandEnd = SCREEN_H;
  return drawn;
}

static uint8_t ShownBit(void) {
  return (KovaDisplayControl & KOVA_DISPLAY_SHOWN_BUFFER_1) ? KOVA_DISPLAY_SHOW_BUFFER_1 : 0;
}

uint8_t PresentFrame(IdleWork idle) {
  uint8_t passed;
  if (DrawPending()) {
    /* The blitter drew into the buffer not shown: ask for it, and wait for the flip, after
     * which the blitter draws into the other one. */
    const uint8_t drawn = ShownBit() ^ KOVA_DISPLAY_SHOW_BUFFER_1;
    KovaDisplayControl = (uint8_t)((KovaDisplayControl & ~KOVA_DISPLAY_SHOW_BUFFER_1) | drawn);
    while (ShownBit() != drawn) {
      if (idle) idle();
    }
  } else {
    while (KovaFrameTicks == lastFrame) {
      if (idle) idle();
    }
  }
  passed = (uint8_t)(KovaFrameTicks - lastFrame);
  lastFrame = KovaFrameTicks;
  return passed ? passed : 1;
}

static void SetSize(uint16_t width, uint16_t height, uint8_t mode) {
  KovaBlitWidth = (uint8_t)(width / 3 - 1);
  KovaBlitHeight = (uint8_t)(height - 1);
  KovaBlitMode = mode;
  blitHeight = height;
}

void BlitAt(uint32_t source, int16_t x, int16_t y) {
  const uint8_t* word = (const uint8_t*)&source;
  if (y >= bandEnd || y + (int16_t)blitHeight <= bandTop) return;
  KovaBlitSource[0] = word[0];
  KovaBlitSource[1] = word[1];
  KovaBlitSource[2] = word[2];
  KovaBlitX = (uint8_t)x;
  KovaBlitXYHigh = (uint8_t)((((uint16_t)x >> 8) & 0x07) | (((uint16_t)y >> 5) & 0x18));
  KovaBlitY = (uint8_t)y;
  KovaBlitStart = 0;
}

void BlitPicture(uint32_t source, uint16_t width, uint16_t height, uint8_t mode, int16_t x,
                 int16_t y) {
  SetSize(width, height, mode);
  BlitAt(source, x, y);
}

void BlitFill(int16_t x, int16_t y, uint16_t width, uint16_t height) {
  BlitPicture(0, (uint16_t)((width + 2) / 3 * 3), height, KOVA_BLIT_FILL, x, y);
}

void BlitSolid(uint8_t pen, uint8_t bank, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  BlitPicture(GFX_SOLIDS + (uint16_t)((pen - 1) * SOLID_WORDS), (uint16_t)((width + 2) / 3 * 3),
              height, bank, x, y);
}

void DrawPanel(int16_t x, int16_t y, uint16_t width, uint16_t height) {
  BlitSolid(PEN_PANEL_DARK, BANK_UI, x - 3, y - 3, width + 6, height + 6);
  BlitSolid(PEN_PANEL_LIGHT, BANK_UI, x - 2, y - 2, width + 4, height + 4);
  BlitSolid(PEN_PANEL, BANK_UI, x - 1, y - 1, width + 2, height + 2);
  BlitFill(x, y, width, height);
}

void DrawBigTile(uint8_t kind, uint8_t bank, int16_t x, int16_t y) {
  BlitPicture(GFX_TILES_BIG + (uint16_t)(kind * TILE_BIG_WORDS), TILE_BIG_W, TILE_BIG_H, bank, x,
              y);
}

void DrawSmallTile(uint8_t kind, uint8_t bank, int16_t x, int16_t y) {
  BlitPicture(GFX_TILES_SMALL + (uint16_t)(kind * TILE_SMALL_WORDS), TILE_SMALL_W, TILE_SMALL_H,
              bank, x, y);
}

/* One blit a glyph: glyph n of a font is at word font + (n << shift). */
static int16_t DrawGlyphs(int16_t x, int16_t y, const char* text, uint8_t colour, uint32_t font,
                          uint8_t shift, uint8_t cellWidth, uint8_t cellHeight, uint8_t advance) {
  char c;
  SetSize(cellWidth, cellHeight, colour);
  if (y >= bandEnd || y + cellHeight <= bandTop) {
    while (*text++)
      x += advance;
    return x;
  }
  while ((c = *text++) != 0) {
    if (c != ' ') BlitAt(font + ((uint16_t)(uint8_t)(c - FONT_FIRST) << shift), x, y);
    x += advance;
  }
  return x;
}

int16_t DrawText(int16_t x, int16_t y, const char* text, uint8_t colour) {
  return DrawGlyphs(x, y, text, colour, GFX_FONT_SMALL, SMALL_GLYPH_SHIFT, SMALL_CELL_W,
                    SMALL_CELL_H, SMALL_ADVANCE);
}

int16_t DrawBigText(int16_t x, int16_t y, const char* text, uint8_t colour) {
  return DrawGlyphs(x, y, text, colour, GFX_FONT_BIG, BIG_GLYPH_SHIFT, BIG_CELL_W, BIG_CELL_H,
                    BIG_ADVANCE);
}

static uint16_t TextLength(const char* text) {
  uint16_t length = 0;
  while (*text++)
    length++;
  return length;
}

uint16_t TextWidth(const char* text) {
  return TextLength(text) * SMALL_ADVANCE;
}

uint16_t BigTextWidth(const char* text) {
  return TextLength(text) * BIG_ADVANCE;
}

void DrawTextCentred(int16_t y, const char* text, uint8_t colour) {
  DrawText((int16_t)((SCREEN_W - TextWidth(text)) / 2), y, text, colour);
}

void DrawBigTextCentred(int16_t y, const char* text, uint8_t colour) {
  DrawBigText((int16_t)((SCREEN_W - BigTextWidth(text)) / 2), y, text, colour);
}

void DrawTextRight(int16_t x, int16_t y, const char* text, uint8_t colour) {
  DrawText((int16_t)(x - TextWidth(text)), y, text, colour);
}

void DrawBigTextRight(int16_t x, int16_t y, const char* text, uint8_t colour) {
  DrawBigText((int16_t)(x - BigTextWidth(text)), y, text, colour);
}

static const int32_t powersOfTen[7] = {1000000, 100000, 10000, 1000, 100, 10, 1};

char* FormatNumber(char* out, int32_t value, uint8_t digits, uint8_t sign) {
  uint8_t place;
  uint8_t started = 0;
  if (value < 0) {
    *out++ = '-';
    value = -value;
  } else if (sign && value > 0) {
    *out++ = '+';
  }
  for (place = 0; place < 7; place++) {
    char digit = '0';
    const int32_t power = powersOfTen[place];
    while (value >= power) {
      value -= power;
      digit++;
    }
    if (digit != '0' || place == 6 || 7 - place <= digits) started = 1;
    if (started) *out++ = digit;
  }
  *out = 0;
  return out;
}

char* CopyText(char* out, const char* text) {
  while ((*out = *text++) != 0)
    out++;
  return out;
}

char* FormatPoints(char* out, int16_t hundreds, uint8_t sign) {
  int16_t thousands;
  if (hundreds == 0) return FormatNumber(out, 0, 0, 0);
  if (hundreds < 0) {
    *out++ = '-';
    hundreds = (int16_t)-hundreds;
  } else if (sign) {
    *out++ = '+';
  }
  thousands = (int16_t)(hundreds / 10);
  if (thousands != 0) {
    out = FormatNumber(out, thousands, 0, 0);
    *out++ = ',';
    *out++ = (char)('0' + hundreds % 10);
  } else {
    *out++ = (char)('0' + hundreds);
  }
  *out++ = '0';
  *out++ = '0';
  *out = 0;
  return out;
}

void LoadPalette(void) {
  const uint8_t bank = KovaBankSelect;
  KovaBankSelect = KOVA_BANK_BOARD_RAM;
  KovaCopyBytes((uint8_t*)KOVA_PALETTE, (const uint8_t*)PaletteTable, sizeof PaletteTable);
  KovaBankSelect = bank;
}
