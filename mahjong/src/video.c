#include "video.h"

#include "board.h"
#include "input.h"

const uint8_t BandY[BANDS + 1] = {0, 24, 83, 151, 208, SCREEN_H};

#define BACKGROUND_ROW_WORDS (BACKGROUND_W / 3)

static uint32_t background;
static BandDrawer drawer;
/* Per band: the buffers still to be drawn (2 after a change: the one drawn next and the
 * other one after the flip). */
static uint8_t pending[BANDS];
static uint8_t lastFrame;
/* The bands being drawn: a blit that touches none of them is skipped. */
static uint8_t drawMask = BANDS_ALL;
static uint16_t blitHeight;

/* The picture a blit of the set size starts from, and the glyph runs' font (blit.s). */
void BlitAt(const uint8_t* source, int16_t x, int16_t y);
int16_t BlitGlyphs(const char* text, int16_t x);
uint8_t GlyphFont[3];
uint8_t GlyphShift;
uint8_t GlyphAdvance;
uint8_t GlyphYLow;
uint8_t GlyphYHigh;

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

static uint8_t BandOfRow(int16_t row) {
  if (row < 24) return BAND_TOP;
  if (row < 83) return BAND_UPPER;
  if (row < 151) return BAND_CENTRE;
  if (row < 208) return BAND_LOWER;
  return BAND_BOTTOM;
}

uint8_t BandsOfRows(int16_t y, int16_t height) {
  int16_t bottom = (int16_t)(y + height - 1);
  if (y >= SCREEN_H || bottom < 0) return 0;
  if (y < 0) y = 0;
  if (bottom >= SCREEN_H) bottom = SCREEN_H - 1;
  /* The bands are one after the other: every bit from the top's to the bottom's. */
  return (uint8_t)((BandOfRow(bottom) << 1) - BandOfRow(y));
}

static uint8_t Touches(int16_t y, uint16_t height) {
  return (BandsOfRows(y, (int16_t)height) & drawMask) != 0;
}

static uint8_t DrawPending(void) {
  uint8_t band;
  uint8_t bands = 0;
  for (band = 0; band < BANDS; band++) {
    if (pending[band] == 0) continue;
    pending[band]--;
    bands |= (uint8_t)(1 << band);
    BlitPicture(background + (uint16_t)(BandY[band] * BACKGROUND_ROW_WORDS), BACKGROUND_W,
                BandY[band + 1] - BandY[band], BANK_TABLE | KOVA_BLIT_OPAQUE, 0, BandY[band]);
  }
  if (bands == 0) return 0;
  drawMask = bands;
  if (drawer) drawer(bands);
  drawMask = BANDS_ALL;
  return 1;
}

static uint8_t ShownBit(void) {
  return (KovaDisplayControl & KOVA_DISPLAY_SHOWN_BUFFER_1) ? KOVA_DISPLAY_SHOW_BUFFER_1 : 0;
}

/* The inputs are polled before and after a picture and while a frame is waited for. */
uint8_t PresentFrame(IdleWork idle) {
  uint8_t passed;
  PollInputs();
  if (DrawPending()) {
    /* The blitter drew into the buffer not shown: ask for it, and wait for the flip, after
     * which the blitter draws into the other one. */
    const uint8_t drawn = ShownBit() ^ KOVA_DISPLAY_SHOW_BUFFER_1;
    KovaDisplayControl = (uint8_t)((KovaDisplayControl & ~KOVA_DISPLAY_SHOW_BUFFER_1) | drawn);
    while (ShownBit() != drawn) {
      PollInputs();
      if (idle) idle();
    }
  } else {
    while (KovaFrameTicks == lastFrame) {
      if (idle) idle();
    }
  }
  PollInputs();
  passed = (uint8_t)(KovaFrameTicks - lastFrame);
  lastFrame = KovaFrameTicks;
  return passed ? passed : 1;
}

/* The size in the blitter's units: the width in 3-pixel units minus one, the height. */
#define UNITS(width) ((uint8_t)((width) / 3 - 1))

static void SetSize(uint8_t units, uint16_t height, uint8_t mode) {
  KovaBlitWidth = units;
  KovaBlitHeight = (uint8_t)(height - 1);
  KovaBlitMode = mode;
  blitHeight = height;
}

