// The game frame's drawing operations limited to a part of the back buffer:
// each writes there exactly what its whole operation in display/draw.h
// would, and nothing elsewhere. False when the part could not be drawn.
#pragma once
#include <cstdint>

#include "display/draw.h"
#include "platform/rect.h"
#include "world/rect.h"

bool fillFramePart(Colour colour, const PlatformRect& part);
bool drawGroundStripPart(Rect source, const PlatformRect& part);
// A sprite already placed and clipped to the frame (dest, and frame the part
// of the sheet it shows).
bool drawPlacedSpritePart(const PlatformRect& dest, const Rect& frame, const PlatformRect& part);
