// The palette of an 8-bit display: the 20 static system colours, the rest black.
#pragma once

struct SDL_Palette;

// Made at the first call and kept; null when it cannot be made.
SDL_Palette* videoSystemPalette(void);
