// Sheets besides the tiles and fonts (sizes in art_layout.h).
#pragma once

#include <string>

#include "canvas.h"

Canvas DrawBackground();                    // SCREEN_W x SCREEN_H, bank 1
Canvas DrawTitle(const std::string& text);  // the attract screen's lettering, bank 2
Canvas DrawCursor();                        // CURSOR_W x CURSOR_H, bank 5
Canvas DrawButton();                        // BUTTON_W x BUTTON_H, bank 5
Canvas DrawClipSprite();                    // CLIP_SPRITE_W x CLIP_SPRITE_H, bank 6
