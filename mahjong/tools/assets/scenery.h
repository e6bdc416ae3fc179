// Sheets besides the tiles and the fonts (sizes and places in art.h): the table, the call
// buttons, the riichi stick and the lettering of the title and the calls.
#pragma once

#include <string>

#include "canvas.h"

Canvas DrawFelt();     // BACKGROUND_W x SCREEN_H, bank 1: the felt alone
Canvas DrawTable();    // the felt with the table's panels
Canvas DrawButtons();  // BUTTONS buttons of BUTTON_W x BUTTON_H stacked, the UI banks
Canvas DrawStick();    // STICK_W x STICK_H, bank 6
