/* Sizes, pens and palette banks shared by the art generator (demo/tools, C++ on the host) and
 * the board program (C for the Z80). Every sheet is drawn in pens 0-31; the palette bank
 * chosen when a sheet is blitted decides the colours, so one picture can appear in several
 * colourings (tiles picked, hinted, dimmed; text in eight colours). */
#ifndef DEMO_ART_LAYOUT_H
#define DEMO_ART_LAYOUT_H

/* Tiles: 34 kinds (dots 1-9, bamboo 1-9, characters 1-9, four winds, three dragons) and the
 * tile back, stacked vertically in one sheet. The image is larger than the grid pitch: the
 * tile's side shows to the right and below, under the next tile's face. */
#define TILE_IMAGE_W 27
#define TILE_IMAGE_H 27
#define TILE_FACE_W 22
#define TILE_FACE_H 24
#define TILE_PITCH_X 24
#define TILE_PITCH_Y 26
#define TILE_KINDS 34
#define TILE_BACK 34
#define TILE_IMAGES 35
#define TILE_WORDS (TILE_IMAGE_W * TILE_IMAGE_H / 3)

/* Kinds in sheet order. */
#define KIND_DOTS 0
#define KIND_BAMBOO 9
#define KIND_CHARACTERS 18
#define KIND_WINDS 27   /* east, south, west, north */
#define KIND_DRAGONS 31 /* red, green, white */

/* Fonts: glyphs for the characters 32-127 stacked vertically, one cell each. */
#define FONT_FIRST 32
#define FONT_GLYPHS 96
#define BIG_CELL_W 12
#define BIG_CELL_H 16
#define BIG_ADVANCE 11
#define SMALL_CELL_W 6
#define SMALL_CELL_H 8
#define SMALL_ADVANCE 6
#define BIG_GLYPH_WORDS (BIG_CELL_W * BIG_CELL_H / 3) /* 64 */
#define BIG_GLYPH_SHIFT 6
#define SMALL_GLYPH_WORDS (SMALL_CELL_W * SMALL_CELL_H / 3) /* 16 */
#define SMALL_GLYPH_SHIFT 4

/* The frame: 512 x 240 pixels. */
#define SCREEN_W 512
#define SCREEN_H 240
#define BACKGROUND_W 513 /* the widest copy that covers the screen: 171 units */

/* Palette banks. Pens 29-31 are the text pens in every bank, so text can be drawn in eight
 * colours by the bank alone. */
#define BANK_TILES 0
#define BANK_SCENERY 1
#define BANK_TITLE 2
#define BANK_PICKED 3
#define BANK_HINT 4
#define BANK_UI 5
#define BANK_SERVICE 6
#define BANK_DIM 7

#define TEXT_WHITE BANK_TILES
#define TEXT_PALE BANK_SCENERY
#define TEXT_GOLD BANK_TITLE
#define TEXT_YELLOW BANK_PICKED
#define TEXT_CYAN BANK_HINT
#define TEXT_RED BANK_UI
#define TEXT_GREEN BANK_SERVICE
#define TEXT_GREY BANK_DIM

#define PEN_TEXT 29
#define PEN_TEXT_SHADOW 30
#define PEN_TEXT_LIGHT 31

/* Tile pens (banks 0, 3, 4 and 7 colour them normally, picked, hinted and dimmed). */
#define PEN_FACE 1
#define PEN_FACE_LIGHT 2
#define PEN_FACE_SHADE 3
#define PEN_OUTLINE 4
#define PEN_SIDE 5
#define PEN_SIDE_DARK 6
#define PEN_BACK 7
#define PEN_BACK_DARK 8
#define PEN_INK 9
#define PEN_RED 10
#define PEN_RED_DARK 11
#define PEN_GREEN 12
#define PEN_GREEN_DARK 13
#define PEN_BLUE 14
#define PEN_BLUE_DARK 15
#define PEN_BLUE_LIGHT 16
#define PEN_GOLD 17
#define PEN_WHITE 18
#define PEN_ORANGE 19

/* UI pens (bank 5): the board program animates the cursor, path and hint pens through the
 * colour cycles of the palette source, one step a frame. */
#define COLOUR_CYCLE_STEPS 16
#define PEN_CURSOR 1
#define PEN_CURSOR_EDGE 2
#define PEN_PATH 3
#define PEN_PATH_GLOW 4
#define PEN_PANEL_LIGHT 5
#define PEN_PANEL_DARK 6
#define PEN_PANEL 7
#define PEN_BUTTON 8
#define PEN_BUTTON_LIGHT 9
#define PEN_BUTTON_DARK 10

/* Solid sheets: blocks of one pen, which any rectangle of up to SOLID_PIXELS pixels can be
 * copied from whatever its width (a copy reads the source row after row). */
#define SOLID_PIXELS 3072
#define SOLID_WORDS (SOLID_PIXELS / 3)

/* Board layout on the screen: 17 x 8 tiles under a status line. */
#define BOARD_COLS 17
#define BOARD_ROWS 8
#define BOARD_X 52
#define BOARD_Y 22
#define STATUS_H 18

/* The service screen's clipping sprite and colour swatches. */
#define CLIP_SPRITE_W 48
#define CLIP_SPRITE_H 48
#define SWATCH_PITCH 5 /* pens 1-31, four columns each and a gap */
#define SWATCH_W 156
#define SWATCH_H 5

/* Cursor frame around a tile cell, and the mouse-mode hint button. */
#define CURSOR_W 30
#define CURSOR_H 30
#define BUTTON_W 54
#define BUTTON_H 16

#endif
