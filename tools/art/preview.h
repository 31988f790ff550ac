// Rough game frames built from the sheets the way the game draws them, only
// for looking at the artwork in place.
#pragma once
#include "tools/art/canvas.h"

Canvas composeGameFrame(const Canvas& kyara, const Canvas& ground);
// The icon on a grey backdrop, in the shared palette.
Canvas iconPreview();
