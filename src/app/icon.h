// The window's two icons as pictures, for the window class and for the Windows build's icon
// files, which a build-time tool writes from them.
#pragma once

#include "platform/platform.h"

// The large (32 x 32) and small (16 x 16) icons, drawn from ASCII art.
IconImage LargeIcon();
IconImage SmallIcon();
