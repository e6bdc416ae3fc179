/* mygame's drawing, in the fixed ROM, called from bank 1 too. */
#include "mygame.h"
#include "mygame_layout.h"

void DrawTile(int16_t x, int16_t y, uint8_t tile) {
  const uint32_t source = GFX_TILES + (uint16_t)(tile * (GFX_TILES_WIDTH * 20 / 3));
  KovaBlitCopy(x, y, source, GFX_TILES_WIDTH, 20, KOVA_BLIT_BANK(0));
}
