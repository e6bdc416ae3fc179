/* Sizes, pens, palette banks and the table's layout, shared by the art generator
 * (mahjong/tools/assets, C++ on the host) and the board program (C for the Z80). Every sheet
 * is drawn in pens 0-31; the palette bank it is blitted in gives the colours, so one picture
 * shows in several colourings (a tile normal, chosen, dimmed, marked). The screen's pixels
 * are 1.6 times as tall as they are wide, so every picture is drawn with fewer rows than
 * columns for a round look. */
#ifndef MAHJONG_ART_H
#define MAHJONG_ART_H

/* ---- Tiles ------------------------------------------------------------------------------ */

/* Kinds in sheet order: characters 1-9, dots 1-9, bamboo 1-9, then east, south, west, north,
 * white, green, red. The small sheet has two more images after the 34 faces: the tile lying
 * face down and the tile standing with its back to the player. */
#define TILE_KINDS 34
#define TILE_FACE_DOWN 34
#define TILE_STANDING_BACK 35
#define TILE_BIG_IMAGES 34
#define TILE_SMALL_IMAGES 36

/* The player's hand: tiles standing, seen from the front, their top showing above the face.
 * The image's last column and row are its shadow; tiles stand TILE_BIG_PITCH apart. */
#define TILE_BIG_W 24
#define TILE_BIG_H 25
#define TILE_BIG_PITCH 23
#define TILE_BIG_FACE_Y 4 /* the face's outline starts this many rows down */
#define TILE_BIG_WORDS (TILE_BIG_W * TILE_BIG_H / 3)

/* Discards, melds, dora indicators: tiles lying face up, their near side below the face. */
#define TILE_SMALL_W 18
#define TILE_SMALL_H 19
#define TILE_SMALL_PITCH 18
#define TILE_SMALL_FACE_H 16
#define TILE_SMALL_WORDS (TILE_SMALL_W * TILE_SMALL_H / 3)

/* ---- Fonts ------------------------------------------------------------------------------ */

/* Glyphs for the characters 32-127 stacked vertically, one cell each; lower case with
 * descenders. The big font is the small one doubled. A glyph's picture is its cell's first
 * rows; the cells are taller, so that glyph n lies at n << GLYPH_SHIFT words. */
#define FONT_FIRST 32
#define FONT_GLYPHS 96
#define SMALL_CELL_W 6
#define SMALL_CELL_H 10
#define SMALL_ADVANCE 6
#define SMALL_GLYPH_ROWS 16
#define SMALL_GLYPH_SHIFT 5 /* 6 x 16 pixels: 32 words */
#define BIG_CELL_W 12
#define BIG_CELL_H 20
#define BIG_ADVANCE 12
#define BIG_GLYPH_ROWS 32
#define BIG_GLYPH_SHIFT 7 /* 12 x 32 pixels: 128 words */

/* ---- The screen ------------------------------------------------------------------------- */

#define SCREEN_W 512
#define SCREEN_H 240
#define BACKGROUND_W 513 /* the widest copy that covers the screen: 171 units */

/* ---- Palette banks ---------------------------------------------------------------------- */

/* Pens 29-31 are the text pens in every bank, so text shows in eight colours by the bank. */
#define BANK_TILES 0   /* tiles as they are; entry 0 is the colour fills clear to */
#define BANK_TABLE 1   /* the table and its panels */
#define BANK_CHOSEN 2  /* the tile under the cursor; lit buttons */
#define BANK_DIM 3     /* tiles that may not be chosen; buttons not offered */
#define BANK_MARKED 4  /* the last discard, the winning tile */
#define BANK_RIICHI 5  /* the discard that declared riichi, a called tile */
#define BANK_UI 6      /* buttons, lettering, panels */
#define BANK_SERVICE 7 /* the service screen's colour bars */

#define TEXT_WHITE BANK_TILES
#define TEXT_PALE BANK_TABLE
#define TEXT_YELLOW BANK_CHOSEN
#define TEXT_GREY BANK_DIM
#define TEXT_CYAN BANK_MARKED
#define TEXT_RED BANK_RIICHI
#define TEXT_GOLD BANK_UI
#define TEXT_GREEN BANK_SERVICE