void BlitPicture(uint32_t source, uint16_t width, uint16_t height, uint8_t mode, int16_t x,
                 int16_t y) {
  if (!Touches(y, height)) return;
  SetSize(UNITS(width), height, mode);
  BlitAt((const uint8_t*)&source, x, y);
}

/* The first graphics word of each tile's picture, as the blitter takes it. */
#define WORD_BYTES(word) \
  { (uint8_t)(word), (uint8_t)((word) >> 8), (uint8_t)((word) >> 16) }
#define BIG(k) WORD_BYTES(GFX_TILES_BIG + (uint32_t)(k)*TILE_BIG_WORDS)
#define SMALL(k) WORD_BYTES(GFX_TILES_SMALL + (uint32_t)(k)*TILE_SMALL_WORDS)
#define SIX(tile, k) tile(k), tile(k + 1), tile(k + 2), tile(k + 3), tile(k + 4), tile(k + 5)

static const uint8_t bigTiles[TILE_BIG_IMAGES][3] = {SIX(BIG, 0),  SIX(BIG, 6),  SIX(BIG, 12),
                                                     SIX(BIG, 18), SIX(BIG, 24), BIG(30),
                                                     BIG(31),      BIG(32),      BIG(33)};
static const uint8_t smallTiles[TILE_SMALL_IMAGES][3] = {
    SIX(SMALL, 0), SIX(SMALL, 6), SIX(SMALL, 12), SIX(SMALL, 18), SIX(SMALL, 24), SIX(SMALL, 30)};

void DrawBigTile(uint8_t kind, uint8_t bank, int16_t x, int16_t y) {
  if (!Touches(y, TILE_BIG_H)) return;
  SetSize(UNITS(TILE_BIG_W), TILE_BIG_H, bank);
  BlitAt(bigTiles[kind], x, y);
}

void DrawSmallTile(uint8_t kind, uint8_t bank, int16_t x, int16_t y) {
  if (!Touches(y, TILE_SMALL_H)) return;
  SetSize(UNITS(TILE_SMALL_W), TILE_SMALL_H, bank);
  BlitAt(smallTiles[kind], x, y);
}

static uint16_t TextLength(const char* text) {
  uint16_t length = 0;
  while (*text++)
    length++;
  return length;
}

/* One blit a glyph (blit.s): glyph n of a font is at word font + ((n - 32) << shift). */
static int16_t DrawGlyphs(int16_t x, int16_t y, const char* text, uint8_t colour, uint32_t font,
                          uint8_t shift, uint8_t units, uint8_t cellHeight, uint8_t advance) {
  const uint8_t* word = (const uint8_t*)&font;
  if (!Touches(y, cellHeight)) return (int16_t)(x + TextLength(text) * advance);
  SetSize(units, cellHeight, colour);
  GlyphFont[0] = word[0];
  GlyphFont[1] = word[1];
  GlyphFont[2] = word[2];
  GlyphShift = shift;
  GlyphAdvance = advance;
  GlyphYLow = (uint8_t)y;
  GlyphYHigh = (uint8_t)(((uint16_t)y >> 5) & 0x18);
  return BlitGlyphs(text, x);
}

int16_t DrawText(int16_t x, int16_t y, const char* text, uint8_t colour) {
  return DrawGlyphs(x, y, text, colour, GFX_FONT_SMALL, SMALL_GLYPH_SHIFT, UNITS(SMALL_CELL_W),
                    SMALL_CELL_H, SMALL_ADVANCE);
}

int16_t DrawBigText(int16_t x, int16_t y, const char* text, uint8_t colour) {
  return DrawGlyphs(x, y, text, colour, GFX_FONT_BIG, BIG_GLYPH_SHIFT, UNITS(BIG_CELL_W),
                    BIG_CELL_H, BIG_ADVANCE);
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

char* FormatNumber(char* out, uint16_t value, uint8_t digits) {
  char reversed[5];
  uint8_t count = 0;
  do {
    reversed[count++] = (char)('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count < digits)
    reversed[count++] = '0';
  while (count != 0)
    *out++ = reversed[--count];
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
  if (hundreds == 0) return FormatNumber(out, 0, 0);
  if (hundreds < 0) {
    *out++ = '-';
    hundreds = (int16_t)-hundreds;
  } else if (sign) {
    *out++ = '+';
  }
  thousands = (int16_t)(hundreds / 10);
  if (thousands != 0) {
    out = FormatNumber(out, (uint16_t)thousands, 0);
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
