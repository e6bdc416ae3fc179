#include "video.h"

#include "board.h"

/* Gets no count, so the width 0xFF behind a list's last record is what stops it. */
void RunBlitList(const Blit* list);

#define BACK_CAPACITY 8
#define TILE_CAPACITY 140
#define EFFECT_CAPACITY 24
#define LABEL_CAPACITY 48
#define TEXT_CAPACITY 110
#define POPUP_CAPACITY 100
#define NOW_CAPACITY 48

static Blit backItems[BACK_CAPACITY + 1];
static Blit tileItems[TILE_CAPACITY + 1];
static Blit effectItems[EFFECT_CAPACITY + 1];
static Blit labelItems[LABEL_CAPACITY + 1];
static Blit textItems[TEXT_CAPACITY + 1];
static Blit popupItems[POPUP_CAPACITY + 1];
static Blit nowItems[NOW_CAPACITY + 1];
/* All full lists share this record, so callers can go on writing without a test for null. */
static Blit spare;

BlitList BackList;
BlitList TileList;
BlitList EffectList;
BlitList LabelList;
BlitList TextList;
BlitList PopupList;
BlitList DrawNow;

static uint8_t lastFrame;
static StaticDrawer staticDrawer;
/* PresentFrame calls that still have to draw the static layer; two, because each call flips and so
   reaches the other buffer. */
static uint8_t staticFrames;

static void SetUpList(BlitList* list, Blit* items, uint8_t capacity) {
  list->items = items;
  list->capacity = capacity;
  ListClear(list);
}

void VideoInit(void) {
  SetUpList(&BackList, backItems, BACK_CAPACITY);
  SetUpList(&TileList, tileItems, TILE_CAPACITY);
  SetUpList(&EffectList, effectItems, EFFECT_CAPACITY);
  SetUpList(&LabelList, labelItems, LABEL_CAPACITY);
  SetUpList(&TextList, textItems, TEXT_CAPACITY);
  SetUpList(&PopupList, popupItems, POPUP_CAPACITY);
  SetUpList(&DrawNow, nowItems, NOW_CAPACITY);
  lastFrame = KovaFrameTicks;
}

/* Drops the static layer as well, but leaves alone whatever is waiting in DrawNow. */
void ClearAllLists(void) {
  ListClear(&BackList);
  ListClear(&TileList);
  ListClear(&EffectList);
  ListClear(&LabelList);
  ListClear(&TextList);
  ListClear(&PopupList);
  staticDrawer = 0;
  staticFrames = 0;
}

void FlushNow(void) {
  RunBlitList(DrawNow.items);
  ListClear(&DrawNow);
}

/* The drawer must not be null, as PresentFrame calls it without a test; ClearAllLists is the way
   to have no static layer. */
void SetStaticLayer(StaticDrawer draw) {
  staticDrawer = draw;
  staticFrames = 2;
}

void RefreshStaticLayer(void) {
  if (staticDrawer) staticFrames = 2;
}

void ListClear(BlitList* list) {
  list->count = 0;
  list->items[0].width = 0xFF;
}

/* The record counts at once, and its width is still the old end mark 0xFF. The caller must fill
   it, or the run stops there and later records are not drawn. A pointer into DrawNow holds only
   until its next flush. */
Blit* ListAdd(BlitList* list) {
  Blit* blit;
  if (list->count >= list->capacity) {
    if (list != &DrawNow) return &spare;
    FlushNow();
  }
  blit = &list->items[list->count];
  list->count++;
  /* At full capacity the mark lands in the extra record each array has. */
  list->items[list->count].width = 0xFF;
  return blit;
}

void SetCopy(Blit* blit, uint32_t word, uint16_t width, uint16_t height, uint8_t mode) {
  /* A width of 0 would read as the end mark 0xFF. */
  if (width == 0) width = 1;
  /* A height of 0 would wrap to 255, which means 256 rows. */
  if (height == 0) height = 1;
  /* Rounds up: widths 16, 17 and 18 all give 5, six units. The width may be at most 765, as 766
     gives 768 / 3 - 1 = 255, the end mark. */
  blit->width = (uint8_t)((width + 2) / 3 - 1);
  blit->height = (uint8_t)(height - 1);
  blit->source[0] = (uint8_t)word;
  blit->source[1] = (uint8_t)(word >> 8);
  blit->source[2] = (uint8_t)(word >> 16);
  blit->mode = mode;
}