#define PEN_TEXT 29
#define PEN_TEXT_SHADOW 30
#define PEN_TEXT_LIGHT 31

/* Tile pens (banks 0, 2, 3, 4 and 5 colour them as normal, chosen, dimmed, marked, riichi). */
#define PEN_FACE 1
#define PEN_FACE_LIGHT 2
#define PEN_FACE_SHADE 3
#define PEN_OUTLINE 4
#define PEN_SIDE 5
#define PEN_BACK 6
#define PEN_BACK_DARK 7
#define PEN_BACK_LIGHT 8
#define PEN_INK 9
#define PEN_RED 10
#define PEN_RED_DARK 11
#define PEN_GREEN 12
#define PEN_GREEN_DARK 13
#define PEN_BLUE 14
#define PEN_BLUE_DARK 15
#define PEN_BLUE_LIGHT 16
#define PEN_ORANGE 17
#define PEN_SHADOW 18

/* Button pens: outside the tile pens, so banks 6 (offered), 2 (lit) and 3 (not offered)
 * colour a button while their tile pens stay as they are. */
#define PEN_BUTTON 23
#define PEN_BUTTON_LIGHT 24
#define PEN_BUTTON_DARK 25
#define PEN_BUTTON_EDGE 26
#define PEN_BUTTON_LABEL 27
#define PEN_BUTTON_LABEL_SHADOW 28

/* UI pens of bank 6 below the buttons': the lettering's ramp (1-8), the riichi stick (13-15). */
#define PEN_LETTER_FIRST 1
#define PEN_LETTER_STEPS 6
#define PEN_LETTER_EDGE 7
#define PEN_LETTER_SHADOW 8
#define PEN_STICK 13
#define PEN_STICK_SHADE 14
#define PEN_STICK_DOT 15

/* The glow of a lit button: a colour cycle of this many steps, one a frame. */
#define GLOW_STEPS 16

/* ---- Pictures besides tiles and fonts --------------------------------------------------- */

/* The call buttons, stacked in one sheet in this order. */
#define BUTTON_W 48
#define BUTTON_H 15
#define BUTTON_WORDS (BUTTON_W * BUTTON_H / 3)
#define BUTTON_CHI 0
#define BUTTON_PON 1
#define BUTTON_KAN 2
#define BUTTON_RIICHI 3
#define BUTTON_TSUMO 4
#define BUTTON_RON 5
#define BUTTON_SKIP 6
#define BUTTONS 7

/* The riichi stick on the table. */
#define STICK_W 36
#define STICK_H 3

/* The service screen's colour swatches: pens 1-31, four columns each and a gap. */
#define SWATCH_PITCH 5
#define SWATCH_W 156
#define SWATCH_H 5

/* ---- The table's layout ----------------------------------------------------------------- */

/* The opponent's hand along the top, standing backs; their melds at the right end. */
#define OPPONENT_HAND_X 112
#define OPPONENT_HAND_Y 3
/* Discards: three rows of up to 16 each, the opponent's above the centre, the player's
 * below. */
#define DISCARD_X 112
#define DISCARDS_PER_ROW 16
#define DISCARD_ROWS 3
#define OPPONENT_DISCARD_Y 26
#define PLAYER_DISCARD_Y 152
#define DISCARD_PITCH_Y 18
/* The centre band between the discards: round, dead wall and dora, wall count, sticks. */
#define CENTRE_Y 84
#define CENTRE_H 66
/* The player's hand along the bottom; a chosen tile is lifted. */
#define HAND_X 8
#define HAND_Y 212
#define HAND_DRAWN_GAP 8 /* between the hand and a tile just drawn */
#define HAND_LIFT 4
/* The scores' panels at the left, the buttons at the lower right. */
#define PANEL_X 4
#define PANEL_W 100
#define OPPONENT_PANEL_Y 28
#define PLAYER_PANEL_Y 156
#define PANEL_H 46
#define BUTTONS_X 408
#define BUTTONS_Y 154
#define BUTTON_PITCH_X 52
#define BUTTON_PITCH_Y 18

#endif
