// The presentation scaler's arithmetic written out plainly, one client pixel
// at a time, for the test that holds the real scaler to the same bytes.
#pragma once
#include <cstdint>

#include "platform/rect.h"

struct SDL_Surface;

// As frameScale (platform/pixels/frame_scale.h).
void referenceFrameScale(uint32_t* texels, int pitch, int width, int height, const SDL_Surface* pixels,
                         const PlatformRect* source, const PlatformRect* dest, bool repeatEdge);