void SetFill(Blit* blit, uint16_t width, uint16_t height) {
  SetCopy(blit, 0, width, height, KOVA_BLIT_FILL);
}

void SetPosition(Blit* blit, int16_t x, int16_t y) {
  blit->xLow = (uint8_t)x;
  blit->yLow = (uint8_t)y;
  /* Negative positions keep their two's complement bits: x = -3 gives xLow 0xFD and 7 in bits 0-2,
     together 0x7FD. For y = 300, yLow is 44 and bit 3 is set. */
  blit->high = (uint8_t)(((x >> 8) & 0x07) | ((y >> 5) & 0x18));
}

Blit* AddCopy(BlitList* list, uint32_t word, uint16_t width, uint16_t height, uint8_t mode,
              int16_t x, int16_t y) {
  Blit* blit = ListAdd(list);
  SetCopy(blit, word, width, height, mode);
  SetPosition(blit, x, y);
  return blit;
}

Blit* AddFill(BlitList* list, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  Blit* blit = ListAdd(list);
  SetFill(blit, width, height);
  SetPosition(blit, x, y);
  return blit;
}

Blit* AddSolid(BlitList* list, uint8_t pen, uint8_t bank, int16_t x, int16_t y, uint16_t width,
               uint16_t height) {
  /* Pen 1 has the first block, so pen 3 starts 2 * SOLID_WORDS in. Pen 0 has no block and must not
     be passed. */
  const uint32_t word = GFX_SOLIDS + (uint32_t)(pen - 1) * SOLID_WORDS;
  return AddCopy(list, word, width, height, bank, x, y);
}

void AddPanel(BlitList* list, int16_t x, int16_t y, uint16_t width, uint16_t height) {
  /* Later records cover earlier ones, so the order is from the outside in. With y = 50 and height
     = 20 the dark rows are 47-72, the light ones 48-71 and the fill 50-69. */
  AddSolid(list, PEN_PANEL_DARK, BANK_UI, x - 3, y - 3, width + 6, height + 6);
  AddSolid(list, PEN_PANEL_LIGHT, BANK_UI, x - 2, y - 2, width + 4, height + 4);
  AddFill(list, x, y, width, height);
}

/* One record per glyph: the cell's size and colour are the same for all of them, so they
 * are set once and copied. Glyph n of a font is at word font + (n << shift). */
static int16_t AddText(BlitList* list, int16_t x, int16_t y, const char* text, uint8_t colour,
                       uint32_t font, uint8_t shift, uint8_t cellWidth, uint8_t cellHeight,
                       uint8_t advance) {
  Blit glyph;
  char c;
  SetCopy(&glyph, font, cellWidth, cellHeight, colour);
  while ((c = *text++) != 0) {
    if (c != ' ') {
      /* The index is cut to 0-255 before the shift, so a signed char cannot give a negative
         offset. Nothing checks that the font has the character. */
      const uint32_t word = font + ((uint16_t)(uint8_t)(c - FONT_FIRST) << shift);
      Blit* blit = ListAdd(list);
      *blit = glyph;
      blit->source[0] = (uint8_t)word;
      blit->source[1] = (uint8_t)(word >> 8);
      blit->source[2] = (uint8_t)(word >> 16);
      SetPosition(blit, x, y);
    }
    x += advance;
  }
  return x;
}

int16_t AddBigText(BlitList* list, int16_t x, int16_t y, const char* text, uint8_t colour) {
  return AddText(list, x, y, text, colour, GFX_FONT_BIG, BIG_GLYPH_SHIFT, BIG_CELL_W, BIG_CELL_H,
                 BIG_ADVANCE);
}

