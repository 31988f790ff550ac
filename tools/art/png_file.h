// Indexed canvases written out as PNG pictures (previews, desktop icons).
#pragma once
#include <string>

#include "tools/art/canvas.h"

// Truecolour with alpha; pixels of `transparent` (-1: none) are see-through.
bool writePngFile(const std::string& path, const Canvas& c, int transparent = -1);
