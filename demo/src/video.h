/* Drawing: every pixel comes from the blitter. A screen is a few lists of blit records that
 * the overlay routine runs into the hidden frame buffer each frame; the lists change only
 * where the picture does. Palette writes go through bank 14. */
#ifndef DEMO_VIDEO_H
#define DEMO_VIDEO_H

#include <stdint.h>

#include "art_layout.h"
#include "romset_layout.h"

/* One blit: the nine register bytes FFF0-FFF8 in order. */
typedef struct {
  uint8_t width;  /* units of 3 pixels, minus one; 0xFF ends a list */
  uint8_t height; /* rows minus one */
  uint8_t source[3];
  uint8_t mode;
  uint8_t xLow;
  uint8_t high; /* x bits 8-10, y bits 8-9 in bits 3-4 */
  uint8_t yLow;
} Blit;

typedef struct {
  Blit* items; /* capacity + 1 records: the last is the end mark */
  uint8_t count;
  uint8_t capacity;
} BlitList;

/* The lists every screen draws with, run in this order. */
extern BlitList BackList;   /* background */
extern BlitList TileList;   /* tiles */
extern BlitList EffectList; /* cursor, path, highlights */
extern BlitList LabelList;  /* fixed texts */
extern BlitList TextList;   /* texts that change */
extern BlitList PopupList;  /* panels and messages over everything */
/* A list that is drawn the moment it is full, and by FlushNow: for pictures drawn once
 * rather than every frame, however many blits they take. */
extern BlitList DrawNow;
void FlushNow(void);

/* What stays on a screen, drawn once into each of the two frame buffers (the next two
 * frames) rather than every frame; the lists then draw only what changes over it. */
typedef void (*StaticDrawer)(void);
void SetStaticLayer(StaticDrawer draw);
/* Draws the static layer again into both buffers: in mouse mode the host paints its pointer
 * into the shown buffer, which only a redraw takes away again. */
void RefreshStaticLayer(void);

void VideoInit(void);
void ClearAllLists(void);
void ListClear(BlitList* list);
/* The next record; when the list is full, a spare that is never run (DrawNow: the list is
 * drawn and starts again). */
Blit* ListAdd(BlitList* list);

void SetCopy(Blit* blit, uint32_t word, uint16_t width, uint16_t height, uint8_t mode);
void SetFill(Blit* blit, uint16_t width, uint16_t height);
void SetPosition(Blit* blit, int16_t x, int16_t y);
/* Bit 8 of y in Blit.high: set, a blit of the board's rows lies below the screen. */
#define BLIT_BELOW_SCREEN 0x08

/* Conveniences that add one record. width is rounded up to a multiple of 3. */
Blit* AddCopy(BlitList* list, uint32_t word, uint16_t width, uint16_t height, uint8_t mode,
              int16_t x, int16_t y);
Blit* AddFill(BlitList* list, int16_t x, int16_t y, uint16_t width, uint16_t height);
/* A rectangle of one palette entry (pen 1-31 of a bank), cut from the solid blocks. */
Blit* AddSolid(BlitList* list, uint8_t pen, uint8_t bank, int16_t x, int16_t y, uint16_t width,
               uint16_t height);
/* A panel: a fill with a two-pixel border. */
void AddPanel(BlitList* list, int16_t x, int16_t y, uint16_t width, uint16_t height);

/* Text; upper case only, '{' '|' '}' '~' are arrows up, down, left, right. Return the x just
 * past the text. Colour is a palette bank (TEXT_WHITE ...). */
int16_t AddBigText(BlitList* list, int16_t x, int16_t y, const char* text, uint8_t colour);
int16_t AddSmallText(BlitList* list, int16_t x, int16_t y, const char* text, uint8_t colour);
uint16_t BigTextWidth(const char* text);
uint16_t SmallTextWidth(const char* text);
void AddBigCentred(BlitList* list, int16_t y, const char* text, uint8_t colour);
void AddSmallCentred(BlitList* list, int16_t y, const char* text, uint8_t colour);

/* Number to text: `digits` places with leading zeros, or none when digits is 0. */
char* FormatNumber(char* out, uint16_t value, uint8_t digits);

/* Palette: the 256 colours and the colour cycles (palette_data.c, made by demo_assets). */
extern const uint16_t PaletteTable[256];
extern const uint16_t CursorCycle[COLOUR_CYCLE_STEPS];
extern const uint16_t HintCycle[COLOUR_CYCLE_STEPS];
extern const uint16_t PathCycle[COLOUR_CYCLE_STEPS];
void LoadPalette(void);
void SetColour(uint8_t entry, uint16_t colour);
#define PALETTE_ENTRY(bank, pen) ((uint8_t)((bank)*32 + (pen)))

/* Frames: draw all lists into the hidden buffer, ask for it to be shown and wait until it
 * is, running `idle` meanwhile (it may be 0). Returns the frames that passed since the last
 * call, at least 1. */
typedef void (*IdleWork)(void);
uint8_t PresentFrame(IdleWork idle);

#endif