int16_t AddSmallText(BlitList* list, int16_t x, int16_t y, const char* text, uint8_t colour) {
  return AddText(list, x, y, text, colour, GFX_FONT_SMALL, SMALL_GLYPH_SHIFT, SMALL_CELL_W,
                 SMALL_CELL_H, SMALL_ADVANCE);
}

static uint16_t TextLength(const char* text) {
  uint16_t length = 0;
  while (*text++)
    length++;
  return length;
}

uint16_t BigTextWidth(const char* text) {
  return TextLength(text) * BIG_ADVANCE + 1;
}

uint16_t SmallTextWidth(const char* text) {
  return TextLength(text) * SMALL_ADVANCE;
}

void AddBigCentred(BlitList* list, int16_t y, const char* text, uint8_t colour) {
  AddBigText(list, (int16_t)((SCREEN_W - BigTextWidth(text)) / 2), y, text, colour);
}

void AddSmallCentred(BlitList* list, int16_t y, const char* text, uint8_t colour) {
  AddSmallText(list, (int16_t)((SCREEN_W - SmallTextWidth(text)) / 2), y, text, colour);
}

static const uint16_t powersOfTen[5] = {10000, 1000, 100, 10, 1};

/* Returns the address of the closing zero, so more text can be appended there. The buffer needs up
   to six bytes. A value longer than `digits` is written in full. */
char* FormatNumber(char* out, uint16_t value, uint8_t digits) {
  uint8_t place;
  uint8_t started = 0;
  for (place = 0; place < 5; place++) {
    char digit = '0';
    const uint16_t power = powersOfTen[place];
    while (value >= power) {
      value -= power;
      digit++;
    }
    /* 407 with digits 0 skips two places and gives "407"; 7 with digits 2 starts at the tens and
       gives "07". The last place is written even for 0. */
    if (digit != '0' || place == 4 || 5 - place <= digits) started = 1;
    if (started) *out++ = digit;
  }
  *out = 0;
  return out;
}

void LoadPalette(void) {
  KovaBankSelect = KOVA_BANK_BOARD_RAM;
  KovaCopyBytes((uint8_t*)0x8000, (const uint8_t*)PaletteTable, sizeof PaletteTable);
  KovaBankSelect = 0;
}

void SetColour(uint8_t entry, uint16_t colour) {
  volatile uint8_t* word = (volatile uint8_t*)(0x8000 + (uint16_t)entry * 2);
  KovaBankSelect = KOVA_BANK_BOARD_RAM;
  word[0] = (uint8_t)colour;
  word[1] = (uint8_t)(colour >> 8);
  KovaBankSelect = 0;
}

static void DrawLists(void) {
  RunBlitList(BackList.items);
  RunBlitList(TileList.items);
  RunBlitList(EffectList.items);
  RunBlitList(LabelList.items);
  RunBlitList(TextList.items);
  RunBlitList(PopupList.items);
}

uint8_t PresentFrame(IdleWork idle) {
  uint8_t passed;
  /* The blitter draws into the buffer not shown; ask for that one next. */
  const uint8_t drawn =
      (KovaDisplayControl & KOVA_DISPLAY_SHOWN_BUFFER_1) ? 0 : KOVA_DISPLAY_SHOW_BUFFER_1;
  if (staticFrames) {
    staticDrawer();
    FlushNow();
    staticFrames--;
  }
  DrawLists();
  KovaDisplayControl = (uint8_t)((KovaDisplayControl & ~KOVA_DISPLAY_SHOW_BUFFER_1) | drawn);
  /* The flip happens at the next frame turn; until then the buffer is still the hidden
   * one the blitter would draw into. */
  while (((KovaDisplayControl & KOVA_DISPLAY_SHOWN_BUFFER_1) ? KOVA_DISPLAY_SHOW_BUFFER_1 : 0) !=
         drawn) {
    if (idle) idle();
  }
  passed = (uint8_t)(KovaFrameTicks - lastFrame);
  lastFrame = KovaFrameTicks;
  return passed ? passed : 1;
}
