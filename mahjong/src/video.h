/* Drawing: every pixel comes from the blitter, which draws at once into the frame buffer not
 * shown. A screen is a background picture and a drawer for each of five horizontal bands;
 * a band marked changed is drawn again (its strip of the background, then what lies on it)
 * into one buffer, shown, and drawn into the other one the next frame, so both buffers
 * agree. Nothing is drawn in a frame where nothing changed. */
#ifndef MAHJONG_VIDEO_H
#define MAHJONG_VIDEO_H

#include <stdint.h>

#include "art.h"
#include "mahjong_layout.h"

/* The bands, top to bottom: rows 0-23, 24-82, 83-150, 151-207, 208-239. */
#define BAND_TOP 0x01
#define BAND_UPPER 0x02
#define BAND_CENTRE 0x04
#define BAND_LOWER 0x08
#define BAND_BOTTOM 0x10
#define BANDS_ALL 0x1F
#define BANDS 5

extern const uint8_t BandY[BANDS + 1]; /* the first row of each band, then 240 */

/* Draws what lies in the bands given (BAND_... bits) over their strips of the background,
 * drawn again just before. Blits that touch none of them are skipped, so a drawer may draw
 * more; a picture that crosses into a band not given is drawn over itself there, the same. */
typedef void (*BandDrawer)(uint8_t bands);

void VideoInit(void);
/* A new screen: its background sheet (BACKGROUND_W wide) and drawer; all bands change. */
void SetScene(uint32_t background, BandDrawer drawer);
/* Bands (BAND_...) whose picture changed. */
void MarkChanged(uint8_t bands);
/* The bands a rectangle of rows covers. */
uint8_t BandsOfRows(int16_t y, int16_t height);

/* Work done while a frame is waited for; it must return within a small part of a frame. */
typedef void (*IdleWork)(void);
/* Draws the changed bands, shows them, and waits for the next frame, doing `idle` (may be 0)
 * meanwhile. Returns the frames that passed since the last call, at least 1. */
uint8_t PresentFrame(IdleWork idle);

/* Blits. Width a multiple of 3 (3-768), height 1-256; mode a palette bank and
 * KOVA_BLIT_OPAQUE. */
void BlitPicture(uint32_t source, uint16_t width, uint16_t height, uint8_t mode, int16_t x,
                 int16_t y);

/* Tiles: kind 0-33, or TILE_FACE_DOWN and TILE_STANDING_BACK for the small ones; bank
 * BANK_TILES, BANK_CHOSEN, ... */
void DrawBigTile(uint8_t kind, uint8_t bank, int16_t x, int16_t y);
void DrawSmallTile(uint8_t kind, uint8_t bank, int16_t x, int16_t y);

/* Text in the small or the big font; colour a palette bank (TEXT_...). Returns the x just past
 * the text. '{' and '}' are arrows left and right. */
int16_t DrawText(int16_t x, int16_t y, const char* text, uint8_t colour);
int16_t DrawBigText(int16_t x, int16_t y, const char* text, uint8_t colour);
uint16_t TextWidth(const char* text);
uint16_t BigTextWidth(const char* text);
void DrawTextCentred(int16_t y, const char* text, uint8_t colour);
void DrawBigTextCentred(int16_t y, const char* text, uint8_t colour);
/* Text right-aligned so that it ends at x. */
void DrawTextRight(int16_t x, int16_t y, const char* text, uint8_t colour);
void DrawBigTextRight(int16_t x, int16_t y, const char* text, uint8_t colour);

/* A number as text into `out`: at least `digits` places with leading zeros (0: none).
 * Returns the end of the text. */
char* FormatNumber(char* out, uint16_t value, uint8_t digits);
/* Copies text to `out`; returns the end of the copy. */
char* CopyText(char* out, const char* text);
/* Points kept in hundreds, as text with thousands marked: 250 is "25,000". */
char* FormatPoints(char* out, int16_t hundreds, uint8_t sign);

/* Palette: the 256 colours and the glow cycle (palette_data.c, made by mahjong_assets). */
extern const uint16_t PaletteTable[256];
extern const uint16_t GlowCycle[GLOW_STEPS];
void LoadPalette(void);
#define PALETTE_ENTRY(bank, pen) ((uint8_t)((bank)*32 + (pen)))

#endif
