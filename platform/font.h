// Fonts found through fontconfig by pattern, as a font mapper would.
#pragma once

typedef struct PlatformFont PlatformFont;
